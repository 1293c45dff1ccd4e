/*
 * Keeps the potion count and its icons in step: icons below totalPotion are bright, and the one at
 * that index is the next to refill. Throws take from the right-hand end, and pick-ups arriving by
 * trigger or collision both go through AddPotion().
 */
#include "player/player_potion.hpp"

#include "level/world_sounds.hpp"
#include "platform/collider2d.hpp"
#include "platform/game_object.hpp"
#include "platform/image.hpp"
#include "platform/physics_scene.hpp"
#include "platform/world.hpp"
#include "rules/tags.hpp"

namespace sky {
namespace {

constexpr int kPerkStock = 4;
constexpr float kSpentAlpha = 0.4f;

// An index outside the row or a null icon is skipped, so the count may exceed the icons supplied.
void paint(const std::vector<Image*>& icons, int index, float alpha) {
    if (index < 0 || index >= static_cast<int>(icons.size())) {
        return;
    }
    if (Image* icon = icons[static_cast<std::size_t>(index)]) {
        icon->color = Color{1.0f, 1.0f, 1.0f, alpha};
    }
}

} // namespace

void PlayerPotion::start() {
    checkPotion();
    sound = world().findComponentWithTag<WorldSounds>(tags::kWorldSounds);
}

void PlayerPotion::checkPotion() {
    for (int i = 0; i < totalPotion; ++i) {
        paint(potion, i, Color::white().a);
    }
}

void PlayerPotion::UsePotion() {
    if (totalPotion <= 0) {
        return;
    }
    --totalPotion;
    // Painted after the decrement: going from 3 to 2 dims index 2, the third icon.
    paint(potion, totalPotion, kSpentAlpha);
}

void PlayerPotion::ExtraPotion() {
    maxPotion = kPerkStock;
    totalPotion = kPerkStock;
    if (extraPotion) {
        extraPotion->setActive(true);
    }
}

void PlayerPotion::onTriggerEnter(Collider2D& other) {
    if (other.gameObject().compareTag(tags::kGroundPotion)) {
        AddPotion(other.gameObject());
    }
}

void PlayerPotion::onCollisionEnter(const Collision2D& collision) {
    if (collision.gameObject && collision.gameObject->compareTag(tags::kGroundPotion)) {
        AddPotion(*collision.gameObject);
    }
}

void PlayerPotion::AddPotion(GameObject& _potion) {
    world().events().emit("potion_picked");
    if (sound) {
        sound->potion();
    }
    // With a full stock the count stays put, but the pick-up is still announced, heard and
    // destroyed.
    if (totalPotion < maxPotion) {
        paint(potion, totalPotion, Color::white().a);
        ++totalPotion;
    }
    world().destroy(_potion);
}

} // namespace sky
