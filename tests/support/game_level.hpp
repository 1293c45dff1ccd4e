#pragma once

#include "platform/collider2d.hpp"
#include "platform/game_object.hpp"
#include "platform/run_options.hpp"
#include "platform/world.hpp"
#include "player/player_movement.hpp"
#include "rules/tags.hpp"
#include "scenes/scene_list.hpp"
#include "support/headless_world.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sky::test {

// The real "Game" scene playing a map of the test's own, headless, as `--level-file` plays one:
// the real player with its hit box, the real prefabs where the map puts them, and keys held
// through the world's input as a keyboard holds them (or the demo player's, with `autoplay` in
// the options). The level spawns in the first frame.
class GameLevel : public HeadlessWorld {
public:
    explicit GameLevel(const nlohmann::json& map, AdsProvider* ads = nullptr,
                       RunOptions options = {})
        : HeadlessWorld(0, ads) {
        const std::string file = (folder.path() / "level.tmj").string();
        std::ofstream(file) << map.dump();
        options.levelFile = file;
        world.loadScene(scenes::setUpGame(world, options));
        world.applyPendingSceneLoad();
    }

    GameObject& player() const { return found(world.findWithTag(tags::kPlayer), "player"); }
    // A map object by the name the map gives it.
    GameObject& object(std::string_view name) const { return found(world.find(name), name); }

    void hold(std::string_view key) { world.input().setKey(key, true); }
    std::int64_t frame() const { return world.time().frameCount; }

    // The first frame of an event of this name, or -1.
    std::int64_t firstFrameOf(std::string_view name) const {
        const auto found = events(name);
        return found.empty() ? -1 : found.front()["frame"].get<std::int64_t>();
    }

    // The solid box of an object, without Box2D's skin.
    static Rect solidBounds(const GameObject& o) {
        for (Collider2D* c : o.getComponentsInChildren<Collider2D>()) {
            if (!c->isTrigger) {
                return c->bounds();
            }
        }
        throw std::logic_error(o.name() + " has no solid collider");
    }

private:
    static GameObject& found(GameObject* o, std::string_view what) {
        if (!o) {
            throw std::logic_error("the level has no " + std::string(what));
        }
        return *o;
    }
};

} // namespace sky::test
