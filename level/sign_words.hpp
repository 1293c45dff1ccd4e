#pragma once

#include <string>
#include <string_view>

namespace sky {

// A sign names a control by a word in braces, {run}, {jump}, {strike} or {throw}, and the game
// writes it as the player's hands meet it: the keys on a keyboard, the on-screen button on a
// touch screen. A control at the start of the words or of a sentence gets a capital. Words
// without braces, and a brace word that names no control, are shown as written.
std::string signWords(std::string_view words, bool touch);

} // namespace sky
