/*
 * Runs one attempt at a level from scene load to scene change. start() resets the world, finds the
 * player and spawns the stored level; finds then raise the counters until Win() or GameOver() ends
 * the attempt. Win() saves the results at once and leaves the screens to a delayed routine, while
 * GameOver() reloads the scene. The stored current level links the scenes: it is read at load, at
 * the win and when moving on, so it must be written before a scene is loaded.
 */
#include "level/game_manager.hpp"

#include "menu/ads_manager.hpp"
#include "menu/menu_note.hpp"
#include "platform/animator.hpp"
#include "platform/game_object.hpp"
#include "platform/image.hpp"
#include "platform/preferences.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"
#include "player/player_movement.hpp"
#include "progress/progress_keys.hpp"
#include "progress/saved_facts.hpp"
#include "rules/game_codes.hpp"
#include "rules/layers.hpp"
#include "rules/tags.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace sky {
namespace {

constexpr const char* kFlameType = "Flame";

constexpr const char* kFadeIn = "Total transparent";
constexpr const char* kFadeOutWin = "Black";
constexpr const char* kFadeOutGameOver = "Total black";

constexpr float kPlayingTimeScale = 1.0f;
constexpr float kStoppedTimeScale = 0.0f;
constexpr float kWinScreenDelay = 1.0f;
constexpr float kWinStopDelay = 0.5f;
constexpr float kGameOverDelay = 1.25f;
constexpr float kPauseDimAlpha = 0.8f;
constexpr float kInvisibleAlpha = 0.0f;
constexpr Vec2 kLevelOrigin{0.0f, 0.0f};
constexpr const char* kGameDoneMessage = "Every level is won: thank you for playing Skyvale!";

void show(GameObject* object, bool visible) {
    if (object) {
        object->setActive(visible);
    }
}

void fire(Animator* animator, std::string_view trigger) {
    if (animator) {
        animator->SetTrigger(trigger);
    }
}

// Fills the next free slot; a find beyond the last slot is not counted, so the saved best
// stays within what the screens can show.
void markFound(const std::vector<Image*>& slots, int& count, const Sprite& picture) {
    if (count >= static_cast<int>(slots.size())) {
        return;
    }
    if (Image* slot = slots[static_cast<std::size_t>(count)]) {
        slot->sprite = picture;
    }
    // An empty slot pointer still counts as a find; only its picture is skipped.
    ++count;
}

// Makes the pictures of items not found transparent. With three pictures and one find, indexes 1
// and 2 vanish and index 0 stays.
void hideFrom(const std::vector<Image*>& images, int first) {
    for (std::size_t i = static_cast<std::size_t>(std::max(first, 0)); i < images.size(); ++i) {
        if (images[i]) {
            images[i]->color = Color::black(kInvisibleAlpha);
        }
    }
}

// The dimmer is a world sprite or a picture on a canvas.
void dim(GameObject* dimmer, float alpha) {
    if (!dimmer) {
        return;
    }
    if (auto* renderer = dimmer->getComponent<SpriteRenderer>()) {
        renderer->color = Color::black(alpha);
    }
    if (auto* picture = dimmer->getComponent<Image>()) {
        picture->color = Color::black(alpha);
    }
}

// Writes only when this attempt beats the stored value, so a weaker replay leaves the record
// alone.
void keepBest(Preferences& prefs, const std::string& key, int attempt) {
    if (prefs.GetInt(key) < attempt) {
        prefs.SetInt(key, attempt);
    }
}

void unlockNextLevel(Preferences& prefs, int level) {
    progress::unlockLevel(prefs, level + 1);
}

// Spawns the level at the origin, or says why it could not (a broken level file throws while
// it is built, and the world then keeps nothing of it).
std::optional<std::string> spawnLevel(World& world, const TemplateRef& level) {
    if (!level) {
        return "the level has no template";
    }
    try {
        world.instantiate(*level, kLevelOrigin);
    } catch (const std::exception& error) {
        return error.what();
    }
    // An empty result means success; a text is the reason for failure.
    return std::nullopt;
}

} // namespace

