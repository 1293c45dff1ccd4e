#pragma once

#include "enemies/projectile_script.hpp"
#include "enemies/ranged_enemy_movement.hpp"
#include "platform/animator.hpp"
#include "platform/circle_collider2d.hpp"
#include "platform/particle_system.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "rules/layers.hpp"
#include "support/enemy_scene.hpp"

#include <string>

namespace sky::test {

// A turret with projectiles of the test's own (a small trigger on a body gravity does not pull,
// on the enemy shots' layer) and bursts that only carry particles. The player is the fixed box of
// the enemy scenes: every contact burst that finds it costs a life.
class TurretSceneTest : public EnemySceneTest {
public:
    static constexpr float kSpeed = 6.0f;
    static constexpr float kLife = 10.0f;
    static constexpr float kRadius = 0.2f;
    static constexpr float kAttackRange = 1.0f;

protected:
    ProjectileScript projectileSettings;

    void SetUp() override {
        EnemySceneTest::SetUp();
        world.physics().ignoreLayerCollision(rules::kEnemyShotLayer, kEnemyLayer);
        projectileSettings.speed = kSpeed;
        projectileSettings.life = kLife;
        projectileSettings.attackRange = kAttackRange;
        projectileSettings.playerLayer = rules::kPlayerMask;
    }

    // A projectile as the turret's template builds it, with the fixture's settings.
    void buildProjectile(GameObject& o) const {
        o.setLayer(rules::kEnemyShotLayer);
        RigidbodySettings body;
        body.gravityScale = 0.0f;
        body.constraints.freezeRotation = true;
        o.addComponent<Rigidbody2D>(body);
        auto& area = o.addComponent<CircleCollider2D>();
        area.radius = kRadius;
        area.isTrigger = true;
        o.addComponent<SpriteRenderer>();
        auto& p = o.addComponent<ProjectileScript>();
        p.reverseRotation = projectileSettings.reverseRotation;
        p.speed = projectileSettings.speed;
        p.life = projectileSettings.life;
        p.attackRange = projectileSettings.attackRange;
        p.playerLayer = projectileSettings.playerLayer;
    }

    RangedEnemyMovement& addTurret(Vec2 at, float direction = 1.0f,
                                   const std::string& name = "Turret") {
        World::BuildScope build(world);
        GameObject& o = world.createObject(name);
        o.setLayer(kEnemyLayer);
        o.transform().setPosition(at);
        o.addComponent<Animator>().controller = controllerWith("Attack");
        auto& turret = o.addComponent<RangedEnemyMovement>();
        turret.direction = direction;
        turret.Projectile = makeTemplate("Bone", [this](GameObject& p) { buildProjectile(p); });
        turret.Explosion =
            makeTemplate("Burst", [](GameObject& b) { b.addComponent<ParticleSystem>(); });
        return turret;
    }

    // A lone projectile already flying, with no turret to burst through.
    ProjectileScript& addLoneProjectile(Vec2 at, float direction) {
        World::BuildScope build(world);
        GameObject& o = world.createObject("Lone bone");
        o.transform().setPosition(at);
        buildProjectile(o);
        auto& p = *o.getComponent<ProjectileScript>();
        p.direction = direction;
        return p;
    }

    // A box of the player's size on the player's layer with a health of its own.
    PlayerHealth& addStandIn(Vec2 at, const char* name = "Stand-in") {
        World::BuildScope build(world);
        GameObject& o = world.createObject(name);
        o.setLayer(kPlayerLayer);
        o.transform().setPosition(at);
        o.addComponent<BoxCollider2D>().size = kPlayerBox;
        o.addComponent<Animator>().controller = controllerWith("Dead");
        return o.addComponent<PlayerHealth>();
    }

    int livesLost(const PlayerHealth& h) const { return h.maxLives() - h.lives(); }
    int livesLost() const { return livesLost(*health); }

    static Animator& animatorOf(const RangedEnemyMovement& turret) {
        return *turret.getComponent<Animator>();
    }
    // True once per "Attack" the turret set.
    static bool takeAttack(const RangedEnemyMovement& turret) {
        Animator& anim = animatorOf(turret);
        const bool fired = anim.GetTrigger("Attack");
        if (fired) {
            anim.ResetTrigger("Attack");
        }
        return fired;
    }
};

} // namespace sky::test
