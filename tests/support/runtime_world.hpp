#pragma once

#include "platform/audio_device.hpp"
#include "platform/button.hpp"
#include "platform/game_time.hpp"
#include "platform/local_ads_provider.hpp"
#include "platform/preferences.hpp"
#include "platform/sprite_library.hpp"
#include "platform/world.hpp"
#include "support/headless_world.hpp"
#include "support/run_command.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sky::test {

// A world run as the runtime runs it headless, with every service: its own store, a simulated
// sound device, the sprites the real scenes use (nothing drawn) and the local advertising
// provider. Each frame: the provider's update, then the frame's input (`hands`, set between
// frames, and the pointers and keys left on the input) through the UI, the world's frame, the
// store's commit and the sound's time; the input's edges are cleared after.
class RuntimeWorld {
public:
    static constexpr float kFrame = GameTime::kFixedDeltaTime;

    TempFolder folder;
    Preferences prefs{folder.path()};
    std::unique_ptr<AudioDevice> audio = AudioDevice::open(true);
    SpriteLibrary sprites{nullptr};
    LocalAdsProvider ads;
    World world;
    // Runs in the next frame after the provider's update, where a replay's taps and holds go.
    std::function<void()> hands;

    explicit RuntimeWorld(std::uint64_t seed = 0)
        : world(WorldServices{&prefs, audio.get(), &ads, &sprites}, seed) {
        world.events().keepInMemory(true);
    }
    RuntimeWorld(const RuntimeWorld&) = delete;
    RuntimeWorld& operator=(const RuntimeWorld&) = delete;

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            ads.update(world, kFrame);
            if (const std::function<void()> now = std::exchange(hands, nullptr)) {
                now();
            }
            world.ui().process(world.input());
            world.frame(kFrame);
            prefs.commit();
            audio->advance(kFrame);
            world.input().beginFrame();
            world.ui().beginFrame();
        }
    }
    void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }

    // Where a finger lands on the button of this name: the middle of its hit area, in window
    // pixels.
    Vec2 fingerOn(std::string_view name) {
        const Button* b = world.ui().button(name);
        if (!b) {
            throw std::invalid_argument("no usable button " + std::string(name));
        }
        const Rect r = b->hitRect();
        return world.viewport().canvasToWindow({r.x + r.w / 2.0f, r.y + r.h / 2.0f});
    }
    // A finger put down in one frame and lifted in the next.
    void tapAt(Vec2 window, int finger = 0) {
        world.input().pointerDown(finger, window);
        frames(1);
        world.input().pointerUp(finger, window);
        frames(1);
    }

    // The events of this name emitted so far.
    std::vector<nlohmann::json> events(std::string_view name) const {
        return eventsNamed(world, name);
    }
};

} // namespace sky::test
