/*
 * Colours a level button's flame and chest slots and its label every frame, taking the alpha from
 * the button's own picture so that they fade together.
 */
#include "menu/level_script.hpp"

#include "platform/game_object.hpp"
#include "platform/image.hpp"
#include "platform/text.hpp"

namespace sky {
namespace {

Color whiteWithAlpha(float alpha) {
    Color c = Color::white();
    c.a = alpha;
    return c;
}

Color slotColour(bool filled, float alpha) {
    if (filled) {
        return whiteWithAlpha(alpha);
    }
    Color c = LevelScript::kEmptySlot;
    c.a *= alpha;
    return c;
}

} // namespace

std::string levelLabel(int level) {
    return std::to_string(level + 1);
}

void LevelScript::start() {
    // Flames and chests alternate in the one list, so chestList needs at least as many entries as
    // flameList.
    for (std::size_t i = 0; i < flameList.size(); ++i) {
        collectablesImages.push_back(flameList[i]->getComponent<Image>());
        collectablesImages.push_back(chestList[i]->getComponent<Image>());
    }
}

void LevelScript::update() {
    const Image* button = getComponent<Image>();
    if (!button) {
        return;
    }
    for (std::size_t i = 0; i < collectablesImages.size(); ++i) {
        // Undoes the alternation: entry 3 is chest slot 1, filled once chestsFilled is 2 or more.
        const int slot = static_cast<int>(i / 2);
        const bool filled = i % 2 == 0 ? slot < flamesFilled : slot < chestsFilled;
        collectablesImages[i]->color = slotColour(filled, button->color.a);
    }
    text->color = whiteWithAlpha(button->color.a);
}

} // namespace sky
