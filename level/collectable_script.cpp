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

namespace sky {
namespace {

constexpr int kUp = 1;
constexpr int kDown = -1;
constexpr float kEffectLifetime = 5.0f;
constexpr const char* kPlayTrigger = "Play";
constexpr const char* kFlameType = "Flame";

} // namespace

void CollectableScript::start() {
    startPosition = transform().position().y;
    direction = kUp;
    gameManager = world().findComponentWithTag<GameManager>(tags::kManager);
    sound = world().findComponentWithTag<WorldSounds>(tags::kWorldSounds);
}

void CollectableScript::update() {
    Bob();
}

void CollectableScript::Bob() {
    const Vec2 position = transform().position();
    if (position.y > startPosition + yOffset) {
        direction = kDown;
    } else if (position.y < startPosition - yOffset) {
        direction = kUp;
    }
    const float step = speed * world().time().deltaTime * static_cast<float>(direction);
    transform().setPosition({position.x, position.y + step});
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
