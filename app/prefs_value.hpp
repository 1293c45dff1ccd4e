#pragma once

#include <optional>
#include <string_view>
#include <variant>

namespace sky::app {

// The VALUE of `skyvale prefs set`: a 32-bit int in decimal digits, or a 32-bit float when the
// digits have a decimal point with a digit on each side; either with one optional sign.
using PrefsValue = std::variant<int, float>;

// Nothing for any other text: exponents, hex, blanks, "nan", "inf", trailing characters, or a
// number beyond the type's range. The game reads each key with one type only, so a value that
// would land as the wrong type is refused rather than guessed.
std::optional<PrefsValue> parsePrefsValue(std::string_view text);

} // namespace sky::app
