/*
 * Table-driven check of which of two background objects is shown for the saved current level. Each
 * row gets its own preferences folder and world, sets the starting visibility of both objects,
 * hands them to the loader and runs one frame before comparing.
 */
#include "level/background_loader.hpp"
#include "platform/game_time.hpp"
#include "platform/preferences.hpp"
#include "platform/world.hpp"
#include "progress/progress_keys.hpp"
#include "support/run_command.hpp"

#include <gtest/gtest.h>
#include <optional>

namespace sky {
namespace {

TEST(BackgroundLoaderTest, ShowsTheSetOfTheCurrentLevelsStage) {
    struct Row {
        const char* label;
        std::optional<int> level;
        bool firstBefore, secondBefore;
        bool firstAfter, secondAfter;
    };
    // The rows up to level 11 or 21 start with the wrong set shown, so a loader that did nothing
    // would fail them. Level 22 belongs to neither set: its three rows expect whatever was shown
    // before to stay.
    const Row rows[] = {
        {"absent reads 0", std::nullopt, false, true, true, false},
        {"0", 0, false, true, true, false},
        {"10", 10, false, true, true, false},
        {"11", 11, true, false, false, true},
        {"21", 21, true, false, false, true},
        {"22 with both shown", 22, true, true, true, true},
        {"22 with both hidden", 22, false, false, false, false},
        {"22 with the first shown", 22, true, false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        test::TempFolder folder;
        Preferences prefs(folder.path());
        // With no level in the row the key is left unwritten, which must act like a stored 0.
        if (row.level) {
            prefs.SetInt(progress::kCurrentLevel, *row.level);
        }
        World world{WorldServices{&prefs, nullptr}};
        GameObject& first = world.createObject("Background 1");
        GameObject& second = world.createObject("Background 2");
        first.setActive(row.firstBefore);
        second.setActive(row.secondBefore);
        BackgroundLoader& loader =
            world.createObject("Backgrounds").addComponent<BackgroundLoader>();
        loader.Background1 = &first;
        loader.Background2 = &second;
        world.frame(GameTime::kFixedDeltaTime);
        EXPECT_EQ(first.activeSelf(), row.firstAfter);
        EXPECT_EQ(second.activeSelf(), row.secondAfter);
    }
}

} // namespace
} // namespace sky
