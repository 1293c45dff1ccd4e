#pragma once

#include "level/menu_sounds.hpp"
#include "platform/audio_device.hpp"
#include "platform/audio_source.hpp"
#include "platform/game_time.hpp"
#include "platform/preferences.hpp"
#include "platform/world.hpp"
#include "progress/progress_keys.hpp"
#include "progress/progress_reset.hpp"
#include "support/headless_world.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string_view>
#include <vector>

namespace sky::test {

// A menu world for the shop and settings screens: a store holding the reset values with the
// first run done (or, when asked, a store never written), a simulated sound device and the menu's
// cue player, one clip per cue so that the clip last played names the cue.
class ShopWorldTest : public ::testing::Test, public HeadlessWorld {
protected:
    ClipId buttonCue = clip();
    ClipId buyCardCue = clip();
    ClipId refuseCue = clip();
    MenuSounds* sounds = nullptr;

    explicit ShopWorldTest(bool freshStore = false) {
        if (!freshStore) {
            progress::resetProgress(prefs);
            prefs.SetInt(progress::kFirstRun, 1);
        }
        GameObject& o = world.createObject("Menu sounds");
        o.addComponent<AudioSource>();
        sounds = &o.addComponent<MenuSounds>();
        sounds->buttonClip = buttonCue;
        sounds->buyCardClip = buyCardCue;
        sounds->refuseClip = refuseCue;
    }

    // The cue sounding now, or none; silence() forgets the last one, so that a check after an
    // action sees only what that action played.
    ClipId heardCue() const {
        const AudioSource& source = *sounds->getComponent<AudioSource>();
        return source.isPlaying() ? source.clip : ClipId{};
    }
    void silence() { sounds->getComponent<AudioSource>()->Stop(); }
};

} // namespace sky::test
