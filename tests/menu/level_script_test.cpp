/*
 * Sets filled counts and colours on a level button by hand, runs a frame and checks the colours
 * the script gives to the icons and the label. The button image supplies the alpha alone; the
 * counts decide which slots are bright.
 */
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
    // All three slots of both rows are filled, so no icon is dimmed and the button's alpha is the
    // one thing that varies.
    b.script->flamesFilled = 3;
    b.script->chestsFilled = 3;
    for (GameObject* icon : b.flames) {
        icon->getComponent<Image>()->color = {1.0f, 0.0f, 0.0f, 1.0f};
    }
    b.script->text->color = Color::black();
    // Going down and up again on one button shows that alpha is set afresh: multiplied into the
    // previous frame's colour, 0.2 after 0.5 would give 0.1.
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

// Empty slots are dim and filled ones bright, each row counting its own, and both fade with the
// button.
TEST(LevelScriptTest, FilledSlotsAreBrightAndEmptyOnesDim) {
    struct Case {
        int flames;
        int chests;
        float alpha;
    };
    // Where the two counts differ, a row using the other's count fails. With 2 flames at alpha
    // 0.5, flames 0 and 1 are white at 0.5 and flame 2 has half the empty slot's alpha.
    for (const Case c : {Case{0, 0, 1.0f}, Case{1, 2, 1.0f}, Case{2, 0, 0.5f}, Case{3, 1, 0.25f}}) {
        SCOPED_TRACE(std::to_string(c.flames) + " flames " + std::to_string(c.chests) +
                     " chests at alpha " + std::to_string(c.alpha));
        test::MenuStore s;
        const test::LevelButton b = test::addLevelButton(s.world, 0);
        b.script->flamesFilled = c.flames;
        b.script->chestsFilled = c.chests;
        b.image->color = {1.0f, 1.0f, 1.0f, c.alpha};
        s.frames(1);
        Color dim = LevelScript::kEmptySlot;
        dim.a *= c.alpha;
        const Color bright{1.0f, 1.0f, 1.0f, c.alpha};
        for (int i = 0; i < 3; ++i) {
            const auto at = static_cast<std::size_t>(i);
            EXPECT_EQ(b.flames[at]->getComponent<Image>()->color, i < c.flames ? bright : dim)
                << "flame " << i;
            EXPECT_EQ(b.chests[at]->getComponent<Image>()->color, i < c.chests ? bright : dim)
                << "chest " << i;
        }
    }
}

} // namespace
} // namespace sky
