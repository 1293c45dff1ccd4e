#include "scenes/ambient_prefabs.hpp"

#include "enemies/bird_ai.hpp"
#include "platform/game_object.hpp"
#include "rules/layers.hpp"
#include "scenes/prefab_parts.hpp"
#include "scenes/prefab_registry.hpp"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace sky {
namespace {

constexpr std::string_view kBirdSheet = "sprites/bird";

struct BirdLook {
    const char* look;
    const char* firstFrame;
    const char* animator;
};
constexpr std::array kBirdLooks{BirdLook{"blue", "bird_blue_fly_0", "bird_blue.json"},
                                BirdLook{"red", "bird_red_fly_0", "bird_red.json"}};

// Over the backgrounds and just behind the tiles (order 0): a flight that dips below the ground,
// as its targets round the player may, passes behind it.
constexpr int kBirdSortingOrder = -1;

constexpr SettingRange kFlySpeedRange{0.0, 20.0};
constexpr SettingRange kMovementRange{0.0, 20.0};

std::vector<std::string> birdLooks() {
    std::vector<std::string> looks;
    for (const BirdLook& b : kBirdLooks) {
        looks.emplace_back(b.look);
    }
    return looks;
}

// The level's check keeps the look among those listed.
const BirdLook& birdLook(const std::string& look) {
    for (const BirdLook& b : kBirdLooks) {
        if (look == b.look) {
            return b;
        }
    }
    return kBirdLooks.front();
}

// Nothing meets a bird and its flight moves it straight: it needs no body and no collider, only
// its picture, so a flock costs the physics nothing.
void buildBird(GameObject& o, const PrefabSettings& s, AnimatorCache& animators) {
    const BirdLook& look = birdLook(s.get<std::string>("look"));
    o.setLayer(rules::kAmbientLayer);
    addOwnSprite(o, animators.sprites(), kBirdSheet, look.firstFrame, kBirdSortingOrder);
    addAnimator(o, animators, look.animator);
    auto& bird = o.addComponent<BirdAI>();
    bird.FlySpeed = s.get<float>("FlySpeed");
    bird.movementRange = s.get<float>("movementRange");
}

} // namespace

void registerAmbientPrefabs(PrefabRegistry& prefabs, std::shared_ptr<AnimatorCache> animators) {
    const BirdAI defaults;
    prefabs.add(
        {"Bird",
         "A small bird that loiters around the player, flying straight to one point near it after "
         "another. Scenery: nothing meets it.",
         {{"FlySpeed", defaults.FlySpeed, "Flight speed, tiles per second.", kFlySpeedRange},
          {"movementRange", defaults.movementRange,
           "Radius of the disc around the player where it picks its points, tiles.",
           kMovementRange},
          {"look",
           std::string(kBirdLooks.front().look),
           "The colour of its feathers.",
           {},
           birdLooks()}},
         [animators](GameObject& o, const PrefabSettings& s) { buildBird(o, s, *animators); }});
}

} // namespace sky
