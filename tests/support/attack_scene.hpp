#pragma once

#include "enemies/enemy_health.hpp"
#include "level/drop_script.hpp"
#include "level/potion_script.hpp"
#include "platform/animator.hpp"
#include "platform/box_collider2d.hpp"
#include "platform/circle_collider2d.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "player/player_movement.hpp"
#include "player/player_potion.hpp"
#include "support/play_scene.hpp"

#include <initializer_list>
#include <memory>
#include <string>

namespace sky::test {

// A play scene with a floor and the things attacks meet: enemies with real hit points, boxes
// that break, pumps that only animate, and the thrown potion's template.
class AttackSceneTest : public PlaySceneTest {
protected:
    static constexpr int kPotionLayer = rules::kThrownPotionLayer;
    static constexpr LayerMask kEnemyMask = rules::kEnemyMask;
    static constexpr LayerMask kDropMask = rules::kDropMask;
    static constexpr float kFloorLeft = -30.0f;
    static constexpr float kFloorRight = 30.0f;
    static constexpr int kEnemyHp = 10;
    static constexpr float kEnemySize = 0.6f;
    // Enemies stand on the floor.
    static constexpr float kEnemyY = 0.4f;
    static constexpr float kPotionRadius = 0.15f;
    static constexpr float kBurstRange = 1.0f;

    void SetUp() override {
        PlaySceneTest::SetUp();
        addFloor(kFloorLeft, kFloorRight);
    }

    static std::shared_ptr<const AnimatorController>
    controller(std::initializer_list<const char*> triggers,
               std::initializer_list<const char*> bools = {}) {
        AnimatorController c;
        for (const char* b : bools) {
            c.addBool(b);
        }
        for (const char* t : triggers) {
            c.addTrigger(t);
        }
        c.addState({"idle", {}});
        return std::make_shared<const AnimatorController>(std::move(c));
    }

    // An enemy of gallery kind `index` on the enemies' layer, with its health bar.
    EnemyHealth& addEnemy(Vec2 at, int index, int hp = kEnemyHp) {
        World::BuildScope build(world);
        GameObject& o = world.createObject("Enemy " + std::to_string(index));
        o.setLayer(kEnemyLayer);
        o.transform().setPosition(at);
        o.addComponent<BoxCollider2D>().size = {kEnemySize, kEnemySize};
        o.addComponent<SpriteRenderer>();
        o.addComponent<AudioSource>();
        GameObject& bar = o.createChild("Health bar");
        auto& health = o.addComponent<EnemyHealth>();
        health.index = index;
        health.Hp = hp;
        health.healthBar = &bar;
        health.hitSound = clip();
        return health;
    }

    // A box with nothing inside, on the containers' layer (or any other, for pumps).
    GameObject& addBox(Vec2 at, std::string name = "Box", int layer = kContainerLayer) {
        World::BuildScope build(world);
        GameObject& o = world.createObject(std::move(name));
        o.setLayer(layer);
        o.transform().setPosition(at);
        o.addComponent<CircleCollider2D>();
        o.addComponent<SpriteRenderer>();
        auto& drop = o.addComponent<DropScript>();
        drop.minItems = 0;
        drop.maxItems = 0;
        return o;
    }

    // A pump that would also break if anything treated it as a box.
    GameObject& addPump(Vec2 at) {
        GameObject& o = addBox(at, "Pump", kPumpLayer);
        o.setTag("Pump");
        World::BuildScope build(world);
        o.addComponent<Animator>().controller = controller({"Pump"});
        return o;
    }

    static bool broken(const GameObject& box) {
        return !box.getComponent<SpriteRenderer>()->enabled() ||
               box.getComponent<CircleCollider2D>() == nullptr;
    }

    // The flask: a small trigger under gravity that bursts within kBurstRange.
    static TemplateRef potionTemplate() {
        return makeTemplate("Potion", [](GameObject& o) {
            o.setLayer(kPotionLayer);
            o.addComponent<Rigidbody2D>();
            auto& flask = o.addComponent<CircleCollider2D>();
            flask.radius = kPotionRadius;
            flask.isTrigger = true;
            o.addComponent<Animator>().controller = controller({"Explode"});
            auto& script = o.addComponent<PotionScript>();
            script.attackRange = kBurstRange;
            script.enemyLayer = kEnemyMask;
            script.dropLayer = kDropMask;
        });
    }

    std::size_t hurts(int index) const {
        std::size_t n = 0;
        for (const nlohmann::json& e : events("enemy_hurt")) {
            n += e["index"] == index ? 1 : 0;
        }
        return n;
    }
};

} // namespace sky::test
