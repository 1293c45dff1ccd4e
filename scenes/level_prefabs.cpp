#include "scenes/level_prefabs.hpp"

#include "platform/box_collider2d.hpp"
#include "platform/game_object.hpp"
#include "platform/sprite_library.hpp"
#include "platform/sprite_renderer.hpp"
#include "scenes/level_template.hpp"
#include "scenes/prefab_registry.hpp"

#include <array>

namespace sky {
namespace {

// Props are drawn over the tiles they stand on.
constexpr int kPropSortingOrder = 1;
constexpr Vec2 kPickupSize{0.75f, 0.75f};
constexpr Vec2 kSignReach{2.0f, 2.0f};
// An end gate placed as a point instead of a rectangle gets a gate-sized area.
constexpr Vec2 kGateArea{2.0f, 3.0f};
constexpr Vec2 kMiddle{0.5f, 0.5f};
constexpr Vec2 kBottomMiddle{0.5f, 0.0f};

struct Pickup {
    const char* prefab;
    const char* tag;
    const char* frame;
    const char* what;
};

constexpr std::array kPickups{
    Pickup{"Bronze", "Bronze", "coin_bronze_0", "A bronze coin"},
    Pickup{"Silver", "Silver", "coin_silver_0", "A silver coin"},
    Pickup{"RedGem", "Red gem", "gem_red", "A red gem"},
    Pickup{"GreenGem", "Green gem", "gem_green", "A green gem"},
    Pickup{"BlueGem", "Blue gem", "gem_blue", "A blue gem"},
    Pickup{"Flame", "Flame", "flame_0", "One of the level's three flames"},
};

// A child drawing the frame so that `anchor` of the picture (0..1 from its left and bottom) sits
// on the object, whatever pivot the sheet gives the frame.
void addPicture(GameObject& object, SpriteLibrary& sprites, std::string_view frame, Vec2 anchor,
                Vec2 at = {}) {
    const Sprite sprite = sprites.sprite(kPropsSheet, frame);
    const Vec2 size = sprite.worldSize();
    GameObject& picture = object.createChild("Picture");
    picture.transform().setLocalPosition(
        at + Vec2{(sprite.pivot.x - anchor.x) * size.x, (sprite.pivot.y - anchor.y) * size.y});
    auto& renderer = picture.addComponent<SpriteRenderer>();
    renderer.sprite = sprite;
    renderer.sortingOrder = kPropSortingOrder;
}

void addArea(GameObject& object, Vec2 size) {
    auto& area = object.addComponent<BoxCollider2D>();
    area.isTrigger = true;
    area.size = size;
}

} // namespace

void registerLevelPrefabs(PrefabRegistry& prefabs, SpriteLibrary& sprites) {
    SpriteLibrary* library = &sprites;
    prefabs.add(
        {"EndGame",
         "The level's end, tagged `End game`: a trigger the size of the rectangle (2 x 3 tiles "
         "when placed as a point), the gate standing at its bottom.",
         {},
         [library](GameObject& o, const PrefabSettings& s) {
             const Vec2 area = s.size.x > 0.0f && s.size.y > 0.0f ? s.size : kGateArea;
             o.setTag("End game");
             addArea(o, area);
             addPicture(o, *library, "gate_0", kBottomMiddle, {0.0f, -area.y * 0.5f});
         }});
    for (const Pickup& p : kPickups) {
        const std::string meaning = std::string(p.what) + ", a pick-up tagged `" + p.tag + "`.";
        prefabs.add({p.prefab, meaning, {}, [library, p](GameObject& o, const PrefabSettings&) {
                         o.setTag(p.tag);
                         addArea(o, kPickupSize);
                         addPicture(o, *library, p.frame, kMiddle);
                     }});
    }
    prefabs.add({"Sign",
                 "A sign, tagged `Sign`, with a trigger around it for showing its message.",
                 {{"message", std::string(), "The words on the sign."}},
                 [library](GameObject& o, const PrefabSettings& s) {
                     o.setTag("Sign");
                     addArea(o, kSignReach);
                     o.addComponent<SignMessage>().text = s.get<std::string>("message");
                     addPicture(o, *library, "sign", kMiddle);
                 }});
    prefabs.add({"Spikes",
                 "Spikes placed as an object, tagged `Spikes`, hurting like spikes tiles.",
                 {},
                 [library](GameObject& o, const PrefabSettings&) {
                     addSpikesArea(o, 1.0f);
                     addPicture(o, *library, "spikes", kMiddle);
                 }});
}

} // namespace sky
