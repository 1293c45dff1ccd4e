#include "scenes/enemy_prefabs.hpp"

#include "enemies/enemy_health.hpp"
#include "enemies/enemy_movement.hpp"
#include "enemies/flying_enemy_projectile.hpp"
#include "enemies/follow_on_platform.hpp"
#include "enemies/patrol_enemy_movement.hpp"
#include "enemies/patrol_follower_movement.hpp"
#include "enemies/projectile_script.hpp"
#include "enemies/ranged_enemy_movement.hpp"
#include "enemies/shooting_flying_enemy.hpp"
#include "enemies/stand_patrol_enemy_movement.hpp"
#include "level/drop_script.hpp"
#include "platform/audio_source.hpp"
#include "platform/box_collider2d.hpp"
#include "platform/circle_collider2d.hpp"
#include "platform/game_object.hpp"
#include "platform/particle_system.hpp"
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
         [parts, look, configure = std::move(behaviour.configure)](
             GameObject& o, const PrefabSettings& s) { buildEnemy(o, look, configure, s, *parts); },
         {},
         itemsInOrder});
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
// strikes sooner; the purple slime of the later levels is quicker and tougher still. Each strike
// reaches a little past the end of its player ray (attackOffset + attackRange > playerRay), and
// back to its own front, so a player it stands still for is never out of its reach.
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
    WalkerKind{{.prefab = "PurpleSlime",
                .what = "A quick, tough slime of the later levels that bounds along and slams "
                        "whoever stands level with it.",
                .animator = "purple_slime.json",
                .firstFrame = "purple_slime_walk_0",
                .hitCue = "purple_slime_hit",
                .index = 9,
                .size = {0.9f, 0.8f},
                .hp = 5,
                .sheet = "sprites/purple_slime"},
               {.speed = 3.2f,
                .attackOffset = 0.9f,
                .attackRange = 0.6f,
                .attackDelay = 0.8f,
                .strikeDelay = 0.15f,
                .playerRay = 1.4f,
                .downRay = 0.75f,
                .sideRay = 0.65f}},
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

// ---------------------------------------------------------------- the spear guard
// (StandPatrolEnemyMovement)

// It holds its post: only gravity moves it, so a player running into it cannot shove it off.
constexpr RigidbodyConstraints kHeldAtItsPost{.freezePositionX = true, .freezeRotation = true};

constexpr SettingRange kReachRange{0.0, 6.0};
constexpr SettingRange kDelayRange{0.0, 5.0};
constexpr SettingRange kOffsetRange{-2.0, 2.0};

struct StandTuning {
    float distance;
    float attackDelay;
    float attackRange;
    float attackOffset;
    float strikeDelay;
    float below;
};

// Its thrust reaches from its own front (attackOffset - attackRange is half its width) past the
// near side of a player at its reach, low enough to find one standing on its ground, so a strike
// it starts at a player who stands still always lands. The spear is held back for a long,
// readable moment before the lunge, and the next comes about a second later.
constexpr StandTuning kSpearGuardTuning{.distance = 1.6f,
                                        .attackDelay = 1.3f,
                                        .attackRange = 0.6f,
                                        .attackOffset = 0.9f,
                                        .strikeDelay = 0.35f,
                                        .below = 0.15f};

const EnemyLook kSpearGuardLook{.prefab = "SpearGuard",
                                .what = "A guard who never leaves its post: it turns to face "
                                        "the player and thrusts its spear low at whoever comes "
                                        "within its reach.",
                                .animator = "spear_guard.json",
                                .firstFrame = "spear_guard_idle_0",
                                .hitCue = "spear_guard_hit",
                                .index = 4,
                                .size = {0.6f, 1.15f},
                                .hp = 3,
                                .sheet = "sprites/spear_guard"};

