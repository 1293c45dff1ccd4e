/*
 * Fills a registry with prefabs that a map can place, each given as a name, a meaning, its
 * settings and a build step that dresses an empty object. The build steps run later, when a level
 * is spawned, so they hold a plain pointer to the sprite library and a shared pointer to the
 * animator cache. Of the prefabs defined here only the portal also has a link step, which runs
 * once all objects of the level are built and joins one portal to another. The remaining groups
 * are added at the end by their own functions.
 */
#include "scenes/level_prefabs.hpp"

#include "level/collectable_script.hpp"
#include "level/portal_script.hpp"
#include "level/sign_message.hpp"
#include "level/sign_script.hpp"
#include "platform/animator.hpp"
#include "platform/animator_controller.hpp"
#include "platform/audio_source.hpp"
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
#include "scenes/route_prefabs.hpp"
#include "scenes/sound_clips.hpp"
#include "scenes/spawned_objects.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace sky {
namespace {

constexpr Vec2 kPickupSize{0.75f, 0.75f};
constexpr Vec2 kSignReach{2.0f, 2.0f};
// An end gate placed as a point instead of a rectangle gets a gate-sized area.
constexpr Vec2 kGateArea{2.0f, 3.0f};
// And a portal one as large as its door of light.
constexpr Vec2 kPortalArea{1.5f, 2.5f};
constexpr std::string_view kPortalSheet = "sprites/portal";
constexpr const char* kPortal = "Portal";
// This and the key below both declare a portal setting and read it back in the steps. They are
// also the spelling used in maps, so a changed value no longer matches maps already made.
constexpr const char* kPartner = "partner";
constexpr const char* kUseOnPortal = "UseOnPortal";

// Takes the map's rectangle only when both sides are above zero. Otherwise the default replaces it
// whole: 3 x 0 with the gate's default becomes 2 x 3, not 3 x 3.
Vec2 areaOf(const PrefabSettings& s, Vec2 byDefault) {
    return s.size.x > 0.0f && s.size.y > 0.0f ? s.size : byDefault;
}

// Touching a flame starts this effect where it was.
TemplateRef flameEffect(std::shared_ptr<AnimatorCache> animators) {
    // The step holds the cache by shared pointer, so the cache lives as long as this template,
    // even after the registering function has returned.
    return makeTemplate("Flame effect", [animators](GameObject& o) {
        auto& r = o.addComponent<SpriteRenderer>();
        r.sprite = animators->sprites().sprite(kPropsSheet, "empty");
        r.sortingOrder = kEffectSortingOrder;
        o.addComponent<Animator>().controller = animators->get("flame_effect.json");
    });
}

} // namespace

