/*
 * Turns a touched pick-up into coins: the trigger matches its tag against a small table, reads the
 * worth saved under that tag, adds it to the level's count and removes the object. The count is
 * copied to the preferences after each change and the counter text is rebuilt from there, so
 * saving has to come before showing.
 */
#include "player/player_coin.hpp"

#include "level/world_sounds.hpp"
#include "platform/collider2d.hpp"
#include "platform/game_object.hpp"
#include "platform/preferences.hpp"
#include "platform/text.hpp"
#include "platform/world.hpp"
#include "progress/progress_keys.hpp"
#include "rules/tags.hpp"

#include <array>
#include <string>
#include <string_view>

namespace sky {
namespace {

// Each pick-up's tag is also the key its worth is saved under.
struct PickupKind {
    std::string_view tag;
    const char* cue;
};

constexpr std::array<PickupKind, 5> kPickups{{{tags::kBronze, WorldSounds::kCoin},
                                              {tags::kSilver, WorldSounds::kCoin},
                                              {tags::kRedGem, WorldSounds::kGem},
                                              {tags::kGreenGem, WorldSounds::kGem},
                                              {tags::kBlueGem, WorldSounds::kGem}}};

// Null means the object is no pick-up, and onTriggerEnter then leaves it alone.
const PickupKind* kindOf(const GameObject& pickup) {
    for (const PickupKind& kind : kPickups) {
        if (pickup.compareTag(kind.tag)) {
            return &kind;
        }
    }
    return nullptr;
}

} // namespace

void PlayerCoin::start() {
    // Cleared before showTotal, which reads this key back; a count left from an earlier level
    // would otherwise be added to the banked total on screen.
    world().prefs().SetInt(progress::kTempCoins, 0);
    showTotal();
    sound = world().findComponentWithTag<WorldSounds>(tags::kWorldSounds);
}

void PlayerCoin::onTriggerEnter(Collider2D& other) {
    GameObject& pickup = other.gameObject();
    const PickupKind* kind = kindOf(pickup);
    if (!kind) {
        return;
    }
    const std::string key{kind->tag};
    // Looked up at the touch, so a worth rewritten by the coin card counts: a red gem then adds
    // 10.
    const int worth = world().prefs().GetInt(key);
    AddCoin(worth);
    world().destroy(pickup);
    if (sound) {
        sound->coin(kind->cue);
    }
    // Spawned copies are the treasure that containers and enemies drop.
    const bool dropped = pickup.name().ends_with("(Clone)");
    world().events().emit("coin", {{"tag", key}, {"worth", worth}, {"dropped", dropped}});
}

void PlayerCoin::AddCoin(int coinAmount) {
    Coin += coinAmount;
    world().prefs().SetInt(progress::kTempCoins, Coin);
    showTotal();
}

void PlayerCoin::showTotal() {
    const Preferences& prefs = world().prefs();
    // With 7 coins taken in this level and 120 banked, both labels read 127.
    const std::string total =
        std::to_string(prefs.GetInt(progress::kTempCoins) + prefs.GetInt(progress::kCoins));
    for (Text* label : {coinText, coinShadow}) {
        if (label) {
            label->text = total;
        }
    }
}

} // namespace sky
