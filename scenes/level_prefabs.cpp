#include "scenes/level_prefabs.hpp"

#include "level/collectable_script.hpp"
#include "level/sign_message.hpp"
#include "level/sign_script.hpp"
#include "platform/animator.hpp"
#include "platform/animator_controller.hpp"
#include "platform/box_collider2d.hpp"
#include "platform/game_object.hpp"
#include "platform/sprite_library.hpp"
#include "platform/sprite_renderer.hpp"
#include "rules/layers.hpp"
#include "rules/tags.hpp"
#include "scenes/ambient_prefabs.hpp"
#include "scenes/combat_prefabs.hpp"
#include "scenes/enemy_prefabs.hpp"
#include "scenes/level_template.hpp"
#include "scenes/pickup_kinds.hpp"
#include "scenes/prefab_parts.hpp"
#include "scenes/prefab_registry.hpp"

#include <memory>

namespace sky {
namespace {

constexpr Vec2 kPickupSize{0.75f, 0.75f};
constexpr Vec2 kSignReach{2.0f, 2.0f};
// An end gate placed as a point instead of a rectangle gets a gate-sized area.
constexpr Vec2 kGateArea{2.0f, 3.0f};

// Touching a flame starts this effect where it was.
TemplateRef flameEffect(std::shared_ptr<AnimatorCache> animators) {
    return makeTemplate("Flame effect", [animators](GameObject& o) {
        auto& r = o.addComponent<SpriteRenderer>();
        r.sprite = animators->sprites().sprite(kPropsSheet, "empty");
        r.sortingOrder = kEffectSortingOrder;
        o.addComponent<Animator>().controller = animators->get("flame_effect.json");
    });
}

} // namespace

void registerLevelPrefabs(PrefabRegistry& prefabs, SpriteLibrary& sprites) {
    SpriteLibrary* library = &sprites;
    prefabs.add(
        {std::string(kEndGamePrefab),
         "The level's end, tagged `End game`: a trigger the size of the rectangle (2 x 3 tiles "
         "when placed as a point), the gate standing at its bottom.",
         {},
         [library](GameObject& o, const PrefabSettings& s) {
             const Vec2 area = s.size.x > 0.0f && s.size.y > 0.0f ? s.size : kGateArea;
             o.setTag(tags::kEndGame);
             addArea(o, area);
             addPicture(o, *library, kPropsSheet, "gate_0", kBottomMiddle, {0.0f, -area.y * 0.5f});
         }});
    for (const PickupKind& p : kPickupKinds) {
        const std::string meaning = std::string(p.what) + ", a pick-up tagged `" + p.tag + "`.";
        prefabs.add({p.prefab, meaning, {}, [library, p](GameObject& o, const PrefabSettings&) {
                         o.setTag(p.tag);
                         o.setLayer(rules::kPickupLayer);
                         addArea(o, kPickupSize);
                         addPicture(o, *library, kPropsSheet, p.frame, kMiddle);
                     }});
    }
    auto animators = std::make_shared<AnimatorCache>(sprites);
    prefabs.add({"Flame",
                 "One of the level's three flames: it bobs until the player takes it.",
                 {},
                 [library, effect = flameEffect(animators)](GameObject& o, const PrefabSettings&) {
                     o.setTag(tags::kFlame);
                     addArea(o, kPickupSize);
                     addPicture(o, *library, kPropsSheet, "flame_0", kMiddle);
                     o.addComponent<CollectableScript>().effect = effect;
                 }});
    prefabs.add({"Sign",
                 "A sign, tagged `Sign`: its message shows on the HUD while the player stands by.",
                 {{"message", std::string(), "The words on the sign."}},
                 [library](GameObject& o, const PrefabSettings& s) {
                     o.setTag(tags::kSign);
                     addArea(o, kSignReach);
                     addPicture(o, *library, kPropsSheet, "sign", kMiddle);
                     GameObject& message = o.createChild("Message");
                     message.addComponent<SignMessage>().text = s.get<std::string>("message");
                     o.addComponent<SignScript>().message = &message;
                 }});
    prefabs.add({"Spikes",
                 "Spikes placed as an object, tagged `Spikes`, hurting like spikes tiles.",
                 {},
                 [library](GameObject& o, const PrefabSettings&) {
                     addSpikesArea(o, 1.0f);
                     addPicture(o, *library, kPropsSheet, "spikes", kMiddle);
                 }});
    registerEnemyPrefabs(prefabs, animators);
    registerCombatPrefabs(prefabs, animators);
    registerAmbientPrefabs(prefabs, animators);
}

} // namespace sky
