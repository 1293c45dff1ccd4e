#pragma once

#include "platform/button.hpp"
#include "platform/game_object.hpp"
#include "platform/game_time.hpp"
#include "platform/local_ads_provider.hpp"
#include "platform/rect_transform.hpp"
#include "platform/sprite_library.hpp"
#include "platform/ui_system.hpp"
#include "platform/world.hpp"
#include "progress/progress_reset.hpp"
#include "scenes/menu_scene.hpp"
#include "support/headless_world.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sky::test {

// What the game's own scenes need beyond a store, a sound device and sprites, made before the
// world.
struct SceneServices {
    LocalAdsProvider ads;
};

// The menu scene as the game builds it, headless, in a window of the default size: the sheets
// and sounds the build made, the game's own stand-in adverts, and an empty "Game" scene for a
// level to load. The store holds the first-run values until a test changes it; open() starts the
// menu as the program does.
class BuiltMenu : public SceneServices, public HeadlessWorld {
public:
    // A press and a lift are a frame apart; screens have faded and their guards opened after this.
    static constexpr float kSettleSeconds = 1.0f;
    // Long enough for whatever a press leads to, an advert loading and showing included.
    static constexpr float kOutcomeSeconds = 2.0f;

    explicit BuiltMenu(bool touchScreen = false) : HeadlessWorld(0, &ads) {
        progress::runFirstRunRule(prefs);
        world.setTouchScreen(touchScreen);
        world.registerScene("Menu", scenes::buildMenuScene);
        world.registerScene("Game", [](World&) {});
    }

    void open() {
        world.loadScene("Menu");
        world.applyPendingSceneLoad();
        play(1);
    }

    // Frames as the runtime runs them: this frame's pointers and keys reach the UI first, then
    // the adverts move on, then the world's frame.
    void play(int count) {
        for (int i = 0; i < count; ++i) {
            world.ui().beginFrame();
            world.ui().process(world.input());
            ads.update(world, GameTime::kFixedDeltaTime);
            world.frame(GameTime::kFixedDeltaTime);
            audio->advance(GameTime::kFixedDeltaTime);
            world.input().beginFrame();
        }
    }
    void playSeconds(float s) { play(static_cast<int>(s / GameTime::kFixedDeltaTime + 0.5f)); }

    // Where a finger aims at a button or a picture: its middle, in canvas points.
    Vec2 placeOf(std::string_view name) const {
        const Rect r = object(name).getComponent<RectTransform>()->rect();
        return {r.x + r.w / 2.0f, r.y + r.h / 2.0f};
    }

    // A finger down at a canvas point in one frame and lifted in the next.
    void tapAt(Vec2 canvasPoint) {
        const Vec2 window = world.viewport().canvasToWindow(canvasPoint);
        world.input().pointerDown(0, window);
        play(1);
        world.input().pointerUp(0, window);
        play(1);
    }
    // A tap where the button is drawn, whatever is there now.
    void tap(std::string_view name) { tapAt(placeOf(name)); }
    // The taps of a path, each followed by time for its screen to settle.
    void follow(const std::vector<std::string_view>& path) {
        for (std::string_view name : path) {
            tap(name);
            playSeconds(kSettleSeconds);
        }
    }
    // A key pressed in one frame and let go in the next.
    void press(const std::string& key) {
        world.input().setKey(key, true);
        play(1);
        world.input().setKey(key, false);
        play(1);
    }

    // An object of the scene by name, shown or not.
    GameObject& object(std::string_view name) const {
        for (Component* c : world.componentsOf<Component>(true)) {
            if (c->gameObject().name() == name) {
                return c->gameObject();
            }
        }
        throw std::invalid_argument("no object " + std::string(name));
    }

    // The events kept since `from`, of the given names, in order.
    std::vector<nlohmann::json> eventsSince(std::size_t from,
                                            const std::vector<std::string_view>& names) const {
        std::vector<nlohmann::json> found;
        const auto& kept = world.events().kept();
        for (std::size_t i = from; i < kept.size(); ++i) {
            const std::string name = kept[i].value("event", "");
            for (std::string_view wanted : names) {
                if (name == wanted) {
                    found.push_back(kept[i]);
                }
            }
        }
        return found;
    }
    // What presses since `from` led to: screens, levels, settings, purchases, resets, adverts,
    // rewards and scene loads. The menu's other events (results shown, adverts loaded) come on
    // their own.
    std::vector<nlohmann::json> outcomesSince(std::size_t from) const {
        return eventsSince(from, {"screen", "level_started", "setting", "card_bought", "reset",
                                  "ad_shown", "reward_paid", "scene_loaded", "controls"});
    }
    static std::string lines(const std::vector<nlohmann::json>& events) {
        std::string all;
        for (const nlohmann::json& e : events) {
            all += e.dump() + "\n";
        }
        return all;
    }
    std::size_t eventCount() const { return world.events().kept().size(); }
};

} // namespace sky::test
