#pragma once

#include "level/menu_sounds.hpp"
#include "platform/audio_device.hpp"
#include "platform/audio_source.hpp"
#include "platform/game_time.hpp"
#include "platform/preferences.hpp"
#include "platform/world.hpp"
#include "progress/progress_keys.hpp"
#include "progress/progress_reset.hpp"
#include "support/run_command.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string_view>
#include <vector>

namespace sky::test {

// A menu world for the shop and settings screens: a store holding the reset values with the
// first run done (or, when asked, a store never written), a simulated sound device and the menu's
// cue player, one clip per cue so that the clip last played names the cue.
class ShopWorldTest : public ::testing::Test {
protected:
    static constexpr int kSampleRate = 6000;
    static constexpr int kSamplesPerFrame = 100; // one 1/60 s frame at kSampleRate
    static constexpr int kCueFrames = 30;

    TempFolder folder;
    Preferences prefs{folder.path()};
    std::unique_ptr<AudioDevice> audio = AudioDevice::open(true);
    World world{WorldServices{&prefs, audio.get()}};
    ClipId buttonCue = clip();
    ClipId buyCardCue = clip();
    MenuSounds* sounds = nullptr;

    explicit ShopWorldTest(bool freshStore = false) {
        world.events().keepInMemory(true);
        if (!freshStore) {
            progress::resetProgress(prefs);
            prefs.SetInt(progress::kFirstRun, 1);
        }
        GameObject& o = world.createObject("Menu sounds");
        o.addComponent<AudioSource>();
        sounds = &o.addComponent<MenuSounds>();
        sounds->buttonClip = buttonCue;
        sounds->buyCardClip = buyCardCue;
    }

    // As the runtime does: the world's frame, then the sound device's time.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.frame(GameTime::kFixedDeltaTime);
            audio->advance(GameTime::kFixedDeltaTime);
        }
    }

    // The cue sounding now, or none; silence() forgets the last one, so that a check after an
    // action sees only what that action played.
    ClipId heardCue() const {
        const AudioSource& source = *sounds->getComponent<AudioSource>();
        return source.isPlaying() ? source.clip : ClipId{};
    }
    void silence() { sounds->getComponent<AudioSource>()->Stop(); }

    std::vector<nlohmann::json> events(std::string_view name) const {
        std::vector<nlohmann::json> found;
        for (const nlohmann::json& e : world.events().kept()) {
            if (e.value("event", "") == name) {
                found.push_back(e);
            }
        }
        return found;
    }

private:
    ClipId clip() {
        return audio->createClip(
            std::vector<std::int16_t>(static_cast<std::size_t>(kCueFrames * kSamplesPerFrame)),
            kSampleRate);
    }
};

} // namespace sky::test
