/*
 * Gives a preferences test a scratch folder of its own and the helpers to judge what a store left
 * in it. SetUp settles the path before the test body runs, and the helpers work from that one
 * path: openAfresh opens, writes and closes a store there, and keptCopies then lists what was set
 * aside.
 */
#pragma once

#include "platform/preferences.hpp"
#include "support/store_files.hpp"
#include "support/store_surroundings.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace sky::test {

// Counts newline characters, so a last line without one is left out: "a\nb" gives 1.
inline std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Names parameterized cases after the `name` of their table row.
template <typename Case> std::string caseName(const testing::TestParamInfo<Case>& test) {
    return test.param.name;
}

// Every test gets a folder of its own, removed afterwards.
class PreferencesFolder : public testing::Test {
protected:
    void SetUp() override {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Parameterized tests have '/' in their names, which would turn one folder into several
        // nested ones.
        std::replace(name.begin(), name.end(), '/', '_');
        folder_ = std::filesystem::temp_directory_path() /
                  ("skyvale-prefs-" + std::to_string(getpid()) + "-" + name);
        // An earlier run that was killed may have left a folder under the same process number.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        // With an error code the removal cannot throw out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::filesystem::path store() const { return folder_ / kStoreName; }

    // Opens the store expecting a fresh one, writes to it and closes it; what it said on stderr.
    std::string openAfresh() const {
        testing::internal::CaptureStderr();
        {
            Preferences prefs(folder_);
            EXPECT_TRUE(prefs.entries().empty());
            prefs.SetInt("fresh", 1);
        }
        return testing::internal::GetCapturedStderr();
    }

    std::vector<std::filesystem::path> keptCopies() const {
        std::vector<std::filesystem::path> kept;
        for (const std::filesystem::directory_entry& entry :
             std::filesystem::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            // Companions share the prefix of the copy they belong to, so without this one damaged
            // store could count as three.
            const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
            if (name.starts_with(kKeptPrefix) && !companion) {
                kept.push_back(entry.path());
            }
        }
        return kept;
    }

    std::filesystem::path folder_;
};

} // namespace sky::test
