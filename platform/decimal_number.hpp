#pragma once

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace sky {

// A decimal number read the way std::from_chars reads one, for the floating-point types too:
// libc++, Android's C++ library, has no floating-point from_chars yet. The whole of `text` must be
// the number: an optional '-', digits with an optional '.', an exponent in the general format, or
// "inf", "infinity" or "nan" in any case. A value beyond T's range, or one too small for it, is
// none.
template <std::floating_point T>
std::optional<T> decimalNumber(std::string_view text,
                               std::chars_format format = std::chars_format::general) {
    std::string_view rest = text;
    if (rest.starts_with('-')) {
        rest.remove_prefix(1);
    }
    const auto spelled = [rest](std::string_view word) {
        if (rest.size() != word.size()) {
            return false;
        }
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(rest[i])) != word[i]) {
                return false;
            }
        }
        return true;
    };
    if (!spelled("inf") && !spelled("infinity") && !spelled("nan")) {
        const auto digits = [&rest] {
            std::size_t count = 0;
            while (count < rest.size() && rest[count] >= '0' && rest[count] <= '9') {
                ++count;
            }
            rest.remove_prefix(count);
            return count;
        };
        std::size_t mantissa = digits();
        if (rest.starts_with('.')) {
            rest.remove_prefix(1);
            mantissa += digits();
        }
        if (mantissa == 0) {
            return std::nullopt;
        }
        if (format == std::chars_format::general &&
            (rest.starts_with('e') || rest.starts_with('E'))) {
            rest.remove_prefix(1);
            if (rest.starts_with('+') || rest.starts_with('-')) {
                rest.remove_prefix(1);
            }
            if (digits() == 0) {
                return std::nullopt;
            }
        }
        if (!rest.empty()) {
            return std::nullopt;
        }
    }
    // The text is plain C-locale syntax now, and the game never changes the C locale.
    const std::string terminated(text);
    errno = 0;
    T value{};
    if constexpr (std::same_as<T, float>) {
        value = std::strtof(terminated.c_str(), nullptr);
    } else if constexpr (std::same_as<T, double>) {
        value = std::strtod(terminated.c_str(), nullptr);
    } else {
        value = std::strtold(terminated.c_str(), nullptr);
    }
    // Beyond the range, or so small it rounds to zero; a subnormal value is still a value.
    if (errno == ERANGE && (std::isinf(value) || value == 0)) {
        return std::nullopt;
    }
    return value;
}

} // namespace sky
