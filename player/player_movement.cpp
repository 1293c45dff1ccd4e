/*
 * Drives the player from keyboard or touch and turns strikes and throws into effects on nearby
 * objects. In each frame update() shapes gravity, casts the ground ray, reads the keyboard unless
 * touch is in use or commands are stopped, writes the velocity and picks poses from the result.
 * The click methods feed the same direction, jump and attack paths. Attacks start routines that
 * land the blow and later give back the speed, readiness and pose flags taken. start() has to come
 * first, as it fetches the components used here.
 */
#include "player/player_movement.hpp"

#include "enemies/enemy_health.hpp"
#include "level/camera_script.hpp"
#include "level/drop_script.hpp"
#include "level/game_manager.hpp"
#include "level/sound_manager.hpp"
#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/collider2d.hpp"
#include "platform/debug_shapes.hpp"
#include "platform/game_object.hpp"
#include "platform/preferences.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"
#include "player/player_potion.hpp"
#include "progress/progress_keys.hpp"
#include "progress/saved_facts.hpp"
#include "rules/tags.hpp"

#include <algorithm>

namespace sky {
namespace {

constexpr const char* kJumping = "isJumping";
constexpr const char* kFalling = "isFalling";
constexpr const char* kRunning = "isRunning";
constexpr const char* kMeleeAttack = "Melee attack";
constexpr const char* kJumpMeleeAttack = "Jump melee attack";
constexpr const char* kThrowAttack = "Player throw attack";

constexpr const char* kPumpTrigger = "Pump";

// The card that throws potions further.
constexpr int kFarThrowCard = 10;
constexpr float kFarThrowBonus = 3.5f;
// A ground strike roots the player this long; the blow lands a little after the swing starts.
constexpr float kFreezeTime = 0.2f;
constexpr float kStrikeDelay = 0.1f;
// The air strike's swing outlasts the ground one.
constexpr float kAirStrikeExtraCoolDown = 0.25f;
// The throw's pose holds the jump and fall poses back this long.
constexpr float kThrowPoseTime = 0.2f;

constexpr Vec2 kDown{0.0f, -1.0f};
// The strike circle in the `--debug-draw` overlay: the player's own colour, apart from the
// enemies'.
constexpr Color kStrikeColour{0.3f, 1.0f, 0.4f, 1.0f};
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

// The body, sprite and animator are required and used untested; the potion stock and sounds may be
// absent, and their uses check for null.
void PlayerMovement::start() {
    rb = getComponent<Rigidbody2D>();
    sprite = getComponent<SpriteRenderer>();
    anim = getComponent<Animator>();
    playerPotion = getComponent<PlayerPotion>();
    // A ground strike sets PlayerSpeed to 0, so the speed to restore is kept apart. A later change
    // to PlayerSpeed lasts only until the next freezeDelay() ends.
    realSpeed = PlayerSpeed;
    throwPotionDelay = world().prefs().GetFloat(progress::kThrowPotionRate);
    if (progress::cardOwned(world().prefs(), kFarThrowCard)) {
        // Added to the field itself: the default 6 becomes 9.5, and a second start() would add the
        // bonus again.
        ThrowForce.x += kFarThrowBonus;
    }
    sound = world().findComponentWithTag<SoundManager>(tags::kPlayerSounds);
}

void PlayerMovement::update() {
    // Comes before the ray, so it works with the onGround of the previous frame.
    FixSetup();
    onGround = static_cast<bool>(
        world().physics().raycast(transform().position(), kDown, raycastLength, ground));
    if (!Android && !stopCommands) {
        PlayerInput_PC();
    }
    // Horizontal speed is overwritten every frame, so a zero PlayerSpeed roots the player. Only
    // falling is capped: -20 becomes -13, while a rise of 11 passes unchanged.
    Vec2 velocity{PlayerSpeed * direction, rb->velocity().y};
    velocity.y = std::max(velocity.y, -kMaxFallSpeed);
    rb->setVelocity(velocity);
    AnimationManager();
}

void PlayerMovement::FixSetup() {
    const float verticalSpeed = rb->velocity().y;
    // doubleJump means the first jump is made and the second unspent. Without the speed test, the
    // take-off frames would clear it and the second jump would be lost.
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
    // At 60 frames a second the timer runs 0, 1/60 and on: nine frames, up to 8/60, have no
    // gravity, and the tenth, at 0.15, gets 3.0. Without the epsilon a sum just under 0.15 would
    // float one frame more.
    rb->setGravityScale(getDownTimer < kFloatTime - kTimeEpsilon ? 0.0f : kRisingGravity);
    getDownTimer += world().time().deltaTime;
}

void PlayerMovement::PlayerInput_PC() {
    const Input& input = world().input();
    direction = input.GetAxisRaw("Horizontal");
    // Space counts only on the frame it goes down, but the vertical axis counts while held, either
    // way. Held through a jump, it fires the second as soon as readyToDoubleJump allows.
    const bool jumpPressed = input.GetKeyDown("space") || input.GetAxisRaw("Vertical") != 0.0f;
    if (jumpPressed && (onGround || doubleJump)) {
        PlayerJump();
    }
    if (input.GetButtonUp("Fire1") && readyToAttack) {
        meleeAttack();
    }
    if (input.GetButtonUp("Fire2") && readyToThrowPotion) {
        PlayerThrowPotion();
    }
}

void PlayerMovement::PlayerJump() {
    // Callers require onGround or doubleJump, so this branch is a jump off the ground, and walking
    // off a ledge gives none. A second press before doubleJumpDelay has passed is dropped, not
    // queued.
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
    // Restarting the timer gives an air jump its own float; setting the vertical speed, not adding
    // to it, gives the full JumpForce even out of a fall.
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
    // With commands stopped the sprite still turns, but the parameters stay as they were, which
    // keeps the running pose onTriggerEnter() sets.
    if (stopCommands) {
        return;
    }
    anim->SetBool(kRunning, direction != 0.0f);
    const float verticalSpeed = rb->velocity().y;
    if (verticalSpeed <= 0.0f && onGround && !attacking) {
        anim->SetBool(kJumping, false);
        anim->SetBool(kFalling, false);
    }
    // While attacking is set the else branch holds isFalling off, so the attack's pose is not
    // replaced in mid-air.
    if (verticalSpeed < 0.0f && !attacking && !onGround) {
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
    // A release is ignored too, so a finger lifted at the level's end cannot stop the run through
    // it.
    if (!stopCommands) {
        direction = 0.0f;
    }
}

void PlayerMovement::JumpClick() {
    if (!stopCommands && (onGround || doubleJump)) {
        PlayerJump();
    }
}

void PlayerMovement::MeleeAttackClick() {
    if (!stopCommands && readyToAttack) {
        meleeAttack();
    }
}

void PlayerMovement::ThrowPotionClick() {
    if (!stopCommands && readyToThrowPotion) {
        PlayerThrowPotion();
    }
}

void PlayerMovement::meleeAttack() {
    if (onGround) {
        PlayerMeleeAttack();
    } else {
        PlayerJumpMeleeAttack();
    }
}

void PlayerMovement::PlayerMeleeAttack() {
    anim->SetTrigger(kMeleeAttack);
    if (sound) {
        sound->attack();
    }
    PlayerSpeed = 0.0f;
    // The three waits run side by side. By default the blow lands at 0.1 s, movement returns at
    // 0.2 s and the next strike is allowed at 0.35 s, so the blow falls while the player is
    // rooted.
    startRoutine(freezeDelay());
    startRoutine(damageDelay());
    startRoutine(attackDelay());
}

// Leaves PlayerSpeed alone, so the player can still steer. Both flags last the whole cool-down,
// 0.35 + 0.25 = 0.6 s by default, even if the player lands sooner.
void PlayerMovement::PlayerJumpMeleeAttack() {
    readyToAttack = false;
    attacking = true;
    anim->SetBool(kFalling, false);
    anim->SetBool(kJumping, false);
    anim->SetTrigger(kJumpMeleeAttack);
    if (sound) {
        sound->attack();
    }
    startRoutine(damageDelay());
    startRoutine(JumpMeleeAttackDelay());
}

void PlayerMovement::PlayerThrowPotion() {
    // Checked before anything is spent or played, so a throw with no stock or no template starts
    // no cool-down.
    if (!playerPotion || playerPotion->totalPotion < 1 || !potion) {
        return;
    }
    if (sound) {
        sound->throwPotion();
    }
    playerPotion->UsePotion();
    attacking = true;
    anim->SetBool(kFalling, false);
    anim->SetBool(kJumping, false);
    anim->SetTrigger(kThrowAttack);
    GameObject& thrown = world().instantiate(*potion, throwPoint());
    if (auto* body = thrown.getComponent<Rigidbody2D>()) {
        body->addForce({ThrowForce.x * lastDirection, ThrowForce.y}, ForceMode::Impulse);
    }
    world().events().emit("potion_thrown");
    startRoutine(ThrowPotionDelay());
}

// The object stands at the feet: a flask let go there would burst on the ground at once.
Vec2 PlayerMovement::throwPoint() const {
    if (const auto* body = getComponent<Collider2D>(); body && body->shapeId() != 0) {
        const Rect box = body->bounds();
        return {box.x + box.w / 2.0f, box.y + box.h / 2.0f};
    }
    return transform().position();
}

Vec2 PlayerMovement::strikePoint() const {
    // With the default offset and range the circle covers 0.1 to 1.3 ahead of the position, on the
    // side last faced.
    return transform().position() + Vec2{attackOffset * lastDirection, 0.0f};
}

void PlayerMovement::debugShapes(DebugShapes& shapes) const {
    shapes.circle(strikePoint(), attackRange, kStrikeColour);
}

Routine PlayerMovement::freezeDelay() {
    co_await WaitSeconds{kFreezeTime};
    PlayerSpeed = realSpeed;
}

Routine PlayerMovement::damageDelay() {
    co_await WaitSeconds{kStrikeDelay};
    // Taken after the wait, so the circle follows where the player stands and faces when the blow
    // lands, not where the swing began.
    const Vec2 at = strikePoint();
    PhysicsScene& physics = world().physics();
    for (Collider2D* hit : physics.overlapCircleAll(at, attackRange, enemyLayer)) {
        if (auto* enemy = hit->gameObject().getComponent<EnemyHealth>()) {
            enemy->Damage(Attack);
        }
    }
    for (Collider2D* hit : physics.overlapCircleAll(at, attackRange, dropLayer)) {
        GameObject& struck = hit->gameObject();
        // The tag decides first: a pump only gets its trigger, even if it also carries a
        // DropScript.
        if (struck.compareTag(tags::kPump)) {
            if (auto* pump = struck.getComponent<Animator>()) {
                pump->SetTrigger(kPumpTrigger);
            }
        } else if (auto* container = struck.getComponent<DropScript>()) {
            container->Drop();
        }
    }
}

Routine PlayerMovement::attackDelay() {
    readyToAttack = false;
    co_await WaitSeconds{meleeAttackDelay};
    readyToAttack = true;
}

Routine PlayerMovement::JumpMeleeAttackDelay() {
    co_await WaitSeconds{meleeAttackDelay + kAirStrikeExtraCoolDown};
    readyToAttack = true;
    attacking = false;
}

Routine PlayerMovement::ThrowPotionDelay() {
    readyToThrowPotion = false;
    co_await WaitSeconds{kThrowPoseTime};
    attacking = false;
    // The pose time is taken off so that the whole cool-down equals the saved rate: 0.6 waits 0.2
    // and then 0.4 seconds.
    co_await WaitSeconds{throwPotionDelay - kThrowPoseTime};
    readyToThrowPotion = true;
}

void PlayerMovement::onTriggerEnter(Collider2D& other) {
    if (reachedEnd || !other.gameObject().compareTag(tags::kEndGame)) {
        return;
    }
    reachedEnd = true;
    if (auto* game = world().findComponentWithTag<GameManager>(tags::kManager)) {
        game->Win();
    }
    // Shuts out keyboard and clicks alike, so the direction set below holds and update() keeps
    // running the player to the right.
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
