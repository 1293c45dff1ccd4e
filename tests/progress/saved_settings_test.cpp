/*
 * Checks that control bindings and comfort switches survive a trip through integer preferences and
 * that unusable numbers fall back to defaults. A binding is stored as the position of its key or
 * button name counted from 1, which leaves 0 free to mean the default. `saveControls` turns
 * bindings into such numbers and `readControls` turns them back, so the tests compare both the raw
 * numbers and the bindings read.
 */
#include "platform/preferences.hpp"
#include "progress/progress_keys.hpp"
#include "progress/saved_settings.hpp"
#include "support/run_command.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace sky::progress {
namespace {

class SavedSettingsTest : public testing::Test {
protected:
    test::TempFolder folder;
    Preferences prefs{folder.path()};

    static int position(std::span<const std::string_view> names, std::string_view name) {
        // Adding 1 gives the stored form: the first name is 1. A name that is not in the list
        // gives the size plus 1, which is out of range.
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin()) + 1;
    }
    static int keyNumber(std::string_view key) {
        return position(ControlBindings::keyNames(), key);
    }
};

// What a store may hold under "Key Jump" and "Key Strike", and what the game then binds.
TEST_F(SavedSettingsTest, StoredControlsAreReadAndBadValuesFallBackWithoutACrash) {
    struct Case {
        std::string name;
        std::optional<int> jump;
        std::optional<int> strike;
        std::string_view jumpKey;
        std::string_view strikeKey;
    };
    // Valid numbers run from 1 to this count, so `keys + 1` is the first one too large.
    const int keys = static_cast<int>(ControlBindings::keyNames().size());
    const std::vector<Case> cases = {
        {"absent", std::nullopt, std::nullopt, "space", "j"},
        {"a stored key", keyNumber("x"), std::nullopt, "x", "j"},
        {"a stored swap", keyNumber("j"), keyNumber("space"), "j", "space"},
        {"zero", 0, 0, "space", "j"},
        {"negative", -3, std::nullopt, "space", "j"},
        {"one past the last key", keys + 1, std::nullopt, "space", "j"},
        {"the largest number", std::numeric_limits<int>::max(), std::nullopt, "space", "j"},
        {"the smallest number", std::numeric_limits<int>::min(), std::nullopt, "space", "j"},
        // Each stored value acts as a press on its row: the second takes the key, the first gets
        // the second's old one.
        {"two actions on one key", keyNumber("q"), keyNumber("q"), "j", "q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store for each case, as an absent value must not find a number left by the case
        // before.
        test::TempFolder caseFolder;
        Preferences store{caseFolder.path()};
        if (c.jump) {
            store.SetInt(controlKeyKey("Jump"), *c.jump);
        }
        if (c.strike) {
            store.SetInt(controlKeyKey("Strike"), *c.strike);
        }
        const ControlBindings read = readControls(store);
        EXPECT_EQ(read.key(Action::Jump), c.jumpKey);
        EXPECT_EQ(read.key(Action::Strike), c.strikeKey);
        EXPECT_EQ(read.key(Action::Pause), "escape");
    }
}

TEST_F(SavedSettingsTest, ABadPadValueFallsBackAlone) {
    // Jump's 99 falls back to "a", while Pause's valid number in the same store is still honoured.
    prefs.SetInt(controlPadKey("Jump"), 99);
    prefs.SetInt(controlPadKey("Pause"), position(ControlBindings::padButtonNames(), "y"));
    const ControlBindings read = readControls(prefs);
    EXPECT_EQ(read.padButton(Action::Jump), "a");
    EXPECT_EQ(read.padButton(Action::Pause), "y");
}

TEST_F(SavedSettingsTest, SavedControlsReadBackAndAResetLeavesOnlyZeros) {
    ControlBindings bindings;
    // "j" is Strike's default key, so this also covers saving a key taken over from another
    // action.
    bindings.bindKey(Action::Jump, "j");
    bindings.bindKey(Action::RunLeft, "q");
    bindings.bindPadButton(Action::Pause, "a");
    bindings.bindPadButton(Action::Throw, "right shoulder");
    saveControls(prefs, bindings);
    EXPECT_EQ(prefs.GetInt("Key Jump"), keyNumber("j"));
    EXPECT_EQ(readControls(prefs), bindings);

    // Saving the defaults must overwrite the numbers stored above with 0, or the old bindings
    // would come back on the next read.
    saveControls(prefs, ControlBindings{});
    for (const char* action : {"Run left", "Run right", "Jump", "Strike", "Throw", "Pause"}) {
        SCOPED_TRACE(action);
        EXPECT_EQ(prefs.GetInt(controlKeyKey(action)), 0);
        EXPECT_EQ(prefs.GetInt(controlPadKey(action)), 0);
    }
    EXPECT_EQ(readControls(prefs), ControlBindings{});
}

TEST_F(SavedSettingsTest, AComfortSwitchIsOffOnlyForExactlyOne) {
    struct Case {
        std::optional<int> stored;
        bool on;
    };
    // The absent case has to come first: the cases share one store, and once a number is written
    // the keys are no longer absent.
    for (const Case c :
         {Case{std::nullopt, true}, Case{0, true}, Case{1, false}, Case{2, true}, Case{-1, true}}) {
        // -100 is just a label for the absent case in a failure message; it is never stored.
        SCOPED_TRACE(c.stored.value_or(-100));
        if (c.stored) {
            prefs.SetInt(kCameraShakeOff, *c.stored);
            prefs.SetInt(kHitFlashOff, *c.stored);
        }
        // The stored number says "off", so the reading is inverted: 1 turns the effect off, and 0,
        // 2, -1 or nothing leave it on.
        EXPECT_EQ(cameraShakeOn(prefs), c.on);
        EXPECT_EQ(hitFlashOn(prefs), c.on);
    }
}

} // namespace
} // namespace sky::progress
