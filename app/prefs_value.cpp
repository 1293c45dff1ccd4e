#include "prefs_value.hpp"

#include "platform/decimal_number.hpp"

#include <algorithm>
#include <charconv>

namespace sky::app {
namespace {

constexpr char kDecimalPoint = '.';

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

// The text has passed the grammar already, so the range is all that can fail here.
std::optional<int> convertWhole(std::string_view text) {
    int value{};
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<PrefsValue> parsePrefsValue(std::string_view text) {
    std::string_view magnitude = text;
    if (magnitude.starts_with('+') || magnitude.starts_with('-')) {
        magnitude.remove_prefix(1);
    }
    // from_chars reads a '-' but no '+', which a person may well type.
    const std::string_view number = text.starts_with('+') ? magnitude : text;
    const std::size_t point = magnitude.find(kDecimalPoint);
    if (point == std::string_view::npos) {
        if (!allDigits(magnitude)) {
            return std::nullopt;
        }
        return convertWhole(number);
    }
    if (!allDigits(magnitude.substr(0, point)) || !allDigits(magnitude.substr(point + 1))) {
        return std::nullopt;
    }
    return decimalNumber<float>(number, std::chars_format::fixed);
}

} // namespace sky::app
