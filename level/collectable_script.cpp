#include "level/collectable_script.hpp"

#include "level/game_manager.hpp"
#include "level/world_sounds.hpp"
#include "platform/animator.hpp"
#include "platform/camera.hpp"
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
// Beyond the view's edge by this much (world units) the player cannot reach a flame before the
// camera has come over it.
constexpr float kSightMargin = 3.0f;

} // namespace

void CollectableScript::start() {
    startPosition = transform().position().y;
    height = startPosition;
    direction = kUp;
    camera = Camera::main(world());
    gameManager = world().findComponentWithTag<GameManager>(tags::kManager);
    sound = world().findComponentWithTag<WorldSounds>(tags::kWorldSounds);
}

void CollectableScript::update() {
    Bob();
}

void CollectableScript::Bob() {
    if (height > startPosition + yOffset) {
        direction = kDown;
    } else if (height < startPosition - yOffset) {
        direction = kUp;
    }
    height += speed * world().time().deltaTime * static_cast<float>(direction);
    if (InSight()) {
        transform().setPosition({transform().position().x, height});
        height = transform().position().y;
    }
}

bool CollectableScript::InSight() const {
    if (camera == nullptr) {
        return true;
    }
    const Vec2 seen = camera->transform().position();
    const Vec2 at = transform().position();
    return std::abs(at.x - seen.x) <= camera->halfWidth() + kSightMargin &&
           std::abs(at.y - seen.y) <= camera->halfHeight() + kSightMargin;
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
