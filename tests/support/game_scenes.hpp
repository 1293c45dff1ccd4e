#pragma once

#include "platform/button.hpp"
#include "platform/game_object.hpp"
#include "platform/game_time.hpp"
#include "platform/input.hpp"
#include "platform/preferences.hpp"
#include "platform/run_options.hpp"
#include "platform/world.hpp"
#include "scenes/scene_list.hpp"
#include "support/headless_world.hpp"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sky::test {

// The game's own scenes, set up from its scene list as a run sets them up, and played one frame at
// a time in the runtime's order: the frame's input, the UI, the world's frame, then the store's
// commit and the sound device's time.
class GameScenes : public HeadlessWorld {
public:
    static constexpr int kFinger = 0;

    // Straight into a level, as `--level` does, or into the menu; `stored` writes what an earlier
    // run left in the store before the start-up reads it; `touch` shows the on-screen buttons, as
    // `--touch` does.
    explicit GameScenes(std::optional<int> level = std::nullopt,
                        const std::function<void(Preferences&)>& stored = {}, bool touch = false) {
        if (stored) {
            stored(prefs);
        }
        RunOptions options;
        options.headless = true;
        options.level = level;
        options.touch = touch;
        world.loadScene(scenes::setUpGame(world, options));
        world.applyPendingSceneLoad();
    }

    void step(const std::function<void(Input&)>& play = {}) {
        world.input().beginFrame();
        world.ui().beginFrame();
        if (play) {
            play(world.input());
        }
        world.ui().process(world.input());
        world.frame(GameTime::kFixedDeltaTime);
        prefs.commit();
        audio->advance(GameTime::kFixedDeltaTime);
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            step();
        }
    }

    // Whole frames covering this many seconds of game time.
    void stepSeconds(float seconds) {
        steps(static_cast<int>(seconds / GameTime::kFixedDeltaTime + 0.5f));
    }

    // A key held for one frame and let go in the next.
    void pressKey(std::string_view key, Device from = Device::KeyboardMouse) {
        step([&](Input& in) { in.setKey(key, true, from); });
        step([&](Input& in) { in.setKey(key, false, from); });
    }
    void pressButton(std::string_view button, Device from) {
        step([&](Input& in) { in.setButton(button, true, from); });
        step([&](Input& in) { in.setButton(button, false, from); });
    }

    // A finger down on the middle of the usable button `name`, lifted in the next frame.
    void tapButton(std::string_view name) {
        const Button* b = world.ui().button(name);
        if (!b) {
            throw std::invalid_argument("no usable button " + std::string(name));
        }
        const Rect r = b->hitRect();
        const Vec2 at = world.viewport().canvasToWindow({r.x + r.w / 2.0f, r.y + r.h / 2.0f});
        step([&](Input& in) { in.pointerDown(kFinger, at); });
        step([&](Input& in) { in.pointerUp(kFinger, at); });
    }

    std::string focusedName() {
        const Button* b = world.ui().focused();
        return b ? b->gameObject().name() : "";
    }
};

} // namespace sky::test
