/*
 * Moves a flame up and down around its starting height and turns the player's touch into a pickup.
 * Each frame advances one height value, which goes to the picture every time but to the object
 * itself only while the player is near. A touch runs the pickup once through: effect, level count,
 * sound, saved counter, event, then removal.
 */
#include "level/collectable_script.hpp"

#include "level/game_manager.hpp"
#include "level/world_sounds.hpp"
#include "platform/animator.hpp"
#include "platform/collider2d.hpp"
#include "platform/preferences.hpp"
#include "platform/world.hpp"
#include "progress/progress_keys.hpp"
#include "progress/saved_facts.hpp"
#include "rules/tags.hpp"

#include <cmath>

namespace sky {
namespace {

constexpr int kUp = 1;
constexpr int kDown = -1;
constexpr float kEffectLifetime = 5.0f;
constexpr const char* kPlayTrigger = "Play";
constexpr const char* kFlameType = "Flame";
// Farther than this on either axis (world units), the player cannot touch the flame within the
// next few steps, even just come out of a portal: the flame is placed before it could.
constexpr float kPlayerReach = 4.0f;

} // namespace

void CollectableScript::start() {
    startPosition = transform().position().y;
    height = startPosition;
    direction = kUp;
    if (const GameObject* found = world().findWithTag(tags::kPlayer)) {
        player = found->id();
    }
    // Keeps the picture's placement relative to the flame, since the picture is later positioned
    // from the bob height and not from the flame's own transform.
    if (picture) {
        pictureOffset = picture->transform().position() - transform().position();
    }
    gameManager = world().findComponentWithTag<GameManager>(tags::kManager);
    sound = world().findComponentWithTag<WorldSounds>(tags::kWorldSounds);
}

void CollectableScript::update() {
    Bob();
}

void CollectableScript::Bob() {
    // The direction is set, not flipped, so a long frame that overshoots the band cannot make it
    // jitter. Starting at 2.0 the band is 1.825 to 2.175; at 2.65 it stays downward until the
    // height falls below 1.825.
    if (height > startPosition + yOffset) {
        direction = kDown;
    } else if (height < startPosition - yOffset) {
        direction = kUp;
    }
    height += speed * world().time().deltaTime * static_cast<float>(direction);
    const Vec2 at = transform().position();
    if (PlayerNear()) {
        transform().setPosition({at.x, height});
        height = transform().position().y;
    }
    if (picture) {
        picture->transform().setPosition(Vec2{at.x, height} + pictureOffset);
    }
}

bool CollectableScript::PlayerNear() const {
    const GameObject* found = world().object(player);
    // With no player found the flame counts as near, so its own transform keeps following the bob.
    if (found == nullptr) {
        return true;
    }
    const Vec2 gap = found->transform().position() - transform().position();
    return std::abs(gap.x) <= kPlayerReach && std::abs(gap.y) <= kPlayerReach;
}

void CollectableScript::onTriggerEnter(Collider2D& other) {
    if (other.gameObject().compareTag(tags::kPlayer)) {
        PickUp();
    }
}

void CollectableScript::PickUp() {
    if (animated && effect) {
        GameObject& copy = world().instantiate(*effect, transform().position());
        if (auto* animator = copy.getComponent<Animator>()) {
            animator->SetTrigger(kPlayTrigger);
        }
        // The copy outlives the flame, which goes at once, and is removed after five seconds.
        world().destroy(copy, kEffectLifetime);
        animated = false;
    }
    if (gameManager) {
        gameManager->AddCollected(kFlameType);
    }
    if (sound) {
        sound->coin(WorldSounds::kFlame);
    }
    Preferences& prefs = world().prefs();
    progress::addToCounter(prefs, progress::kFlames);
    world().events().emit("flame");
    world().destroy(gameObject());
}

} // namespace sky