void GameManager::start() {
    // Pausing and winning stop time, and restarting from there loads the scene without starting it
    // again, so each attempt must do it here.
    world().setTimeScale(kPlayingTimeScale);
    // Set before the level spawns, so its objects meet the rules from their first physics step.
    for (const auto& [a, b] : rules::kIgnoredLayerPairs) {
        world().physics().ignoreLayerCollision(a, b);
    }
    blackScreenAnim = blackScreen ? blackScreen->getComponent<Animator>() : nullptr;
    // The player is looked up before LevelLoader() runs, so it has to be part of the scene and not
    // of the level template.
    anim = world().findComponentWithTag<Animator>(tags::kPlayer);
    playerMovement = world().findComponentWithTag<PlayerMovement>(tags::kPlayer);
    show(winCanvas, false);
    show(pauseCanvas, false);
    StartGame();
    LevelLoader();
    show(Music, world().prefs().GetInt(progress::kMusic) != 0);
}

void GameManager::StartGame() {
    fire(blackScreenAnim, kFadeIn);
    show(gameCanvas, true);
}

bool GameManager::namesLevel(int level) const {
    // Levels count from 0: with ten levels, 0 to 9 are valid, while -1 and 10 are not.
    return level >= 0 && level < static_cast<int>(levels.size());
}

int GameManager::levelToPlay() const {
    return world().prefs().GetInt(progress::kCurrentLevel);
}

// A number with no map goes back to the menu, which says why, and nothing stored changes: playing
// another level instead would write that level's results under this number.
void GameManager::refuseLevel(int level) {
    const int count = static_cast<int>(levels.size());
    std::cerr << "skyvale: level " << level << ": there is no such level; the game has " << count
              << " levels, 0 to " << count - 1 << "\n";
    world().events().emit("level_refused", {{"level", level}, {"levels", count}});
    // The player sees levels counted from 1, so a stored 10 in a ten-level game reads as level 11,
    // while the log keeps the stored number.
    leaveMenuNote(world(), MenuNote::Kind::LevelRefused,
                  "Level " + std::to_string(level + 1) + " is not in this game: it has " +
                      std::to_string(count) + " levels");
    world().loadScene(rules::kMenuScene);
}

// Three outcomes besides success: no levels at all is only logged, an unlisted number goes back to
// the menu, and a listed level that fails to build is replaced by the last one.
void GameManager::LevelLoader() {
    Preferences& prefs = world().prefs();
    const int requested = prefs.GetInt(progress::kCurrentLevel);
    const int count = static_cast<int>(levels.size());
    // Must come first: the fallback below takes levels.back(), which is undefined on an empty
    // list.
    if (count == 0) {
        std::cerr << "skyvale: level " << requested << ": the game scene has no levels\n";
        return;
    }
    if (!namesLevel(requested)) {
        refuseLevel(requested);
        return;
    }
    const auto failure = spawnLevel(world(), levels[static_cast<std::size_t>(requested)]);
    if (!failure) {
        return;
    }
    const int last = count - 1;
    std::cerr << "skyvale: level " << requested << ": " << *failure << "; playing level " << last
              << " instead\n";
    // The stored number follows the level really played, because Win() and SaveData() file their
    // results under it.
    prefs.SetInt(progress::kCurrentLevel, last);
    if (auto lastFailure = spawnLevel(world(), levels.back())) {
        std::cerr << "skyvale: level " << last << ": " << *lastFailure << '\n';
    }
}

// Anything other than "Flame" counts as a chest, including the "Chests" that DropScript passes.
void GameManager::AddCollected(const std::string& type) {
    if (type == kFlameType) {
        markFound(guiFlames, collectedFlames, flameSprite);
    } else {
        markFound(guiChests, collectedChests, chestSprite);
    }
}

void GameManager::Win() {
    // Makes a second call harmless: the coins are banked and the win sequence started once per
    // attempt.
    if (won_) {
        return;
    }
    won_ = true;
    Preferences& prefs = world().prefs();
    const int level = prefs.GetInt(progress::kCurrentLevel);
    unlockNextLevel(prefs, level);
    // Moves the attempt's coins to the total: 120 stored and 15 collected become 135, and the
    // temporary count returns to 0 so they cannot be added twice.
    prefs.SetInt(progress::kCoins,
                 prefs.GetInt(progress::kCoins) + prefs.GetInt(progress::kTempCoins));
    prefs.SetInt(progress::kTempCoins, 0);
    // Prepares the win screen's pictures and saves while its canvas is still hidden; winDelay()
    // shows it later.
    winScreen();
    fire(blackScreenAnim, kFadeOutWin);
    world().events().emit("win", {{"level", level},
                                  {"flames", collectedFlames},
                                  {"chests", collectedChests},
                                  {"coins", prefs.GetInt(progress::kCoins)}});
    startRoutine(winDelay());
}

