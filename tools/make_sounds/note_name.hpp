#pragma once

#include <optional>
#include <string_view>

namespace sky {

// The MIDI number of a note written like C4, F#3 or Bb2 (C4 is 60), if the text is one.
std::optional<int> noteNumber(std::string_view text);

// Equal temperament around A4 = 440 Hz; fractional numbers lie between the keys.
double noteFrequency(double noteNumber);

} // namespace sky
