/*
 * Checks how signWords fills the control names in a sign's text, once for the keyboard and once
 * for touch.
 */
#include "level/sign_words.hpp"

#include <gtest/gtest.h>
#include <string>

namespace sky {
namespace {

// One table serves both forms, its columns being the text as written, the keyboard wording and the
// touch wording. A touch name that begins with an article takes a capital at the start of the text
// or after a full stop, and stays lower-case in mid-sentence or after a brace. In {{jump}} only
// the inner pair is replaced.
TEST(SignWordsTest, ControlsAreWrittenAsTheHandsMeetThem) {
    const struct {
        std::string words;
        std::string keyboard;
        std::string touch;
    } cases[] = {
        {"Run with {run}", "Run with Arrows or A/D", "Run with the arrow buttons"},
        {"Jump with {jump}", "Jump with Space or W", "Jump with the up-arrow button"},
        {"Strike with {strike}: break boxes", "Strike with J or Ctrl: break boxes",
         "Strike with the sword button: break boxes"},
        {"Throw a potion with {throw}", "Throw a potion with K or Alt",
         "Throw a potion with the star button"},
        {"{jump} twice. {strike} too!", "Space or W twice. J or Ctrl too!",
         "The up-arrow button twice. The sword button too!"},
        {"{jump} then {jump}", "Space or W then Space or W",
         "The up-arrow button then the up-arrow button"},
        // Plain words, and braces that name no control, stay as written.
        {"Spikes hurt: jump over them", "Spikes hurt: jump over them",
         "Spikes hurt: jump over them"},
        {"{dance} and {jump", "{dance} and {jump", "{dance} and {jump"},
        {"{{jump}}", "{Space or W}", "{the up-arrow button}"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        EXPECT_EQ(signWords(c.words, false), c.keyboard);
        EXPECT_EQ(signWords(c.words, true), c.touch);
    }
}

} // namespace
} // namespace sky