void registerLevelPrefabs(PrefabRegistry& prefabs, SpriteLibrary& sprites) {
    // The build steps copy this pointer and do not own the library, so it must outlive the
    // registry and every level template that holds a copy of the steps.
    SpriteLibrary* library = &sprites;
    prefabs.add(
        {std::string(kEndGamePrefab),
         "The level's end, tagged `End game`: a trigger the size of the rectangle (2 x 3 tiles "
         "when placed as a point), the gate standing at its bottom.",
         {},
         [library](GameObject& o, const PrefabSettings& s) {
             const Vec2 area = areaOf(s, kGateArea);
             o.setTag(tags::kEndGame);
             addArea(o, area).fixedInPlace = true;
             // The picture goes half the area's height down from the object's position. For a gate
             // placed as a point that is 3 / 2, so 1.5 below, and a taller rectangle moves it
             // further down.
             addPicture(o, *library, kPropsSheet, "gate_0", kBottomMiddle, {0.0f, -area.y * 0.5f});
         }});
    for (const PickupKind& p : kPickupKinds) {
        const std::string meaning = std::string(p.what) + ", a pick-up tagged `" + p.tag + "`.";
        // `p` is copied into the step, so each prefab keeps its own tag and frame after the loop
        // has moved on.
        prefabs.add({p.prefab, meaning, {}, [library, p](GameObject& o, const PrefabSettings&) {
                         o.setTag(p.tag);
                         o.setLayer(rules::kPickupLayer);
                         addArea(o, kPickupSize).fixedInPlace = true;
                         addPicture(o, *library, kPropsSheet, p.frame, kMiddle);
                     }});
    }
    // One cache serves the flame effect, the portals and three of the groups registered at the
    // end. The steps that captured it keep it alive once this function returns.
    auto animators = std::make_shared<AnimatorCache>(sprites);
    // The effect template is made once, at registration, and every flame spawned from this prefab
    // refers to that same one.
    prefabs.add({"Flame",
                 "One of the level's three flames: it bobs until the player takes it.",
                 {},
                 [library, effect = flameEffect(animators)](GameObject& o, const PrefabSettings&) {
                     o.setTag(tags::kFlame);
                     // Unlike the other areas in this function, this one is not marked fixed in
                     // place, because a flame moves as it bobs.
                     addArea(o, kPickupSize);
                     SpriteRenderer& picture =
                         addPicture(o, *library, kPropsSheet, "flame_0", kMiddle);
                     auto& flame = o.addComponent<CollectableScript>();
                     flame.effect = effect;
                     flame.picture = &picture.gameObject();
                 }});
    prefabs.add({"Sign",
                 "A sign, tagged `Sign`: its message shows on the HUD while the player stands by.",
                 {{"message", std::string(), "The words on the sign."}},
                 [library](GameObject& o, const PrefabSettings& s) {
                     o.setTag(tags::kSign);
                     addArea(o, kSignReach).fixedInPlace = true;
                     addPicture(o, *library, kPropsSheet, "sign", kMiddle);
                     // The words sit on a child object of their own, and the sign's script gets a
                     // pointer to that child rather than the text itself.
                     GameObject& message = o.createChild("Message");
                     message.addComponent<SignMessage>().text = s.get<std::string>("message");
                     o.addComponent<SignScript>().message = &message;
                 }});
    prefabs.add({"Spikes",
                 "Spikes placed as an object, tagged `Spikes`, hurting like spikes tiles.",
                 {},
                 [library](GameObject& o, const PrefabSettings&) {
                     // Sets the tag as well as the trigger, which is why no setTag stands here. At
                     // one tile wide the trigger is 0.5 high and shifted by (0.5 - 1) * 0.5 =
                     // -0.25, so it covers the lower half of the tile, just as under a run of
                     // spikes tiles.
                     addSpikesArea(o, 1.0f);
                     addPicture(o, *library, kPropsSheet, "spikes", kMiddle);
                 }});
    prefabs.add(
        {kPortal,
         "A door of light, a trigger the size of the rectangle (1.5 x 2.5 tiles when placed as a "
         "point): the player walking in is carried with the camera to its partner, and both then "
         "refuse everyone for 3 s. Its events name it by its name in the map, or `Portal <id>`.",
         {{.name = kPartner,
           .defaultValue = ObjectRef{},
           .meaning = "The portal it leads to.",
           .refersTo = kPortal,
           .required = true},
          {kUseOnPortal, true, "Each use flips the player's `onPortal`, which holds the flyers."}},
         [library, animators](GameObject& o, const PrefabSettings& s) {
             const Vec2 area = areaOf(s, kPortalArea);
             addArea(o, area).fixedInPlace = true;
             SpriteRenderer& door = addPicture(o, *library, kPortalSheet, "portal_0", kBottomMiddle,
                                               {0.0f, -area.y * 0.5f});
             addAnimator(door.gameObject(), *animators, "portal.json");
             o.addComponent<AudioSource>();
             auto& portal = o.addComponent<PortalScript>();
             portal.UseOnPortal = s.get<bool>(kUseOnPortal);
             // The script carries its own copy of the name for its events. An unnamed portal with
             // id 12 becomes "Portal 12", so two unnamed portals can still be told apart.
             portal.name = s.objectName.empty()
                               ? std::string(kPortal) + " " + std::to_string(s.objectId)
                               : s.objectName;
             portal.useSound = scenes::soundClip(o.world(), "portal_used");
         },
         [](GameObject& o, const PrefabSettings& s, const SpawnedObjects& spawned) {
             // The partner may come later in the map than this portal, so it can be looked up only
             // here and not in the build step. Only this portal's side is set: for travel both
             // ways, each of the two must name the other. The component fetched from `o` is the
             // one the build step added, so that step must have run first.
             GameObject* partner = spawned.find(s.get<ObjectRef>(kPartner));
             o.getComponent<PortalScript>()->reciver =
                 partner ? partner->getComponent<PortalScript>() : nullptr;
         }});
    registerEnemyPrefabs(prefabs, animators);
    registerCombatPrefabs(prefabs, animators);
    registerAmbientPrefabs(prefabs, animators);
    registerRoutePrefabs(prefabs);
}

} // namespace sky
