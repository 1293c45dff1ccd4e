/*
 * Breaks a container open: start() fixes how many items it holds, and Drop() plays the opening,
 * then calls DropItem() that many times. Each item is picked, thrown upwards and handed to
 * addCollider(), which makes it collectable a moment later. Those routines run on the container,
 * so it is hidden or left open here and not destroyed.
 */
#include "level/drop_script.hpp"

#include "level/game_manager.hpp"
#include "level/sound_gate.hpp"
#include "level/world_sounds.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/box_collider2d.hpp"
#include "platform/circle_collider2d.hpp"
#include "platform/preferences.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"
#include "progress/progress_keys.hpp"
#include "progress/saved_facts.hpp"
#include "rules/tags.hpp"

#include <algorithm>

namespace sky {
namespace {

constexpr int kMoreItemsCard = 5;
constexpr int kBoxLifeCard = 4;
constexpr int kEnemyLifeCard = 8;
constexpr int kChestPotionCard = 9;
constexpr int kChestMinBonus = 2;
constexpr int kChestMaxBonus = 4;

// A perk roll is one draw out of ten that must land on this face.
constexpr int kPerkRollFaces = 10;
constexpr int kPerkRollWin = 2;

constexpr Vec2 kSpawnLift{0.0f, 0.25f};
// Sideways force is small beside the upward one: even at 35 across and 200 up, the push points
// about 80 degrees above the horizontal.
constexpr float kThrowMaxSideways = 35.0f;
constexpr float kThrowMinUp = 200.0f;
constexpr float kThrowMaxUp = 275.0f;

// Flying free first keeps the copy from being picked up inside the container it left.
constexpr float kPickUpDelay = 0.25f;
constexpr float kLandingDelay = 0.1f;
constexpr Vec2 kPickUpMargin{0.25f, 0.25f};

constexpr const char* kOpenTrigger = "Open";
constexpr const char* kChestsType = "Chests";
constexpr const char* kGroundPotionCopy = "Ground potion(Clone)";

bool owns(const World& world, int card) {
    return progress::cardOwned(world.prefs(), card);
}

} // namespace

void DropScript::start() {
    if (Chest) {
        gameManager = world().findComponentWithTag<GameManager>(tags::kManager);
        // The bonus has to be added before the draw below. With the default 1 and 2 a chest holds
        // exactly one item; with the card the range becomes 3 to 6, upper end excluded, so it
        // holds 3 to 5.
        if (owns(world(), kMoreItemsCard)) {
            minItems += kChestMinBonus;
            maxItems += kChestMaxBonus;
        }
    }
    items = world().random().range(minItems, maxItems);
    audioPlayer = world().findComponentWithTag<WorldSounds>(tags::kWorldSounds);
}

void DropScript::Drop() {
    if (Chest) {
        if (audioPlayer) {
            audioPlayer->chest();
        }
        if (auto* animator = getComponent<Animator>()) {
            animator->SetTrigger(kOpenTrigger);
        }
        if (gameManager) {
            gameManager->AddCollected(kChestsType);
        }
        Preferences& prefs = world().prefs();
        progress::addToCounter(prefs, progress::kChests);
        world().events().emit("chest_opened");
    } else if (!enemy) {
        playGatedCue(getComponent<AudioSource>(), breakSound);
        world().events().emit("container_broken");
    }
    for (int i = 0; i < items; ++i) {
        DropItem();
    }
    // A chest stays visible so that its open animation can be seen; boxes, barrels and enemies
    // disappear.
    if (!Chest) {
        if (auto* sprite = getComponent<SpriteRenderer>()) {
            sprite->setEnabled(false);
        }
    }
    if (auto* circle = getComponent<CircleCollider2D>()) {
        world().destroy(*circle);
    }
}

// Picks the perk the container's kind and the owned cards allow, then lets a one in ten roll
// decide between it and an even draw from the loot list. Without a perk no roll is made.
void DropScript::DropItem() {
    TemplateRef perk;
    if (!Chest) {
        if (owns(world(), enemy ? kEnemyLifeCard : kBoxLifeCard)) {
            perk = life;
        }
    } else if (!enemy && owns(world(), kChestPotionCard)) {
        perk = potion;
    }
    TemplateRef chosen;
    if (perk && world().random().range(0, kPerkRollFaces) == kPerkRollWin) {
        chosen = perk;
    } else if (!loot.empty()) {
        chosen = loot[static_cast<std::size_t>(
            world().random().range(0, static_cast<int>(loot.size())))];
    }
    if (!chosen) {
        return; // a loot list emptied by its ground potion has nothing left to give
    }

    GameObject& copy = world().instantiate(*chosen, transform().position() + kSpawnLift);
    const float x = world().random().range(-kThrowMaxSideways, kThrowMaxSideways);
    const float y = world().random().range(kThrowMinUp, kThrowMaxUp);
    // The throw needs a body free to move, so position freezes from the template are cleared and
    // only rotation stays frozen, which keeps the item upright.
    if (auto* body = copy.getComponent<Rigidbody2D>()) {
        body->setConstraints(RigidbodyConstraints::none());
        RigidbodyConstraints upright;
        upright.freezeRotation = true;
        body->setConstraints(upright);
        body->addForce({x, y}, ForceMode::Force);
    }
    // The id is passed, not the reference, because the item may be gone by the time the routine
    // wakes.
    startRoutine(addCollider(copy.id()));
    world().events().emit("item_dropped", {{"name", copy.name()}});

    // Takes the ground potion out of this container's list, so later items of the same drop cannot
    // draw that entry again. The list belongs to this object; other containers keep theirs.
    if (copy.name() == kGroundPotionCopy) {
        if (const auto it = std::find(loot.begin(), loot.end(), chosen); it != loot.end()) {
            loot.erase(it);
        }
    }
}

Routine DropScript::addCollider(GameObject::Id item) {
    co_await WaitSeconds{kPickUpDelay};
    GameObject* copy = world().object(item);
    if (!copy) {
        co_return;
    }
    {
        World::BuildScope build(world());
        auto& box = copy->addComponent<BoxCollider2D>();
        box.isTrigger = true;
        // Widens the pickup area beyond the default box: a 1 by 1 box becomes 1.25 by 1.25.
        box.size = box.size + kPickUpMargin;
    }
    co_await WaitSeconds{kLandingDelay};
    // Looked up again because the item can be picked up during the second wait. The circle arrives
    // about 0.35 seconds after the throw.
    if (GameObject* landing = world().object(item)) {
        landing->addComponent<CircleCollider2D>();
    }
}

} // namespace sky
