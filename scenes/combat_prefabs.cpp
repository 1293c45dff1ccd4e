/*
 * Registers the containers, the pump and the decorations as prefabs, each with a description, its
 * settings and a function that builds it. The containers come from one table and go through one
 * build function, decorations choose their picture from a second table, and the pump is put
 * together in its own lambda. A level's settings reach a builder as PrefabSettings, read by the
 * same keys they are registered under, so a key must be changed in both places. All the builders
 * hold the same Shared, which keeps the animator cache and the loot alive for as long as one of
 * them exists.
 */
#include "scenes/combat_prefabs.hpp"

#include "level/decoration_script.hpp"
#include "level/drop_script.hpp"
#include "platform/audio_source.hpp"
#include "platform/box_collider2d.hpp"
#include "platform/circle_collider2d.hpp"
#include "platform/game_object.hpp"
#include "platform/sprite_library.hpp"
#include "rules/layers.hpp"
#include "rules/tags.hpp"
#include "scenes/loot.hpp"
#include "scenes/prefab_parts.hpp"
#include "scenes/prefab_registry.hpp"
#include "scenes/sound_clips.hpp"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace sky {
namespace {

// What sets one container apart from another; everything else about them is the same in
// buildContainer.
struct ContainerLook {
    const char* prefab;
    const char* what;
    const char* frame;
    const char* animator; // chests open; the others vanish
    // Passed on to the drop. It also decides the sound: only a container that is not a chest gets
    // an audio source and a break sound here.
    bool chest;
    float radius;
    // Defaults for the settings of the same names, which a level may override. The maximum is one
    // past the most items, so 3 and 6 give three to five and 1 and 3 give one or two.
    int minItems;
    int maxItems;
    // Owned: a list's array would not outlive the brace that made it.
    std::vector<std::string_view> loot;
};

// Not constexpr, because each look owns a vector and its heap memory cannot be part of a constant.
const std::array kContainers{
    ContainerLook{"Chest",
                  "One of the level's three chests, full of coins and gems.",
                  "chest_closed",
                  "chest.json",
                  true,
                  0.5f,
                  3,
                  6,
                  {tags::kBronze, tags::kSilver, tags::kSilver, tags::kRedGem, tags::kGreenGem,
                   tags::kBlueGem, tags::kGroundPotion}},
    ContainerLook{"Box",
                  "A wooden box that breaks into a coin or two.",
                  "box",
                  nullptr,
                  false,
                  0.5f,
                  1,
                  3,
                  {tags::kBronze, tags::kBronze, tags::kSilver}},
    ContainerLook{"Barrel",
                  "A barrel, with a chance of a gem or a potion inside.",
                  "barrel",
                  nullptr,
                  false,
                  0.45f,
                  1,
                  3,
                  {tags::kBronze, tags::kSilver, tags::kRedGem, tags::kGroundPotion}},
};

struct DecorationLook {
    const char* look;
    const char* frame;
};
// The first entry is both the default of the "look" setting and the picture buildDecoration starts
// from.
constexpr std::array kDecorations{
    DecorationLook{"bush", "deco_bush"}, DecorationLook{"mushrooms", "deco_mushrooms"},
    DecorationLook{"flowers", "deco_flowers"}, DecorationLook{"rock", "deco_rock"}};

constexpr float kDecorationReach = 0.05f;
constexpr Vec2 kPumpReach{0.8f, 1.2f};
constexpr const char* kBreakCue = "break";

// One instance serves every builder. Members are destroyed in reverse order, so the loot, made
// from the cache's sprites, goes before this hold on the cache does.
struct Shared {
    std::shared_ptr<AnimatorCache> animators;
    Loot loot;
};

void buildContainer(GameObject& o, const ContainerLook& look, const PrefabSettings& s,
                    Shared& shared) {
    o.setLayer(rules::kContainerLayer);
    addOwnSprite(o, shared.animators->sprites(), kPropsSheet, look.frame, kPropSortingOrder);
    // Null for the box and the barrel, which keep their single frame.
    if (look.animator) {
        addAnimator(o, *shared.animators, look.animator);
    }
    auto& body = o.addComponent<CircleCollider2D>();
    body.radius = look.radius;
    body.fixedInPlace = true;
    // The counts come from the level's settings, not from the look, whose numbers are only the
    // defaults.
    auto& drop = shared.loot.addDrop(o, look.loot, s.get<int>("minItems"), s.get<int>("maxItems"));
    drop.Chest = look.chest;
    if (!look.chest) {
        o.addComponent<AudioSource>();
        drop.breakSound = scenes::soundClip(o.world(), kBreakCue);
    }
}

// The values the "look" setting accepts. They are taken from the table the builder searches, so a
// new decoration needs only a new entry there.
std::vector<std::string> decorationLooks() {
    std::vector<std::string> looks;
    for (const DecorationLook& d : kDecorations) {
        looks.emplace_back(d.look);
    }
    return looks;
}

void buildDecoration(GameObject& o, const PrefabSettings& s, SpriteLibrary& sprites) {
    // The level's check keeps the look among those listed.
    const std::string& look = s.get<std::string>("look");
    // Starting from the first entry means a look that matches nothing would still show a picture.
    const char* frame = kDecorations.front().frame;
    for (const DecorationLook& d : kDecorations) {
        if (look == d.look) {
            frame = d.frame;
        }
    }
    addPicture(o, sprites, kPropsSheet, frame, kBottomMiddle);
    auto& settle = o.addComponent<DecorationScript>();
    settle.deactive = s.get<bool>("fixed");
    settle.raycastLength = kDecorationReach;
    // The mask holds the ground layer's bit alone (1 << 6 = 64), so containers and other props do
    // not count as ground.
    settle.ground = rules::kGroundMask;
}

} // namespace

