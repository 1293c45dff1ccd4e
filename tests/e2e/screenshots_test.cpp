#include "support/run_command.hpp"
#include "support/test_paths.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

// Drawing changes that are meant to save work (culling, pacing) must leave every pixel as it was:
// the first level in a fight and the menu, at a desktop's size and a wide phone's, against the
// screenshots kept in tests/screenshots. The game writes the same pixels as the same PNG bytes.
// A change meant to alter the picture renews them: bench/screenshots tests/screenshots.

namespace sky {
namespace {

using test::TempFolder;

std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ScreenshotsTest, TheLevelInAFightAndTheMenuDrawAsTheKeptScreenshots) {
    TempFolder out;
    const auto made =
        test::runShell(test::shellQuoted(std::string(test::sourceDir()) + "/bench/screenshots") +
                       " " + out.quoted() + " " + test::shellQuoted(test::skyvaleBinary()));
    ASSERT_EQ(made.status, 0) << made.out;
    const std::filesystem::path kept =
        std::filesystem::path(test::sourceDir()) / "tests/screenshots";
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kept)) {
        const std::string name = entry.path().filename().string();
        const std::string drawn = fileBytes(out.path() / name);
        ASSERT_FALSE(drawn.empty()) << name << " was not made";
        // Compared as a flag, so a failure prints no PNG bytes.
        EXPECT_TRUE(drawn == fileBytes(entry.path())) << name << " differs from the kept one";
        ++compared;
    }
    EXPECT_EQ(compared, 4);
}

} // namespace
} // namespace sky
