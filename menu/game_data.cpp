/*
 * Wipes the saved progress, either through the first-run rule in awake or on a call to ResetData,
 * then refreshes the level buttons and cards and loads the menu scene again.
 */
#include "menu/game_data.hpp"

#include "menu/cards.hpp"
#include "menu/data_manager.hpp"
#include "platform/game_object.hpp"
#include "platform/preferences.hpp"
#include "platform/world.hpp"
#include "progress/progress_reset.hpp"
#include "rules/game_codes.hpp"

namespace sky {
namespace {} // namespace

void GameData::awake() {
    // Both siblings are looked up before the first-run rule, whose callback uses them.
    data = getComponent<DataManager>();
    cards = getComponent<Cards>();
    // The flag is set still this frame: the menu's reload comes after it, and finds it set.
    progress::runFirstRunRule(world().prefs(), [this] { ResetData(); });
}

void GameData::start() {
    if (QuestionBox) {
        QuestionBox->setActive(false);
    }
}

void GameData::ShowQuestionBox() {
    if (sound) {
        sound->button();
    }
    if (QuestionBox) {
        QuestionBox->setActive(true);
    }
}

void GameData::HideQuestionBox() {
    if (sound) {
        sound->button();
    }
    if (QuestionBox) {
        QuestionBox->setActive(false);
    }
}

void GameData::ResetData() {
    // The store is wiped first, since ReadScore and ReadData draw from what it holds.
    progress::resetProgress(world().prefs());
    world().events().emit("reset");
    if (data) {
        data->ReadScore();
    }
    if (cards) {
        cards->ReadData();
    }
    if (QuestionBox) {
        QuestionBox->setActive(false);
    }
    world().loadScene(rules::kMenuScene);
}

} // namespace sky
