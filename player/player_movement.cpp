#include "player/player_movement.hpp"

#include "level/camera_script.hpp"
#include "level/game_manager.hpp"
#include "level/sound_manager.hpp"
#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/collider2d.hpp"
#include "platform/game_object.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"

#include <algorithm>

namespace sky {
namespace {

constexpr const char* kEndGameTag = "End game";

constexpr const char* kJumping = "isJumping";
constexpr const char* kFalling = "isFalling";
constexpr const char* kRunning = "isRunning";

constexpr Vec2 kDown{0.0f, -1.0f};
// Below this upward speed a grounded player has landed; the take-off frames, with the ray
// still touching the ground, stay above it.
constexpr float kLandingSpeed = 0.1f;
constexpr float kMaxFallSpeed = 13.0f;
constexpr float kFallingGravity = 2.5f;
constexpr float kRisingGravity = 3.0f;
// A jump floats at full speed this long before gravity takes hold.
constexpr float kFloatTime = 0.15f;
// Summed frame times drift; the float ends on the frame that reaches its time.
constexpr float kTimeEpsilon = 1e-4f;

} // namespace

void PlayerMovement::start() {
    rb = getComponent<Rigidbody2D>();
    sprite = getComponent<SpriteRenderer>();
    anim = getComponent<Animator>();
    realSpeed = PlayerSpeed;
    if (GameObject* sounds = world().findWithTag(SoundManager::kTag)) {
        sound = sounds->getComponent<SoundManager>();
    }
}

void PlayerMovement::update() {
    FixSetup();
    onGround = static_cast<bool>(
        world().physics().raycast(transform().position(), kDown, raycastLength, ground));
    if (!Android && !stopCommands) {
        PlayerInput_PC();
    }
    Vec2 velocity{PlayerSpeed * direction, rb->velocity().y};
    velocity.y = std::max(velocity.y, -kMaxFallSpeed);
    rb->setVelocity(velocity);
    AnimationManager();
}

void PlayerMovement::FixSetup() {
    const float verticalSpeed = rb->velocity().y;
    if (onGround && verticalSpeed < kLandingSpeed) {
        doubleJump = false;
    }
    if (direction > 0.0f) {
        lastDirection = 1.0f;
    } else if (direction < 0.0f) {
        lastDirection = -1.0f;
    }
    if (verticalSpeed < 0.0f) {
        rb->setGravityScale(kFallingGravity);
        return;
    }
    rb->setGravityScale(getDownTimer < kFloatTime - kTimeEpsilon ? 0.0f : kRisingGravity);
    getDownTimer += world().time().deltaTime;
}

void PlayerMovement::PlayerInput_PC() {
    const Input& input = world().input();
    direction = input.GetAxisRaw("Horizontal");
    const bool jumpPressed = input.GetKeyDown("space") || input.GetAxisRaw("Vertical") != 0.0f;
    if (jumpPressed && (onGround || doubleJump)) {
        PlayerJump();
    }
}

void PlayerMovement::PlayerJump() {
    if (!doubleJump) {
        jump(false);
        doubleJump = true;
        startRoutine(jumpDelay());
    } else if (readyToDoubleJump) {
        jump(true);
        doubleJump = false;
    }
}

void PlayerMovement::jump(bool airJump) {
    if (sound) {
        sound->jump();
    }
    getDownTimer = 0.0f;
    rb->setVelocity({rb->velocity().x, JumpForce});
    anim->SetBool(kJumping, true);
    anim->SetBool(kFalling, false);
    world().events().emit("jump", {{"double", airJump}});
}

Routine PlayerMovement::jumpDelay() {
    readyToDoubleJump = false;
    co_await WaitSeconds{doubleJumpDelay};
    readyToDoubleJump = true;
}

void PlayerMovement::AnimationManager() {
    if (direction > 0.0f) {
        sprite->flipX = false;
    } else if (direction < 0.0f) {
        sprite->flipX = true;
    }
    if (stopCommands) {
        return;
    }
    anim->SetBool(kRunning, direction != 0.0f);
    const float verticalSpeed = rb->velocity().y;
    if (verticalSpeed <= 0.0f && onGround) {
        anim->SetBool(kJumping, false);
        anim->SetBool(kFalling, false);
    }
    if (verticalSpeed < 0.0f && !onGround) {
        anim->SetBool(kJumping, false);
        anim->SetBool(kFalling, true);
    } else {
        anim->SetBool(kFalling, false);
    }
}

void PlayerMovement::OnRunClick(int dir) {
    if (!stopCommands) {
        direction = static_cast<float>(dir);
    }
}

void PlayerMovement::OffRunClick() {
    if (!stopCommands) {
        direction = 0.0f;
    }
}

void PlayerMovement::JumpClick() {
    if (!stopCommands && (onGround || doubleJump)) {
        PlayerJump();
    }
}

void PlayerMovement::onTriggerEnter(Collider2D& other) {
    if (reachedEnd || !other.gameObject().compareTag(kEndGameTag)) {
        return;
    }
    reachedEnd = true;
    if (GameObject* manager = world().findWithTag(GameManager::kTag)) {
        if (auto* game = manager->getComponent<GameManager>()) {
            game->Win();
        }
    }
    stopCommands = true;
    anim->SetBool(kJumping, false);
    anim->SetBool(kFalling, false);
    anim->SetBool(kRunning, true);
    direction = 1.0f;
    if (Camera* camera = Camera::main(world())) {
        if (auto* follow = camera->getComponent<CameraScript>()) {
            follow->follow = false;
        }
    }
}

} // namespace sky
