#pragma once

#include "platform/audio_device.hpp"
#include "platform/game_time.hpp"
#include "platform/preferences.hpp"
#include "platform/sprite_library.hpp"
#include "platform/world.hpp"
#include "support/run_command.hpp"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace sky::test {

// The events of this name a world has kept so far.
inline std::vector<nlohmann::json> eventsNamed(const World& world, std::string_view name) {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& e : world.events().kept()) {
        if (e.value("event", "") == name) {
            found.push_back(e);
        }
    }
    return found;
}

// A world as the runtime runs it headless: its own store in a temporary folder, a simulated
// sound device, sprites without textures, the events kept in memory, and frames of 1/60 s.
class HeadlessWorld {
public:
    static constexpr int kSampleRate = 6000;
    static constexpr int kSamplesPerFrame = 100; // one 1/60 s frame at kSampleRate

    TempFolder folder;
    Preferences prefs{folder.path()};
    std::unique_ptr<AudioDevice> audio = AudioDevice::open(true);
    SpriteLibrary sprites{nullptr};
    World world;

    // Sprites come from a library without textures, as a headless run has; a scene built from
    // the game's own content may also need adverts.
    explicit HeadlessWorld(std::uint64_t seed = 0, AdsProvider* ads = nullptr)
        : world(WorldServices{&prefs, audio.get(), ads, &sprites}, seed) {
        world.events().keepInMemory(true);
    }
    HeadlessWorld(const HeadlessWorld&) = delete;
    HeadlessWorld& operator=(const HeadlessWorld&) = delete;

    // As the runtime does: the world's frame, the sound device's time, then this frame's input
    // edges are cleared.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.frame(GameTime::kFixedDeltaTime);
            audio->advance(GameTime::kFixedDeltaTime);
            world.input().beginFrame();
        }
    }
    // Whole frames covering this many seconds of game time.
    void seconds(float s) { frames(static_cast<int>(s / GameTime::kFixedDeltaTime + 0.5f)); }

    // A clip lasting a few frames, distinct from every other.
    ClipId clip(int lengthInFrames = 30) {
        return audio->createClip(
            std::vector<std::int16_t>(static_cast<std::size_t>(lengthInFrames * kSamplesPerFrame)),
            kSampleRate);
    }

    // The events of this name emitted so far.
    std::vector<nlohmann::json> events(std::string_view name) const {
        return eventsNamed(world, name);
    }
};

} // namespace sky::test
