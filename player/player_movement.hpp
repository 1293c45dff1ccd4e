#pragma once

#include "platform/component.hpp"
#include "platform/physics_world.hpp"
#include "platform/routine.hpp"
#include "platform/template.hpp"

namespace sky {

class Animator;
class Collider2D;
class PlayerPotion;
class Rigidbody2D;
class SoundManager;
class SpriteRenderer;

// The player's controller, on the object tagged "Player": ground ray, running, the jump and
// the double jump with their gravity shaping, keyboard and touch input, the animator's
// movement parameters, the level's end, and the attacks: the ground and air melee strikes and
// the potion throw.
class PlayerMovement : public Component {
public:
    bool Android = false;
    float PlayerSpeed = 7.0f;
    float JumpForce = 11.0f;
    int Attack = 1;
    Vec2 ThrowForce{6.0f, 4.5f};
    float attackOffset = 0.7f;
    float attackRange = 0.6f;
    LayerMask enemyLayer = 0;
    float doubleJumpDelay = 0.2f;
    float meleeAttackDelay = 0.35f;
    TemplateRef potion;
    LayerMask dropLayer = 0;
    LayerMask ground = 0;
    float raycastLength = 0.55f;

    bool stopCommands = false;
    bool onPortal = false;

    void OnRunClick(int dir);
    void OffRunClick();
    void JumpClick();
    void MeleeAttackClick();
    void ThrowPotionClick();

    void start() override;
    void update() override;
    void onTriggerEnter(Collider2D& other) override;
    void debugShapes(DebugShapes& shapes) const override;

private:
    void FixSetup();
    void PlayerInput_PC();
    void PlayerJump();
    void AnimationManager();
    void jump(bool airJump);
    Routine jumpDelay();
    void meleeAttack();
    void PlayerMeleeAttack();
    void PlayerJumpMeleeAttack();
    void PlayerThrowPotion();
    Vec2 throwPoint() const;
    Vec2 strikePoint() const;
    Routine freezeDelay();
    Routine damageDelay();
    Routine attackDelay();
    Routine JumpMeleeAttackDelay();
    Routine ThrowPotionDelay();

    bool onGround = false;
    float direction = 0.0f;
    float lastDirection = 1.0f;
    bool doubleJump = false;
    bool readyToDoubleJump = false;
    bool readyToAttack = true;
    bool readyToThrowPotion = true;
    bool attacking = false;
    float throwPotionDelay = 0.0f;
    Rigidbody2D* rb = nullptr;
    SpriteRenderer* sprite = nullptr;
    Animator* anim = nullptr;
    PlayerPotion* playerPotion = nullptr;
    float realSpeed = 0.0f;
    float getDownTimer = 0.0f;
    SoundManager* sound = nullptr;
    // The end area stays where it is and the player runs on through it: one win per attempt.
    bool reachedEnd = false;
};

} // namespace sky
