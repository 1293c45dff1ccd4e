#pragma once

#include "enemies/flying_enemy_projectile.hpp"
#include "enemies/shooting_flying_enemy.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/box_collider2d.hpp"
#include "platform/circle_collider2d.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "player/player_movement.hpp"
#include "support/enemy_scene.hpp"

#include <cmath>
#include <limits>

namespace sky::test {

// The bee's and the bomb's settings in these scenes.
namespace bee_tuning {
inline constexpr float kSpeed = 3.0f;
inline constexpr float kMainDistance = 8.0f;
inline constexpr float kAttackDelay = 1.0f;
inline constexpr float kBombSpeed = 6.0f;
inline constexpr float kBombLife = 1.5f;
inline constexpr float kBlastRange = 0.9f;
inline constexpr float kBombRadius = 0.2f;
inline constexpr Vec2 kBeeBox{0.9f, 0.7f};
inline constexpr Vec2 kHover{0.15f, 2.5f}; // where it hovers, from the player's feet
} // namespace bee_tuning

// The bee's and the bomb's scenes: a bee built as its prefab builds it (a kinematic body whose
// box is a trigger) with settings of the cases' own, the bombs it drops, and a player who also
// carries the movement component its portal flag lives on (switched off: the cases put the
// player where they need).
class BeeSceneTest : public EnemySceneTest {
protected:
    static constexpr int kEnemyShotLayer = rules::kEnemyShotLayer;

    ShootingFlyingEnemy* bee = nullptr;
    SpriteRenderer* beeSprite = nullptr;
    Animator* beeAnim = nullptr;
    PlayerMovement* movement = nullptr;
    ClipId dropClip;
    ClipId blastClip;
    float bombSpeed = bee_tuning::kBombSpeed;
    float bombLife = bee_tuning::kBombLife;

    void SetUp() override {
        EnemySceneTest::SetUp();
        // As the level manager's start sets them: what enemies shoot passes through enemies.
        world.physics().ignoreLayerCollision(kEnemyShotLayer, kEnemyLayer);
        dropClip = clip();
        blastClip = clip();
    }

    void addPortalPlayer(Vec2 at) {
        addPlayer(at);
        World::BuildScope build(world);
        movement = &player->addComponent<PlayerMovement>();
        movement->setEnabled(false);
    }

    void addBee(Vec2 at) {
        World::BuildScope build(world);
        GameObject& o = world.createObject("Bee");
        o.setLayer(kEnemyLayer);
        o.transform().setPosition(at);
        RigidbodySettings body;
        body.type = BodyType::Kinematic;
        body.gravityScale = 0.0f;
        o.addComponent<Rigidbody2D>(body);
        auto& box = o.addComponent<BoxCollider2D>();
        box.size = bee_tuning::kBeeBox;
        box.isTrigger = true;
        beeSprite = &o.addComponent<SpriteRenderer>();
        o.addComponent<AudioSource>();
        beeAnim = &o.addComponent<Animator>();
        beeAnim->controller = controllerWith("Attack");
        bee = &o.addComponent<ShootingFlyingEnemy>();
        bee->speed = bee_tuning::kSpeed;
        bee->mainDistance = bee_tuning::kMainDistance;
        bee->attackDelay = bee_tuning::kAttackDelay;
        bee->projectile = bombTemplate();
        bee->dropSound = dropClip;
    }

    // The bomb as the prefab builds it, with the case's speed and life.
    TemplateRef bombTemplate() {
        return makeTemplate(
            "Bomb", [speed = bombSpeed, life = bombLife, blast = blastClip](GameObject& o) {
                o.setLayer(kEnemyShotLayer);
                RigidbodySettings body;
                body.type = BodyType::Kinematic;
                body.gravityScale = 0.0f;
                o.addComponent<Rigidbody2D>(body);
                auto& area = o.addComponent<CircleCollider2D>();
                area.isTrigger = true;
                area.radius = bee_tuning::kBombRadius;
                o.addComponent<AudioSource>();
                GameObject& look = o.createChild("Look");
                look.addComponent<Animator>().controller = controllerWith("Explode");
                auto& bomb = o.addComponent<FlyingEnemyProjectile>();
                bomb.speed = speed;
                bomb.life = life;
                bomb.attackRange = bee_tuning::kBlastRange;
                bomb.playerLayer = rules::kPlayerMask;
                bomb.projectile = &look;
                bomb.blastSound = blast;
            });
    }

    // A bomb spawned as the bee spawns one: its target set before its start.
    FlyingEnemyProjectile& spawnBomb(Vec2 at, Vec2 target) {
        GameObject& o = world.instantiate(*bombTemplate(), at);
        auto& bomb = *o.getComponent<FlyingEnemyProjectile>();
        bomb.targetPosition = target;
        return bomb;
    }

    std::vector<FlyingEnemyProjectile*> bombs() const {
        return world.componentsOf<FlyingEnemyProjectile>();
    }

    Vec2 beeAt() const { return bee->transform().position(); }
    std::int64_t frameNumber() const { return world.time().frameCount; }

    // The player put so that the distance the bee computes is exactly `distance`, along x.
    void putPlayerExactly(float dx) {
        const Vec2 from = beeAt();
        Vec2 at{from.x + dx, from.y};
        const float want = std::abs(dx);
        const float toward = dx > 0.0f ? 1.0f : -1.0f;
        for (int i = 0; i < 16 && (at - from).length() != want; ++i) {
            const float step = (at - from).length() < want ? toward : -toward;
            at.x = std::nextafter(at.x, step * std::numeric_limits<float>::infinity());
        }
        ASSERT_EQ((at - from).length(), want);
        player->transform().setPosition(at);
    }

    // The frames, from now, on which the bee dropped a bomb.
    std::vector<std::int64_t> dropFrames() const {
        std::vector<std::int64_t> found;
        for (const nlohmann::json& e : events("enemy_attack")) {
            found.push_back(e["frame"].get<std::int64_t>());
        }
        return found;
    }
};

} // namespace sky::test