void GameManager::winScreen() {
    hideFrom(flamesSprites, collectedFlames);
    hideFrom(chestsSprites, collectedChests);
    SaveData();
}

void GameManager::SaveData() {
    Preferences& prefs = world().prefs();
    const int level = prefs.GetInt(progress::kCurrentLevel);
    keepBest(prefs, progress::levelFlamesKey(level), collectedFlames);
    keepBest(prefs, progress::levelChestsKey(level), collectedChests);
    unlockNextLevel(prefs, level);
}

// Shows the win screen after one second and stops time half a second later. The HUD remains until
// the first wait ends, so the level can still be paused in that second.
Routine GameManager::winDelay() {
    co_await WaitSeconds{kWinScreenDelay};
    show(winCanvas, true);
    show(gameCanvas, false);
    co_await WaitSeconds{kWinStopDelay};
    world().setTimeScale(kStoppedTimeScale);
    // The ad comes last, once time has stopped; without an ads manager the step is skipped.
    if (AdsManager* ads = AdsManager::instance) {
        ads->isLoaded();
        ads->ShowFullScreen();
    }
}

void GameManager::GameOver() {
    // A won level stays won: a hit in the moments before the win screen must not reload it.
    if (won_) {
        return;
    }
    // Hiding the HUD also disables the pause keys, since GameKeys pauses only while this canvas is
    // shown.
    show(gameCanvas, false);
    if (anim) {
        // Clears the movement flags so that the player does not go on running or jumping in place
        // during the delay.
        anim->SetBool("isJumping", false);
        anim->SetBool("isFalling", false);
        anim->SetBool("isRunning", false);
    }
    fire(blackScreenAnim, kFadeOutGameOver);
    world().events().emit("game_over");
    startRoutine(GameOverDelay());
}

Routine GameManager::GameOverDelay() {
    co_await WaitSeconds{kGameOverDelay};
    // The stored level is unchanged, so the reload starts the same one afresh.
    world().loadScene(rules::kGameScene);
}

void GameManager::PauseManager(int type) {
    switch (type) {
    case rules::kPause:
        // A repeated pause is ignored, so it neither dims again nor emits a second event.
        if (inPause) {
            return;
        }
        inPause = true;
        dim(PauseblackScreen, kPauseDimAlpha);
        if (playerMovement) {
            playerMovement->stopCommands = true;
        }
        show(pauseCanvas, true);
        world().setTimeScale(kStoppedTimeScale);
        world().events().emit("pause");
        break;
    case rules::kResume:
        inPause = false;
        dim(PauseblackScreen, kInvisibleAlpha);
        // After the win the player stays locked, as the level's end left it.
        if (playerMovement) {
            playerMovement->stopCommands = won_;
        }
        show(pauseCanvas, false);
        world().setTimeScale(kPlayingTimeScale);
        world().events().emit("resume");
        break;
    case rules::kRestart:
        // Time is still stopped when this comes from the pause screen; the new scene's start()
        // sets it running.
        world().loadScene(rules::kGameScene);
        break;
    case rules::kQuitToMenu:
        world().loadScene(rules::kMenuScene);
        break;
    default:
        break;
    }
}

void GameManager::LoadScene(int scene) {
    switch (scene) {
    case rules::kToMenu:
        world().loadScene(rules::kMenuScene);
        break;
    case rules::kReplay:
        world().loadScene(rules::kGameScene);
        break;
    case rules::kNextLevel: {
        Preferences& prefs = world().prefs();
        const int next = prefs.GetInt(progress::kCurrentLevel) + 1;
        // With ten levels, winning level 9 gives 10, which names nothing. The stored level then
        // stays 9, so the next visit to the game scene still finds a valid one.
        if (!namesLevel(next)) {
            // Past the last level the game is done: the menu shows its end.
            world().events().emit("game_done", {{"level", next - 1}});
            leaveMenuNote(world(), MenuNote::Kind::GameDone, kGameDoneMessage);
            world().loadScene(rules::kMenuScene);
            break;
        }
        // Stored before the load, because the new scene's LevelLoader() reads it to choose the
        // map.
        prefs.SetInt(progress::kCurrentLevel, next);
        world().loadScene(rules::kGameScene);
        break;
    }
    default:
        break;
    }
}

} // namespace sky