Behaviour standGuard(const StandTuning& tuning) {
    return {
        {{"distance", tuning.distance,
          "Reach: a thrust starts when the player is at most this far, in tiles.", kReachRange},
         {"attackDelay", tuning.attackDelay,
          "Cycle: after a thrust lands it waits this long less 0.55 s to thrust again.",
          kDelayRange},
         {"attackRange", tuning.attackRange, "Radius of the thrust's circle, in tiles.",
          kReachRange},
         {"attackOffset", tuning.attackOffset,
          "How far in front of the guard the thrust's circle lies, in tiles.", kReachRange},
         {"damageDelay", tuning.strikeDelay,
          "Seconds from the start of the thrust to the moment it lands.", kDelayRange},
         {"yOffset", tuning.below,
          "How far below the guard's middle the thrust's circle lies, in tiles.", kOffsetRange}},
        [](GameObject& o, const PrefabSettings& s) {
            o.getComponent<Rigidbody2D>()->setConstraints(kHeldAtItsPost);
            auto& guard = o.addComponent<StandPatrolEnemyMovement>();
            guard.distance = s.get<float>("distance");
            guard.attackDelay = s.get<float>("attackDelay");
            guard.attackRange = s.get<float>("attackRange");
            guard.attackOffset = s.get<float>("attackOffset");
            guard.damageDelay = s.get<float>("damageDelay");
            guard.yOffset = s.get<float>("yOffset");
            guard.playerLayer = rules::kPlayerMask;
        }};
}

// ---------------------------------------------------------------- the frog
// (PatrolFollowerMovement)

// It hops two tiles high (JumpForce 7 rises about 2.5 at the world's gravity) and strikes with
// its tongue: from its middle to a little past the distance it stops at, so a player it stands
// for is never out of its reach.
constexpr EnemyLook kFrogLook{.prefab = "Frog",
                              .what = "A hopping patroller that follows whoever comes near and "
                                      "lashes out with its tongue.",
                              .animator = "frog.json",
                              .firstFrame = "frog_idle_0",
                              .hitCue = "frog_hit",
                              .index = 3,
                              .size = {0.8f, 0.7f},
                              .hp = 3,
                              .sheet = "sprites/frog"};
constexpr SettingRange kJumpRange{0.0, 15.0};
constexpr SettingRange kStrikeDelayRange{0.0, 2.0};
constexpr SettingRange kCooldownRange{0.0, 5.0};
constexpr SettingRange kTongueRange{0.0, 3.0};
constexpr SettingRange kDownRayRange{0.1, 3.0};

Behaviour frog() {
    const PatrolFollowerMovement defaults;
    return {
        {{"speed", defaults.speed, "Running speed, tiles per second.", kSpeedRange},
         {"jumpForce", defaults.JumpForce,
          "Upward speed of a hop over a low obstacle, tiles per second.", kJumpRange},
         {"attackSpeed", defaults.attackSpeed, "Seconds from the start of an attack to its strike.",
          kStrikeDelayRange},
         {"attackOffset", defaults.attackOffset,
          "How far ahead of its middle the strike lands, tiles.", kTongueRange},
         {"attackRange", defaults.attackRange, "Radius of the strike, tiles.", kTongueRange},
         {"attackDelay", defaults.attackDelay,
          "Seconds after a strike before the next attack may start.", kCooldownRange},
         {"downRaycast", defaults.downRaycast,
          "How far below its middle it feels for the ground it stands on, tiles.", kDownRayRange}},
        [](GameObject& o, const PrefabSettings& s) {
            auto& frog = o.addComponent<PatrolFollowerMovement>();
            frog.speed = s.get<float>("speed");
            frog.JumpForce = s.get<float>("jumpForce");
            frog.attackSpeed = s.get<float>("attackSpeed");
            frog.attackOffset = s.get<float>("attackOffset");
            frog.attackRange = s.get<float>("attackRange");
            frog.attackDelay = s.get<float>("attackDelay");
            frog.downRaycast = s.get<float>("downRaycast");
            frog.playerLayer = rules::kPlayerMask;
            frog.groundLayer = rules::kGroundMask;
        }};
}

