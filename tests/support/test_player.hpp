#pragma once

#include "platform/animator.hpp"
#include "platform/animator_controller.hpp"
#include "platform/box_collider2d.hpp"
#include "platform/game_object.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"
#include "player/player_movement.hpp"
#include "rules/layers.hpp"
#include "rules/tags.hpp"

#include <memory>

namespace sky::test {

// The parameters of the player's animator: the movement's bools and the strikes' and the
// death's triggers, on one still state.
inline std::shared_ptr<const AnimatorController> playerAnimator() {
    AnimatorController c;
    c.addBool("isJumping").addBool("isFalling").addBool("isRunning");
    for (const char* trigger :
         {"Melee attack", "Jump melee attack", "Player throw attack", "Dead"}) {
        c.addTrigger(trigger);
    }
    c.addState({"idle", {}});
    return std::make_shared<const AnimatorController>(std::move(c));
}

// The player's object before its game components: tagged, on the player layer, a body that does
// not turn, a 0.8 x 1 box standing on the object's position (the feet, where the ground ray
// starts), a sprite and the animator above. Call it inside a BuildScope.
inline GameObject& playerObject(World& world, Vec2 at = {}) {
    GameObject& o = world.createObject("Player");
    o.setTag(tags::kPlayer);
    o.setLayer(rules::kPlayerLayer);
    o.transform().setPosition(at);
    RigidbodySettings body;
    body.constraints.freezeRotation = true;
    o.addComponent<Rigidbody2D>(body);
    auto& box = o.addComponent<BoxCollider2D>();
    box.size = {0.8f, 1.0f};
    box.offset = {0.0f, 0.5f};
    o.addComponent<SpriteRenderer>();
    o.addComponent<Animator>().controller = playerAnimator();
    return o;
}

} // namespace sky::test
