#include "scenes/combat_prefabs.hpp"

#include "enemies/enemy_health.hpp"
#include "enemies/enemy_movement.hpp"
#include "level/decoration_script.hpp"
#include "level/drop_script.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/box_collider2d.hpp"
#include "platform/circle_collider2d.hpp"
#include "platform/game_object.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_library.hpp"
#include "platform/sprite_renderer.hpp"
#include "rules/layers.hpp"
#include "rules/tags.hpp"
#include "scenes/loot.hpp"
#include "scenes/prefab_parts.hpp"
#include "scenes/prefab_registry.hpp"
#include "scenes/sound_clips.hpp"

#include <array>
#include <memory>
#include <string>

namespace sky {
namespace {

using rules::kDropMask;

struct WalkerLook {
    const char* prefab;
    const char* what;
    const char* animator;
    const char* firstFrame;
    const char* hitCue;
    int index; // its card in the enemy gallery
    Vec2 size; // the body's box, centred on the object
    float speed;
    int hp;
    float attackOffset;
    float attackRange;
    float attackDelay;
    float strikeDelay;
    float playerRay;
    float downRay;
    float sideRay;
};

// The slime is slow and soft and gives plenty of warning; the goblin is quick, tougher, and
// strikes sooner. Each strike reaches a little past the end of its player ray (attackOffset +
// attackRange > playerRay), and back to its own front, so a player it stands still for is never
// out of its reach.
constexpr std::array kWalkers{
    WalkerLook{.prefab = "Slime",
               .what = "A slow, soft walker that slams whoever stands level with it.",
               .animator = "slime.json",
               .firstFrame = "slime_walk_0",
               .hitCue = "enemy_hit_1",
               .index = 0,
               .size = {0.9f, 0.8f},
               .speed = 1.2f,
               .hp = 2,
               .attackOffset = 0.95f,
               .attackRange = 0.6f,
               .attackDelay = 1.6f,
               .strikeDelay = 0.3f,
               .playerRay = 1.5f,
               .downRay = 0.75f,
               .sideRay = 0.6f},
    WalkerLook{.prefab = "Goblin",
               .what = "A quick, tougher walker with a club.",
               .animator = "goblin.json",
               .firstFrame = "goblin_walk_0",
               .hitCue = "enemy_hit_2",
               .index = 1,
               .size = {0.7f, 1.2f},
               .speed = 2.6f,
               .hp = 3,
               .attackOffset = 0.8f,
               .attackRange = 0.5f,
               .attackDelay = 0.9f,
               .strikeDelay = 0.15f,
               .playerRay = 1.25f,
               .downRay = 0.95f,
               .sideRay = 0.55f},
};

// What a level may ask of a walker or a container: faster walkers leave the camera behind, and
// more items would flood the level with bodies.
constexpr SettingRange kSpeedRange{0.0, 20.0};
constexpr SettingRange kHpRange{1.0, 1000.0};
constexpr SettingRange kItemsRange{0.0, 50.0};

struct ContainerLook {
    const char* prefab;
    const char* what;
    const char* frame;
    const char* animator; // chests open; the others vanish
    bool chest;
    float radius;
    int minItems;
    int maxItems;
    std::initializer_list<std::string_view> loot;
};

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
constexpr std::array kDecorations{
    DecorationLook{"bush", "deco_bush"}, DecorationLook{"mushrooms", "deco_mushrooms"},
    DecorationLook{"flowers", "deco_flowers"}, DecorationLook{"rock", "deco_rock"}};

// The bar sits above the head, its left end fixed so that it shortens to the left.
constexpr float kBarWidth = 1.0f;
constexpr float kBarGap = 0.25f;
constexpr float kDecorationReach = 0.05f;
constexpr Vec2 kPumpReach{0.8f, 1.2f};
constexpr const char* kBreakCue = "break";

struct Shared {
    std::shared_ptr<AnimatorCache> animators;
    Loot loot;
    TemplateRef hitParticles;
};

SpriteRenderer& addOwnSprite(GameObject& o, SpriteLibrary& sprites, std::string_view sheet,
                             std::string_view frame, int order) {
    auto& r = o.addComponent<SpriteRenderer>();
    r.sprite = sprites.sprite(sheet, frame);
    r.sortingOrder = order;
    return r;
}

void addAnimator(GameObject& o, Shared& shared, const char* file) {
    o.addComponent<Animator>().controller = shared.animators->get(file);
}

GameObject& addHealthBar(GameObject& enemy, SpriteLibrary& sprites, float height) {
    const Vec2 at{-kBarWidth / 2.0f, height / 2.0f + kBarGap};
    for (const char* frame : {"health_bar_back", "health_bar"}) {
        GameObject& part = enemy.createChild(frame);
        part.transform().setLocalPosition(at);
        addOwnSprite(part, sprites, kEnemiesSheet, frame, kEnemySortingOrder + 1);
    }
    return *enemy.findChild("health_bar");
}

void addDrop(GameObject& o, const Shared& shared, std::vector<TemplateRef> loot, int minItems,
             int maxItems) {
    auto& drop = o.addComponent<DropScript>();
    drop.loot = std::move(loot);
    drop.minItems = minItems;
    drop.maxItems = maxItems;
    drop.life = shared.loot.item(tags::kLife);
    drop.potion = shared.loot.item(tags::kGroundPotion);
}

void buildWalker(GameObject& o, const WalkerLook& look, const PrefabSettings& s, Shared& shared) {
    SpriteLibrary& sprites = shared.animators->sprites();
    o.setLayer(rules::kEnemyLayer);
    RigidbodySettings body;
    body.constraints.freezeRotation = true;
    o.addComponent<Rigidbody2D>(body);
    o.addComponent<BoxCollider2D>().size = look.size;
    addOwnSprite(o, sprites, kEnemiesSheet, look.firstFrame, kEnemySortingOrder);
    addAnimator(o, shared, look.animator);
    o.addComponent<AudioSource>();

    auto& walker = o.addComponent<EnemyMovement>();
    walker.EnemySpeed = s.get<float>("speed");
    walker.attackOffset = look.attackOffset;
    walker.attackRange = look.attackRange;
    walker.attackDelay = look.attackDelay;
    walker.damageDelay_ = look.strikeDelay;
    walker.ground = rules::kGroundMask;
    walker.playerLayer = rules::kPlayerMask;
    walker.RCPlength = look.playerRay;
    walker.RCDlength = look.downRay;
    walker.RCSlength = look.sideRay;

    auto& health = o.addComponent<EnemyHealth>();
    health.index = look.index;
    health.Hp = s.get<int>("hp");
    health.healthBar = &addHealthBar(o, sprites, look.size.y);
    health.hitParticles = shared.hitParticles;
    health.hitSound = scenes::soundClip(o.world(), look.hitCue);

    addDrop(o, shared, shared.loot.items({tags::kBronze, tags::kBronze, tags::kSilver}),
            s.get<int>("minItems"), s.get<int>("maxItems"));
    o.getComponent<DropScript>()->enemy = true;
}

void buildContainer(GameObject& o, const ContainerLook& look, const PrefabSettings& s,
                    Shared& shared) {
    o.setLayer(rules::kContainerLayer);
    addOwnSprite(o, shared.animators->sprites(), kPropsSheet, look.frame, kPropSortingOrder);
    if (look.animator) {
        addAnimator(o, shared, look.animator);
    }
    o.addComponent<CircleCollider2D>().radius = look.radius;
    addDrop(o, shared, shared.loot.items(look.loot), s.get<int>("minItems"),
            s.get<int>("maxItems"));
    auto& drop = *o.getComponent<DropScript>();
    drop.Chest = look.chest;
    if (!look.chest) {
        o.addComponent<AudioSource>();
        drop.breakSound = scenes::soundClip(o.world(), kBreakCue);
    }
}

std::string decorationLooks() {
    std::string names;
    for (const DecorationLook& d : kDecorations) {
        names += (names.empty() ? "`" : ", `") + std::string(d.look) + "`";
    }
    return names;
}

void buildDecoration(GameObject& o, const PrefabSettings& s, SpriteLibrary& sprites) {
    const std::string& look = s.get<std::string>("look");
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
    settle.ground = rules::kGroundMask;
}

} // namespace

void registerCombatPrefabs(PrefabRegistry& prefabs, std::shared_ptr<AnimatorCache> animators) {
    SpriteLibrary& sprites = animators->sprites();
    auto shared = std::make_shared<Shared>(Shared{std::move(animators), Loot(sprites), {}});
    // The template lives inside what it reads from: a weak link, or neither would ever go.
    shared->hitParticles =
        makeTemplate("Hit particles", [weak = std::weak_ptr<Shared>(shared)](GameObject& o) {
            if (const auto parts = weak.lock()) {
                addOwnSprite(o, parts->animators->sprites(), kPropsSheet, "empty",
                             kEffectSortingOrder);
                addAnimator(o, *parts, "hit_particles.json");
            }
        });

    for (const WalkerLook& look : kWalkers) {
        prefabs.add({look.prefab,
                     std::string(look.what) + " Enemy kind " + std::to_string(look.index) +
                         " of the gallery.",
                     {{"speed", look.speed, "Walking speed, tiles per second.", kSpeedRange},
                      {"hp", look.hp, "Hit points.", kHpRange},
                      {"minItems", 1, "Fewest coins dropped at its death.", kItemsRange},
                      {"maxItems", 3, "One more than the most coins dropped.", kItemsRange}},
                     [shared, look](GameObject& o, const PrefabSettings& s) {
                         buildWalker(o, look, s, *shared);
                     }});
    }
    for (const ContainerLook& look : kContainers) {
        prefabs.add(
            {look.prefab,
             look.what,
             {{"minItems", look.minItems, "Fewest items inside.", kItemsRange},
              {"maxItems", look.maxItems, "One more than the most items inside.", kItemsRange}},
             [shared, look](GameObject& o, const PrefabSettings& s) {
                 buildContainer(o, look, s, *shared);
             }});
    }
    prefabs.add({"Pump",
                 "A garden pump, tagged `Pump`: a strike works its handle; nothing breaks.",
                 {},
                 [shared](GameObject& o, const PrefabSettings&) {
                     o.setTag(tags::kPump);
                     o.setLayer(rules::kPumpLayer);
                     addOwnSprite(o, shared->animators->sprites(), kPropsSheet, "pump_0",
                                  kPropSortingOrder);
                     addAnimator(o, *shared, "pump.json");
                     auto& reach = o.addComponent<BoxCollider2D>();
                     reach.isTrigger = true;
                     reach.size = kPumpReach;
                     reach.offset = {0.0f, kPumpReach.y / 2.0f};
                 }});
    prefabs.add(
        {"Decoration",
         "A plant or stone that drops to the ground at the start and stays there.",
         {{"look", std::string(kDecorations.front().look), "One of " + decorationLooks() + "."},
          {"fixed", false, "Stays where it is placed instead of dropping."}},
         [shared](GameObject& o, const PrefabSettings& s) {
             buildDecoration(o, s, shared->animators->sprites());
         }});
}

} // namespace sky