// ---------------------------------------------------------------- crawler (FollowOnPlatform)

// The crawler guards its ledge: it runs at a player level with it and stops short of the edge.
// It stops far enough off that a player pressing against it stays inside its strike, sees only
// a little farther than it strikes, and its circle reaches a player anywhere nearer than its
// attack distance, so whatever it starts at a player standing still lands.
constexpr EnemyLook kCrawlerLook{.prefab = "Crawler",
                                 .what = "A spiked crawler that runs at whoever comes level with "
                                         "it on its ledge, and never walks off it.",
                                 .animator = "crawler.json",
                                 .firstFrame = "crawler_idle_0",
                                 .hitCue = "crawler_hit",
                                 .index = 5,
                                 .size = {1.1f, 0.6f},
                                 .hp = 3,
                                 .sheet = "sprites/crawler"};

constexpr SettingRange kCrawlerSpeedRange{0.0, 20.0};
constexpr SettingRange kCrawlerDistanceRange{0.0, 10.0};
constexpr SettingRange kCrawlerDelayRange{0.0, 5.0};
constexpr SettingRange kCrawlerRangeRange{0.05, 5.0};
constexpr SettingRange kCrawlerRayRange{0.0, 20.0};

Behaviour crawler() {
    const FollowOnPlatform tuned;
    return {{{"speed", tuned.speed, "Running speed, tiles per second.", kCrawlerSpeedRange},
             {"attackDistance", tuned.attackDistance,
              "An attack starts when the player is nearer than this, in any direction.",
              kCrawlerDistanceRange},
             {"minDistance", tuned.minDistance,
              "It stops running when the player is this near or nearer.", kCrawlerDistanceRange},
             {"attackSpeed", tuned.attackSpeed, "Seconds from the start of an attack to its swing.",
              kCrawlerDelayRange},
             {"damageDelay", tuned.damageDelay, "Seconds from the swing to the blow.",
              kCrawlerDelayRange},
             {"attackRange", tuned.attackRange, "Radius of the blow.", kCrawlerRangeRange},
             {"attackOffset", tuned.attackOffset, "How far in front of its middle the blow lands.",
              kCrawlerDistanceRange},
             {"PlayerRaycastLength", tuned.PlayerRaycastLength,
              "How far to each side it sees a player level with it.", kCrawlerRayRange},
             {"GroundRaycastLength", tuned.GroundRaycastLength,
              "How far down it looks for ground, a tile ahead of itself.", kCrawlerRayRange}},
            [](GameObject& o, const PrefabSettings& s) {
                auto& crawler = o.addComponent<FollowOnPlatform>();
                crawler.speed = s.get<float>("speed");
                crawler.attackDistance = s.get<float>("attackDistance");
                crawler.minDistance = s.get<float>("minDistance");
                crawler.attackSpeed = s.get<float>("attackSpeed");
                crawler.damageDelay = s.get<float>("damageDelay");
                crawler.attackRange = s.get<float>("attackRange");
                crawler.attackOffset = s.get<float>("attackOffset");
                crawler.playerLayer = rules::kPlayerMask;
                crawler.groundLayer = rules::kGroundMask;
                crawler.PlayerRaycastLength = s.get<float>("PlayerRaycastLength");
                crawler.GroundRaycastLength = s.get<float>("GroundRaycastLength");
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

constexpr SettingRange kKnightReach{0.0, 10.0};
constexpr SettingRange kRayRange{0.05, 10.0};

Behaviour knight() {
    const PatrolEnemyMovement tuning;
    return {
        {{"speed", tuning.speed, "Walking speed, tiles per second.", kSpeedRange},
         {"attackSpeed", tuning.attackSpeed, "Seconds from the start of an attack to the swing.",
          kDelayRange},
         {"attackDistance", tuning.attackDistance,
          "Tiles from the player, or fewer, at which it stops to attack.", kKnightReach},
         {"attackOffset", tuning.attackOffset, "Tiles ahead of it the blow is centred.",
          kKnightReach},
         {"attackRange", tuning.attackRange, "Radius of the blow, tiles.", kRayRange},
         {"damageDelay", tuning.damageDelay_, "Seconds from the swing to the blow.", kDelayRange},
         {"playerRay", tuning.RCPlength,
          "Tiles to each side at which it sees a player level with it.", kKnightReach},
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

// ---------------------------------------------------------------- the bee (ShootingFlyingEnemy)

// It hovers over the player and drops a bomb at the player's feet. Flying slower than the player
// runs, a player who keeps moving leaves each bomb to burst behind; one who stands still is hit
// about every second and a half. Its body moves only as it flies itself (a kinematic body, no
// gravity, nothing shoves it) and its box is a trigger, so it flies through walls and through a
// jumping player, who cannot stand on it, while strikes still find it on the enemies' layer.
constexpr EnemyLook kBeeLook{.prefab = "Bee",
                             .what = "A bee that hovers over whoever comes near and drops "
                                     "bombs on them.",
                             .animator = "bee.json",
                             .firstFrame = "bee_fly_0",
                             .hitCue = "bee_hit",
                             .index = 7,
                             .size = {0.9f, 0.7f},
                             .hp = 2,
                             .sheet = "sprites/bee"};

constexpr SettingRange kBeeSpeedRange{0.0, 20.0};
constexpr SettingRange kBeeSightRange{0.0, 25.0};
constexpr SettingRange kBeeDelayRange{0.1, 10.0};
// Faster than this a bomb could step past a player's box within one frame.
constexpr SettingRange kBombSpeedRange{0.5, 30.0};
constexpr SettingRange kBombLifeRange{0.05, 10.0};
constexpr SettingRange kBlastRange{0.05, 5.0};
constexpr float kBombRadius = 0.2f;
constexpr const char* kBombFirstFrame = "bee_bomb_fly_0";

// The bomb passes through every enemy (what enemies shoot does), its own bee first of all: it
// starts inside it. It bursts on the ground, the player, containers and any other trigger.
TemplateRef beeBomb(const std::shared_ptr<AnimatorCache>& animators, const PrefabSettings& s) {
    return makeTemplate("Bee bomb", [animators, speed = s.get<float>("bombSpeed"),
                                     life = s.get<float>("bombLife"),
                                     range = s.get<float>("bombRange")](GameObject& o) {
        o.setLayer(rules::kEnemyShotLayer);
        RigidbodySettings body;
        body.type = BodyType::Kinematic;
        body.gravityScale = 0.0f;
        o.addComponent<Rigidbody2D>(body);
        auto& area = o.addComponent<CircleCollider2D>();
        area.isTrigger = true;
        area.radius = kBombRadius;
        o.addComponent<AudioSource>();
        GameObject& look = o.createChild("Bomb");
        addOwnSprite(look, animators->sprites(), kBeeLook.sheet, kBombFirstFrame,
                     kEffectSortingOrder);
        addAnimator(look, *animators, "bee_bomb.json");
        auto& bomb = o.addComponent<FlyingEnemyProjectile>();
        bomb.speed = speed;
        bomb.life = life;
        bomb.attackRange = range;
        bomb.projectile = &look;
        bomb.playerLayer = rules::kPlayerMask;
        bomb.blastSound = scenes::soundClip(o.world(), "bee_blast");
    });
}

Behaviour bee(std::shared_ptr<AnimatorCache> animators) {
    const ShootingFlyingEnemy tuned;
    const FlyingEnemyProjectile bomb;
    return {
        {{"speed", tuned.speed, "Flying speed, tiles per second.", kBeeSpeedRange},
         {"mainDistance", tuned.mainDistance,
          "It notices a player nearer than this, in tiles, and follows from then on.",
          kBeeSightRange},
         {"attackDelay", tuned.attackDelay,
          "Seconds between two bombs, and from the level's start to the first.", kBeeDelayRange},
         {"bombSpeed", bomb.speed, "The bomb's speed, tiles per second.", kBombSpeedRange},
         {"bombLife", bomb.life, "Seconds a bomb flies before it bursts by itself.",
          kBombLifeRange},
         {"bombRange", bomb.attackRange, "Radius of a bomb's blast, tiles.", kBlastRange}},
        [animators = std::move(animators)](GameObject& o, const PrefabSettings& s) {
            auto* body = o.getComponent<Rigidbody2D>();
            body->setBodyType(BodyType::Kinematic);
            body->setGravityScale(0.0f);
            o.getComponent<BoxCollider2D>()->isTrigger = true;
            auto& flyer = o.addComponent<ShootingFlyingEnemy>();
            flyer.speed = s.get<float>("speed");
            flyer.mainDistance = s.get<float>("mainDistance");
            flyer.attackDelay = s.get<float>("attackDelay");
            flyer.projectile = beeBomb(animators, s);
            flyer.dropSound = scenes::soundClip(o.world(), "bee_drop");
        }};
}

// ---------------------------------------------------------------- horned goblin
// (RangedEnemyMovement and its ProjectileScript)

// It holds its post and shoots bones along a fixed line. A bone is a small trigger on the enemy
// shots' layer, on a body of its own that gravity does not pull, so it flies level through the
// enemies and bursts on the ground, a wall or the player.
constexpr EnemyLook kHornedGoblinLook{.prefab = "HornedGoblin",
                                      .what = "A horned goblin at its post that hurls bones along "
                                              "one line while the player is near.",
                                      .animator = "horned_goblin.json",
                                      .firstFrame = "horned_goblin_idle_0",
                                      .hitCue = "horned_goblin_hit",
                                      .index = 8,
                                      .size = {0.7f, 1.1f},
                                      .hp = 3,
                                      .sheet = "sprites/horned_goblin"};

constexpr float kBoneRadius = 0.2f;
// A bone moves at most this far between two physics steps, less than the thinnest thing it must
// stop at (the player's 0.6-wide box) plus its own width: no step can carry it past one, so it
// never tunnels through a one-tile wall or the player.
constexpr float kFastestBone = 40.0f;
constexpr SettingRange kBoneSpeedRange{0.0, kFastestBone};
constexpr SettingRange kDirectionRange{-1.0, 1.0};
constexpr SettingRange kBoneLifeRange{0.0, 20.0};
constexpr SettingRange kBoneBurstRange{0.0, 3.0};
constexpr SettingRange kTurretDelayRange{0.0, 10.0};
// The bones are drawn facing right, as every frame is.
constexpr bool kBoneFramesFaceLeft = false;

// The burst: a few sparks and its flash frames, still until the turret plays it.
constexpr int kBurstSparks = 10;
constexpr float kSparkSpeedMin = 1.5f;
constexpr float kSparkSpeedMax = 3.5f;
constexpr float kSparkLifeMin = 0.2f;
constexpr float kSparkLifeMax = 0.45f;
constexpr float kSparkSize = 0.15f;
constexpr Vec2 kSparkGravity{0.0f, -6.0f};
constexpr Color kSparkStart{1.0f, 0.95f, 0.75f, 1.0f};
constexpr Color kSparkEnd{0.9f, 0.45f, 0.2f, 0.0f};

struct BoneTuning {
    float speed;
    float life;
    float attackRange;
};

TemplateRef boneTemplate(const std::shared_ptr<Parts>& parts, BoneTuning tuning) {
    return makeTemplate("HornedGoblin bone", [parts, tuning](GameObject& o) {
        o.setLayer(rules::kEnemyShotLayer);
        RigidbodySettings body;
        body.gravityScale = 0.0f;
        body.constraints.freezeRotation = true;
        o.addComponent<Rigidbody2D>(body);
        auto& area = o.addComponent<CircleCollider2D>();
        area.radius = kBoneRadius;
        area.isTrigger = true;
        addOwnSprite(o, parts->animators->sprites(), kHornedGoblinLook.sheet, "bone_0",
                     kEffectSortingOrder);
        addAnimator(o, *parts->animators, "horned_goblin_bone.json");
        o.addComponent<AudioSource>();
        auto& bone = o.addComponent<ProjectileScript>();
        bone.reverseRotation = kBoneFramesFaceLeft;
        bone.speed = tuning.speed;
        bone.life = tuning.life;
        bone.attackRange = tuning.attackRange;
        bone.playerLayer = rules::kPlayerMask;
    });
}

TemplateRef boneBurstTemplate(const std::shared_ptr<Parts>& parts) {
    return makeTemplate("HornedGoblin bone burst", [parts](GameObject& o) {
        addOwnSprite(o, parts->animators->sprites(), kPropsSheet, "empty", kEffectSortingOrder);
        addAnimator(o, *parts->animators, "horned_goblin_burst.json");
        auto& sparks = o.addComponent<ParticleSystem>();
        sparks.burstCount = kBurstSparks;
        sparks.startSpeedMin = kSparkSpeedMin;
        sparks.startSpeedMax = kSparkSpeedMax;
        sparks.lifetimeMin = kSparkLifeMin;
        sparks.lifetimeMax = kSparkLifeMax;
        sparks.startSize = kSparkSize;
        sparks.gravity = kSparkGravity;
        sparks.startColor = kSparkStart;
        sparks.endColor = kSparkEnd;
        sparks.sortingOrder = kEffectSortingOrder;
        sparks.playOnAwake = false;
        o.addComponent<AudioSource>();
    });
}

Behaviour hornedGoblin(const std::shared_ptr<Parts>& parts) {
    const RangedEnemyMovement tuned;
    const ProjectileScript bone;
    return {
        {{"direction", tuned.direction, "The line its bones fly along: 1 right, -1 left.",
          kDirectionRange},
         {"attackDelay", tuned.attackDelay,
          "Seconds between two throws, counted while the player is within 30 tiles.",
          kTurretDelayRange},
         {"projectileDelay", tuned.projectileDelay,
          "Seconds from the start of a throw to the bone leaving its hand.", kTurretDelayRange},
         {"projectileSpeed", bone.speed, "The bone's speed, tiles per second.", kBoneSpeedRange},
         {"projectileLife", bone.life, "Seconds a bone flies before it bursts on its own.",
          kBoneLifeRange},
         {"projectileRange", bone.attackRange,
          "Radius round a bone's burst on a contact in which the player is hurt, tiles.",
          kBoneBurstRange}},
        [parts](GameObject& o, const PrefabSettings& s) {
            o.getComponent<Rigidbody2D>()->setConstraints(kHeldAtItsPost);
            auto& turret = o.addComponent<RangedEnemyMovement>();
            turret.direction = s.get<float>("direction");
            turret.attackDelay = s.get<float>("attackDelay");
            turret.projectileDelay = s.get<float>("projectileDelay");
            turret.Projectile = boneTemplate(parts, {s.get<float>("projectileSpeed"),
                                                     s.get<float>("projectileLife"),
                                                     s.get<float>("projectileRange")});
            turret.Explosion = boneBurstTemplate(parts);
            turret.shotSound = scenes::soundClip(o.world(), "horned_goblin_shot");
            turret.burstSound = scenes::soundClip(o.world(), "horned_goblin_burst");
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
    // In the order of their cards, as the docs table lists them.
    addEnemy(prefabs, parts, kKnightLook, knight());
    addEnemy(prefabs, parts, kFrogLook, frog());
    addEnemy(prefabs, parts, kSpearGuardLook, standGuard(kSpearGuardTuning));
    addEnemy(prefabs, parts, kCrawlerLook, crawler());
    addEnemy(prefabs, parts, kBeeLook, bee(parts->animators));
    addEnemy(prefabs, parts, kHornedGoblinLook, hornedGoblin(parts));
}

} // namespace sky
