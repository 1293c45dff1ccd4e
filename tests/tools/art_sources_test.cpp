/*
 * Runs the art tool as a separate process on small sheets and judges it by exit status and output.
 * Both tests go through makeArt(), which writes the sheet into a temporary folder next to a copied
 * palette. One test expects faulty sheets to end with status 1 and a message, the other expects
 * numbers at the limits to be accepted.
 */
#include "support/run_command.hpp"
#include "support/test_paths.hpp"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::TempFolder;
using ::testing::HasSubstr;
using ::testing::Not;

// make_art run on one sheet, beside the game's own palette, as the build runs it.
test::CommandResult makeArt(const std::string& sheet) {
    TempFolder folder;
    const std::filesystem::path sources = folder.path() / "art";
    std::filesystem::create_directories(sources);
    std::filesystem::copy_file(std::filesystem::path(test::sourceDir()) / "assets/art/game.palette",
                               sources / "game.palette");
    std::ofstream(sources / "broken.sheet") << "palette game\n" << sheet;
    return test::runShell(test::shellQuoted(test::makeArtBinary()) + " " +
                          test::shellQuoted(sources.string()) + " " + folder.quoted("out"));
}

// Sources that once crashed the tool or sent it into undefined behaviour stop it like any fault:
// the file, the line and what is wrong.
TEST(ArtSourcesTest, BrokenSheetsStopTheToolNamingFileAndLine) {
    struct Case {
        std::string what;
        std::string sheet; // after the palette line
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a disc of no radius with a hole", "frame f 8 8\ndisc 4 4 0 w hollow=7\nend\n",
         "broken.sheet:3: a disc needs radii above 0"},
        {"a disc of negative width", "frame f 8 8\ndisc 4 4 2 w rx=-1\nend\n",
         "broken.sheet:3: a disc needs radii above 0"},
        {"a hole of negative radius", "frame f 8 8\ndisc 4 4 2 w hollow=-1\nend\n",
         "broken.sheet:3: hollow is a radius of 0 or more"},
        {"a radius that is no number", "frame f 8 8\ndisc 4 4 nan w\nend\n",
         "broken.sheet:3: value 3: expected -2048 to 2048, got nan"},
        {"an infinite place", "frame f 8 8\nhalo inf 4 1 2 w\nend\n",
         "broken.sheet:3: value 1: expected -2048 to 2048, got inf"},
        {"a frame too big", "frame f 100000 100000\nfill 0 0 1 1 w\nend\n",
         "broken.sheet:2: value 2: expected -2048 to 2048, got 100000"},
        {"a line out of all reach", "frame f 8 8\nline 0 0 2147483647 0 w\nend\n",
         "broken.sheet:3: value 3: expected -2048 to 2048, got 2147483647"},
        {"an option too big", "frame f 8 8\ndisc 4 4 2 w rx=1e300\nend\n",
         "broken.sheet:3: rx: expected -2048 to 2048, got 1e300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test::CommandResult result = makeArt(c.sheet);
        EXPECT_EQ(result.status, 1) << result.out;
        EXPECT_THAT(result.out, HasSubstr(c.message));
        // The undefined behaviour sanitizer prints this text and by default lets the program go
        // on, so the status and message above could match even after such a report.
        EXPECT_THAT(result.out, Not(HasSubstr("runtime error")));
    }
}

// Uses -2048 and 2048 themselves, so a range check that left out its own ends would fail here.
// Only the status is checked, not what was drawn.
TEST(ArtSourcesTest, NumbersAtTheEndsOfTheRangeDraw) {
    const test::CommandResult result = makeArt("frame f 8 8\nfill -2048 0 2048 2048 w\nfill 0 0 "
                                               "2048 2048 w\ndisc 4 4 0.5 w rx=2048\nend\n");
    EXPECT_EQ(result.status, 0) << result.out;
}

} // namespace
} // namespace sky
