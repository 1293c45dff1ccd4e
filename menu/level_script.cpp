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

} // namespace

void LevelScript::start() {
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
    for (Image* icon : collectablesImages) {
        icon->color = whiteWithAlpha(button->color.a);
    }
    text->color = whiteWithAlpha(button->color.a);
}

} // namespace sky
