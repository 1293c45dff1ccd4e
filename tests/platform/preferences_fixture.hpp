#pragma once

#include "support/store_files.hpp"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace sky::test {

inline constexpr const char* kStoreName = "prefs.sqlite";
inline constexpr const char* kKeptPrefix = "prefs.sqlite.damaged-";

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
        std::replace(name.begin(), name.end(), '/', '_');
        folder_ = std::filesystem::temp_directory_path() /
                  ("skyvale-prefs-" + std::to_string(getpid()) + "-" + name);
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::filesystem::path store() const { return folder_ / kStoreName; }

    std::vector<std::filesystem::path> keptCopies() const {
        std::vector<std::filesystem::path> kept;
        for (const std::filesystem::directory_entry& entry :
             std::filesystem::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
            if (name.starts_with(kKeptPrefix) && !companion) {
                kept.push_back(entry.path());
            }
        }
        return kept;
    }

    std::filesystem::path folder_;
};

// Surroundings imposed on the store for a while and lifted when the object goes.
class Surroundings {
public:
    virtual ~Surroundings() = default;
};

// No file of this process may grow beyond `bytes`, as on a disk with that much room left: a
// write past it fails (SIGXFSZ ignored) instead of ending the process.
class FileSizeLimit : public Surroundings {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() override {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// Gives `path` the mode `mode` for a while. Modes do not bind root, so a test running as root
// acts as the unprivileged user "nobody" meanwhile (and can then make no files of its own).
class ModeForAWhile : public Surroundings {
public:
    ModeForAWhile(std::filesystem::path path, std::filesystem::perms mode)
        : path_(std::move(path)), old_(std::filesystem::status(path_).permissions()) {
        std::filesystem::permissions(path_, mode);
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            actingAsNobody_ = nobody && seteuid(nobody->pw_uid) == 0;
            EXPECT_TRUE(actingAsNobody_) << "a test as root needs the user nobody";
        }
    }
    ~ModeForAWhile() override {
        if (actingAsNobody_) {
            EXPECT_EQ(seteuid(0), 0);
        }
        std::filesystem::permissions(path_, old_);
    }

private:
    std::filesystem::path path_;
    std::filesystem::perms old_;
    bool actingAsNobody_ = false;
};

// Another program's write lock on the store.
class LockedStore : public Surroundings {
public:
    explicit LockedStore(const std::filesystem::path& file) : lock_(file) {
        EXPECT_TRUE(lock_.locked());
    }

private:
    WriteLock lock_;
};

// Something in the way of one of the store's companion files.
class FolderInTheWay : public Surroundings {
public:
    explicit FolderInTheWay(std::filesystem::path path) : path_(std::move(path)) {
        std::filesystem::create_directory(path_);
    }
    ~FolderInTheWay() override { std::filesystem::remove(path_); }

private:
    std::filesystem::path path_;
};

} // namespace sky::test
