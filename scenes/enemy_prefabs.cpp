#include "scenes/enemy_prefabs.hpp"

#include "enemies/enemy_health.hpp"
#include "enemies/enemy_movement.hpp"
#include "enemies/patrol_enemy_movement.hpp"
#include "level/drop_script.hpp"
#include "platform/audio_source.hpp"
#include "platform/box_collider2d.hpp"
#include "platform/game_object.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_library.hpp"
#include "rules/layers.hpp"
#include "rules/tags.hpp"
#include "scenes/loot.hpp"
#include "scenes/prefab_parts.hpp"
#include "scenes/prefab_registry.hpp"
#include "scenes/sound_clips.hpp"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sky {
namespace {

// How a kind looks and how much it takes: what every enemy has is built from it.
struct EnemyLook {
    const char* prefab;
    const char* what;
    const char* animator;
    const char* firstFrame;
    const char* hitCue;
    int index; // its card in the enemy gallery
    Vec2 size; // the body's box, centred on the object
    int hp;
    std::string_view sheet = kEnemiesSheet; // where its frames are; a kind may bring its own
};

using Configure = std::function<void(GameObject&, const PrefabSettings&)>;

// What a behaviour brings to an enemy: the settings a level may give it, listed before those of
// every enemy, and the step that puts the behaviour on the object from them.
struct Behaviour {
    std::vector<PrefabSetting> settings;
    Configure configure;
};

// What every enemy takes besides its behaviour's settings: its hit points, and the coins it drops.
constexpr SettingRange kHpRange{1.0, 1000.0};
constexpr int kMinItems = 1;
constexpr int kMaxItems = 3;

// The bar sits above the head, its left end fixed so that it shortens to the left.
constexpr float kBarWidth = 1.0f;
constexpr float kBarGap = 0.25f;

// What the enemies share: the animator cache, the dropped items and the hit particles.
struct Parts {
    std::shared_ptr<AnimatorCache> animators;
    Loot loot;
    TemplateRef hitParticles;
};

GameObject& addHealthBar(GameObject& enemy, SpriteLibrary& sprites, float height) {
    const Vec2 at{-kBarWidth / 2.0f, height / 2.0f + kBarGap};
    for (const char* frame : {"health_bar_back", "health_bar"}) {
        GameObject& part = enemy.createChild(frame);
        part.transform().setLocalPosition(at);
        addOwnSprite(part, sprites, kEnemiesSheet, frame, kEnemySortingOrder + 1);
    }
    return *enemy.findChild("health_bar");
}

// The behaviour comes after the body, picture and sound and before the health and the drop, so
// the components start, and draw from the shared generator, in the order replays were made in.
void buildEnemy(GameObject& o, const EnemyLook& look, const Configure& configure,
                const PrefabSettings& s, Parts& parts) {
    SpriteLibrary& sprites = parts.animators->sprites();
    o.setLayer(rules::kEnemyLayer);
    RigidbodySettings body;
    body.constraints.freezeRotation = true;
    o.addComponent<Rigidbody2D>(body);
    o.addComponent<BoxCollider2D>().size = look.size;
    addOwnSprite(o, sprites, look.sheet, look.firstFrame, kEnemySortingOrder);
    addAnimator(o, *parts.animators, look.animator);
    o.addComponent<AudioSource>();

    configure(o, s);

    auto& health = o.addComponent<EnemyHealth>();
    health.index = look.index;
    health.Hp = s.get<int>("hp");
    health.healthBar = &addHealthBar(o, sprites, look.size.y);
    health.hitParticles = parts.hitParticles;
    health.hitSound = scenes::soundClip(o.world(), look.hitCue);

    parts.loot
        .addDrop(o, {tags::kBronze, tags::kBronze, tags::kSilver}, s.get<int>("minItems"),
                 s.get<int>("maxItems"))
        .enemy = true;
}

void addEnemy(PrefabRegistry& prefabs, const std::shared_ptr<Parts>& parts, const EnemyLook& look,
              Behaviour behaviour) {
    std::vector<PrefabSetting> settings = std::move(behaviour.settings);
    settings.push_back({"hp", look.hp, "Hit points.", kHpRange});
    settings.push_back({"minItems", kMinItems, "Fewest coins dropped at its death.", kItemsRange});
    settings.push_back(
        {"maxItems", kMaxItems, "One more than the most coins dropped.", kItemsRange});
    prefabs.add(
        {look.prefab,
         std::string(look.what) + " Enemy kind " + std::to_string(look.index) + " of the gallery.",
         std::move(settings),
         [parts, look, configure = std::move(behaviour.configure)](GameObject& o,
                                                                   const PrefabSettings& s) {
             buildEnemy(o, look, configure, s, *parts);
         }});
}

// ---------------------------------------------------------------- walkers (EnemyMovement)

struct WalkerTuning {
    float speed;
    float attackOffset;
    float attackRange;
    float attackDelay;
    float strikeDelay;
    float playerRay;
    float downRay;
    float sideRay;
};

struct WalkerKind {
    EnemyLook look;
    WalkerTuning tuning;
};

// Faster walkers leave the camera behind.
constexpr SettingRange kSpeedRange{0.0, 20.0};

// The slime is slow and soft and gives plenty of warning; the goblin is quick, tougher, and
// strikes sooner. Each strike reaches a little past the end of its player ray (attackOffset +
// attackRange > playerRay), and back to its own front, so a player it stands still for is never
// out of its reach.
constexpr std::array kWalkers{
    WalkerKind{{.prefab = "Slime",
                .what = "A slow, soft walker that slams whoever stands level with it.",
                .animator = "slime.json",
                .firstFrame = "slime_walk_0",
                .hitCue = "enemy_hit_1",
                .index = 0,
                .size = {0.9f, 0.8f},
                .hp = 2},
               {.speed = 1.2f,
                .attackOffset = 0.95f,
                .attackRange = 0.6f,
                .attackDelay = 1.6f,
                .strikeDelay = 0.3f,
                .playerRay = 1.5f,
                .downRay = 0.75f,
                .sideRay = 0.6f}},
    WalkerKind{{.prefab = "Goblin",
                .what = "A quick, tougher walker with a club.",
                .animator = "goblin.json",
                .firstFrame = "goblin_walk_0",
                .hitCue = "enemy_hit_2",
                .index = 1,
                .size = {0.7f, 1.2f},
                .hp = 3},
               {.speed = 2.6f,
                .attackOffset = 0.8f,
                .attackRange = 0.5f,
                .attackDelay = 0.9f,
                .strikeDelay = 0.15f,
                .playerRay = 1.25f,
                .downRay = 0.95f,
                .sideRay = 0.55f}},
};

Behaviour walker(const WalkerTuning& tuning) {
    return {{{"speed", tuning.speed, "Walking speed, tiles per second.", kSpeedRange}},
            [tuning](GameObject& o, const PrefabSettings& s) {
                auto& walker = o.addComponent<EnemyMovement>();
                walker.EnemySpeed = s.get<float>("speed");
                walker.attackOffset = tuning.attackOffset;
                walker.attackRange = tuning.attackRange;
                walker.attackDelay = tuning.attackDelay;
                walker.damageDelay_ = tuning.strikeDelay;
                walker.ground = rules::kGroundMask;
                walker.playerLayer = rules::kPlayerMask;
                walker.RCPlength = tuning.playerRay;
                walker.RCDlength = tuning.downRay;
                walker.RCSlength = tuning.sideRay;
            }};
}

// ---------------------------------------------------------------- knight (PatrolEnemyMovement)

// The knight sees the player from a little farther off than the walkers, closes in and strikes
// from close by. Its blade reaches past the near side of a player at its attack distance
// (attackOffset + attackRange > attackDistance - the player's half width) and back to its own
// front, so a player it stops for is never out of its reach; it closes in and winds up within a
// second of seeing the player.
constexpr EnemyLook kKnightLook{.prefab = "Knight",
                                .what = "A knight in plate on his rounds who closes in to strike.",
                                .animator = "knight.json",
                                .firstFrame = "knight_walk_0",
                                .hitCue = "enemy_hit_knight",
                                .index = 2,
                                .size = {0.7f, 1.1f},
                                .hp = 4,
                                .sheet = "sprites/knight"};

constexpr SettingRange kDelayRange{0.0, 5.0};
constexpr SettingRange kReachRange{0.0, 10.0};
constexpr SettingRange kRayRange{0.05, 10.0};

Behaviour knight() {
    const PatrolEnemyMovement tuning;
    return {
        {{"speed", tuning.speed, "Walking speed, tiles per second.", kSpeedRange},
         {"attackSpeed", tuning.attackSpeed, "Seconds from the start of an attack to the swing.",
          kDelayRange},
         {"attackDistance", tuning.attackDistance,
          "Tiles from the player, or fewer, at which it stops to attack.", kReachRange},
         {"attackOffset", tuning.attackOffset, "Tiles ahead of it the blow is centred.",
          kReachRange},
         {"attackRange", tuning.attackRange, "Radius of the blow, tiles.", kRayRange},
         {"damageDelay", tuning.damageDelay_, "Seconds from the swing to the blow.", kDelayRange},
         {"playerRay", tuning.RCPlength,
          "Tiles to each side at which it sees a player level with it.", kReachRange},
         {"downRay", tuning.RCDlength, "Length of its feel for the ground ahead, tiles.",
          kRayRange},
         {"sideRay", tuning.RCSlength, "Length of its feel for a wall ahead, tiles.", kRayRange}},
        [](GameObject& o, const PrefabSettings& s) {
            auto& knight = o.addComponent<PatrolEnemyMovement>();
            knight.speed = s.get<float>("speed");
            knight.attackSpeed = s.get<float>("attackSpeed");
            knight.attackDistance = s.get<float>("attackDistance");
            knight.attackOffset = s.get<float>("attackOffset");
            knight.attackRange = s.get<float>("attackRange");
            knight.damageDelay_ = s.get<float>("damageDelay");
            knight.playerLayer = rules::kPlayerMask;
            knight.Ground = rules::kGroundMask;
            knight.RCPlength = s.get<float>("playerRay");
            knight.RCDlength = s.get<float>("downRay");
            knight.RCSlength = s.get<float>("sideRay");
        }};
}

} // namespace

void registerEnemyPrefabs(PrefabRegistry& prefabs, std::shared_ptr<AnimatorCache> animators) {
    SpriteLibrary& sprites = animators->sprites();
    auto parts = std::make_shared<Parts>(Parts{std::move(animators), Loot(sprites), {}});
    // The template lives inside what it reads from: a weak link, or neither would ever go.
    parts->hitParticles =
        makeTemplate("Hit particles", [weak = std::weak_ptr<Parts>(parts)](GameObject& o) {
            if (const auto shared = weak.lock()) {
                addOwnSprite(o, shared->animators->sprites(), kPropsSheet, "empty",
                             kEffectSortingOrder);
                addAnimator(o, *shared->animators, "hit_particles.json");
            }
        });

    for (const WalkerKind& kind : kWalkers) {
        addEnemy(prefabs, parts, kind.look, walker(kind.tuning));
    }
    addEnemy(prefabs, parts, kKnightLook, knight());
}

} // namespace sky