void registerCombatPrefabs(PrefabRegistry& prefabs, std::shared_ptr<AnimatorCache> animators) {
    // Taken before the pointer is moved from: the braces below are evaluated left to right, so
    // animators is already null when Loot is made. The cache itself does not move, and the
    // reference stays good.
    SpriteLibrary& sprites = animators->sprites();
    auto shared = std::make_shared<Shared>(Shared{std::move(animators), Loot(sprites)});
    for (const ContainerLook& look : kContainers) {
        prefabs.add(
            {look.prefab,
             look.what,
             {{"minItems", look.minItems, "Fewest items inside.", kItemsRange},
              {"maxItems", look.maxItems, "One more than the most items inside.", kItemsRange}},
             [shared, look](GameObject& o, const PrefabSettings& s) {
                 buildContainer(o, look, s, *shared);
             },
             {},
             itemsInOrder});
    }
    prefabs.add({"Pump",
                 "A garden pump, tagged `Pump`: a strike works its handle; nothing breaks.",
                 {},
                 [shared](GameObject& o, const PrefabSettings&) {
                     o.setTag(tags::kPump);
                     // kDropMask joins this layer to the containers', so what looks for things to
                     // strike finds the pump too.
                     o.setLayer(rules::kPumpLayer);
                     addOwnSprite(o, shared->animators->sprites(), kPropsSheet, "pump_0",
                                  kPropSortingOrder);
                     addAnimator(o, *shared->animators, "pump.json");
                     auto& reach = o.addComponent<BoxCollider2D>();
                     // A trigger, so the pump can be struck but does not block the way.
                     reach.isTrigger = true;
                     reach.fixedInPlace = true;
                     reach.size = kPumpReach;
                     // Raised by half its height, the box stands on the object's position: 0 to
                     // 1.2 upwards and 0.4 to each side.
                     reach.offset = {0.0f, kPumpReach.y / 2.0f};
                 }});
    prefabs.add({"Decoration",
                 "A plant or stone that drops to the ground at the start and stays there.",
                 {{"look",
                   std::string(kDecorations.front().look),
                   "Which plant or stone it shows.",
                   {},
                   decorationLooks()},
                  {"fixed", false, "Stays where it is placed instead of dropping."}},
                 [shared](GameObject& o, const PrefabSettings& s) {
                     buildDecoration(o, s, shared->animators->sprites());
                 }});
}

} // namespace sky
