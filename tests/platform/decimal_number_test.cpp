/*
 * Checks that a text is read as a decimal number as a whole or not at all, for double and for
 * float. One table of texts is compared with values written out by hand and, where the library
 * supports it, with std::from_chars, so that both ways of reading stay alike. The float test
 * covers rounding and range on its own.
 */
#include "platform/decimal_number.hpp"

#include <charconv>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace sky {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Case {
    std::string_view text;
    std::chars_format format;
    std::optional<double> value; // nothing: refused; NaN: read as NaN
};

// The same text may be read in one format and refused in another: "2.5e3" is 2500 in general but
// nothing in fixed, which has no exponent. Out of range is refused at both ends, 1e999 and 1e-999,
// while 1e-310, below the normal range of a double, is still a value.
const std::vector<Case> kCases = {
    {"1.5", std::chars_format::general, 1.5},
    {"-2", std::chars_format::general, -2.0},
    {".5", std::chars_format::general, 0.5},
    {"5.", std::chars_format::general, 5.0},
    {"0.1", std::chars_format::general, 0.1},
    {"2.5e3", std::chars_format::general, 2500.0},
    {"1E-2", std::chars_format::general, 0.01},
    {"1e+2", std::chars_format::general, 100.0},
    {"inf", std::chars_format::general, kInf},
    {"-Infinity", std::chars_format::general, -kInf},
    {"NaN", std::chars_format::general, std::numeric_limits<double>::quiet_NaN()},
    {"2.5e3", std::chars_format::fixed, std::nullopt},
    {"12.25", std::chars_format::fixed, 12.25},
    {"", std::chars_format::general, std::nullopt},
    {"-", std::chars_format::general, std::nullopt},
    {".", std::chars_format::general, std::nullopt},
    {"+1", std::chars_format::general, std::nullopt},
    {" 1", std::chars_format::general, std::nullopt},
    {"1 ", std::chars_format::general, std::nullopt},
    {"1,5", std::chars_format::general, std::nullopt},
    {"0x10", std::chars_format::general, std::nullopt},
    {"1e", std::chars_format::general, std::nullopt},
    {"1e+", std::chars_format::general, std::nullopt},
    {"e5", std::chars_format::general, std::nullopt},
    {"1.2.3", std::chars_format::general, std::nullopt},
    {"infinit", std::chars_format::general, std::nullopt},
    {"1e999", std::chars_format::general, std::nullopt},
    {"1e-999", std::chars_format::general, std::nullopt},
    {"1e-310", std::chars_format::general, 1e-310},
};

void expectRead(std::optional<double> read, std::optional<double> wanted, std::string_view text) {
    // A fatal failure leaves this helper only, before an empty optional is read below; the caller
    // goes on with its next case.
    ASSERT_EQ(read.has_value(), wanted.has_value()) << "'" << text << "'";
    // NaN is not equal to itself, so it needs a check of its own.
    if (wanted && std::isnan(*wanted)) {
        EXPECT_TRUE(std::isnan(*read)) << "'" << text << "'";
    } else if (wanted) {
        EXPECT_EQ(*read, *wanted) << "'" << text << "'";
    }
}

TEST(DecimalNumberTest, ReadsTheWholeTextAsADecimalNumberOrNothing) {
    for (const Case& c : kCases) {
        expectRead(decimalNumber<double>(c.text, c.format), c.value, c.text);
    }
}

// Where the C++ library has floating-point from_chars, both read every case alike.
#if defined(__cpp_lib_to_chars)
TEST(DecimalNumberTest, AgreesWithFromCharsWhereTheLibraryHasIt) {
    for (const Case& c : kCases) {
        double value = 0.0;
        const char* end = c.text.data() + c.text.size();
        const auto [stop, error] = std::from_chars(c.text.data(), end, value, c.format);
        // from_chars is content with a valid beginning: for "1.2.3" it reports no error and stops
        // after "1.2". Comparing the stop with the end turns that into a refusal.
        const bool read = error == std::errc() && stop == end;
        expectRead(decimalNumber<double>(c.text, c.format),
                   read ? std::optional<double>(value) : std::nullopt, c.text);
    }
}
#endif

// A float is rounded once, from the text, not through a double on the way.
TEST(DecimalNumberTest, AFloatIsTheNearestFloatAndOneBeyondItsRangeIsNothing) {
    // Just above 1 + 2^-24, the midpoint between 1 and the next float, so the nearest float is the
    // upper one. A double cannot hold the last digits and would land on the midpoint itself, which
    // then rounds to even, down to 1.
    const std::string_view halfway = "1.00000005960464477539062500000000001";
    EXPECT_EQ(decimalNumber<float>(halfway), std::nextafter(1.0f, 2.0f));
    EXPECT_EQ(decimalNumber<float>("0.1"), 0.1f);
    // The largest float is about 3.4e38, so this overflows a float but not a double.
    EXPECT_EQ(decimalNumber<float>("3.5e38"), std::nullopt);
    EXPECT_EQ(decimalNumber<double>("3.5e38"), 3.5e38);
}

} // namespace
} // namespace sky
