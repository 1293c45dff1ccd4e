#pragma once

#include "platform/component.hpp"
#include "platform/physics_world.hpp"
#include "platform/routine.hpp"

namespace sky {

class Animator;
class Collider2D;
class Rigidbody2D;
class SoundManager;
class SpriteRenderer;

// The player's controller, on the object tagged "Player": ground ray, running, the jump and
// the double jump with their gravity shaping, keyboard and touch input, the animator's
// movement parameters, and the level's end.
class PlayerMovement : public Component {
public:
    static constexpr const char* kTag = "Player";

    bool Android = false;
    float PlayerSpeed = 7.0f;
    float JumpForce = 11.0f;
    float doubleJumpDelay = 0.2f;
    LayerMask ground = 0;
    float raycastLength = 0.55f;

    bool stopCommands = false;
    bool onPortal = false;

    void OnRunClick(int dir);
    void OffRunClick();
    void JumpClick();

    void start() override;
    void update() override;
    void onTriggerEnter(Collider2D& other) override;

private:
    void FixSetup();
    void PlayerInput_PC();
    void PlayerJump();
    void AnimationManager();
    void jump(bool airJump);
    Routine jumpDelay();

    bool onGround = false;
    float direction = 0.0f;
    float lastDirection = 1.0f;
    bool doubleJump = false;
    bool readyToDoubleJump = false;
    Rigidbody2D* rb = nullptr;
    SpriteRenderer* sprite = nullptr;
    Animator* anim = nullptr;
    float realSpeed = 0.0f;
    float getDownTimer = 0.0f;
    SoundManager* sound = nullptr;
    // The end area stays where it is and the player runs on through it: one win per attempt.
    bool reachedEnd = false;
};

} // namespace sky
