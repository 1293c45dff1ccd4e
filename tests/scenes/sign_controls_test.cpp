#include "level/sign_board.hpp"
#include "platform/text.hpp"
#include "rules/tags.hpp"
#include "rules/touch_buttons.hpp"
#include "support/game_scenes.hpp"

#include <gtest/gtest.h>
#include <string>

namespace sky {
namespace {

constexpr int kWalkFrames = 300;

// Level 0's first sign, reached on foot: on a keyboard it names the keys, on a touch screen the
// on-screen buttons, which are all a phone's player has.
TEST(SignControlsTest, LevelZerosFirstSignNamesTheControlsOfTheHandsThePlayerHas) {
    const struct {
        bool touch;
        std::string words;
    } cases[] = {
        {false, "Run with Arrows or A/D"},
        {true, "Run with the arrow buttons"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.touch ? "touch" : "keyboard");
        test::GameScenes game(0, {}, c.touch);
        game.steps(1);
        const SignBoard* board = game.world.findComponentWithTag<SignBoard>(tags::kSignBoard);
        ASSERT_NE(board, nullptr);
        for (int frame = 0; frame < kWalkFrames && board->shown().empty(); ++frame) {
            game.step([&](Input& in) {
                if (c.touch) {
                    game.world.ui().hold(touch_buttons::kRunRight, true);
                } else {
                    in.setKey("right", true);
                }
            });
        }
        ASSERT_FALSE(board->shown().empty()) << "the player never reached the sign";
        EXPECT_TRUE(board->panel->activeInHierarchy());
        EXPECT_EQ(board->label->text, c.words);
    }
}

} // namespace
} // namespace sky
