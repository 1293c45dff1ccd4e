#include "menu/level_script.hpp"
#include "platform/image.hpp"
#include "platform/text.hpp"
#include "support/menu_scene.hpp"

#include <gtest/gtest.h>

namespace sky {
namespace {

TEST(LevelScriptTest, IconsAndLabelAreWhiteAndAsOpaqueAsTheButtonImage) {
    test::MenuStore s;
    const test::LevelButton b = test::addLevelButton(s.world, 0);
    for (GameObject* icon : b.flames) {
        icon->getComponent<Image>()->color = {1.0f, 0.0f, 0.0f, 1.0f};
    }
    b.script->text->color = Color::black();
    for (const float alpha : {0.5f, 0.2f, 1.0f}) {
        SCOPED_TRACE(alpha);
        b.image->color = {0.3f, 0.2f, 0.1f, alpha};
        s.frames(1);
        const Color expected{1.0f, 1.0f, 1.0f, alpha};
        for (const auto* icons : {&b.flames, &b.chests}) {
            for (const GameObject* icon : *icons) {
                EXPECT_EQ(icon->getComponent<Image>()->color, expected) << icon->name();
            }
        }
        EXPECT_EQ(b.script->text->color, expected);
    }
}

} // namespace
} // namespace sky
