/*
 * Runs the skyvale program to check which texts `prefs set` accepts as an int or a float, and how
 * an accepted one is stored. Each row of the table becomes a test with its own data folder: it
 * stores 7 under Coins, sets the row's text over it, then dumps the store. An accepted text must
 * replace the 7 in its stored form, while a refused one must exit with 2, show the usage and leave
 * the 7 there.
 */
#include "support/run_command.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace sky {
namespace {

using test::runSkyvale;
using test::TempFolder;
using ::testing::HasSubstr;

// What `prefs set Coins VALUE` leaves in the store as "type<TAB>value", or nothing for a value
// that must be refused.
struct ValueCase {
    const char* name;
    const char* value;
    // The type, a tab and the value as the dump prints them after the key, or kRefused.
    const char* stored;
};

constexpr const char* kRefused = nullptr;
// What the dump shows for Coins after the first set, and so still after a refusal.
constexpr const char* kBefore = "int\t7";

// The game reads each key with one type, so a value stored as the other type reads as 0.
const ValueCase kValueCases[] = {
    {"Zero", "0", "int\t0"},
    {"Digits", "950", "int\t950"},
    {"PlusSign", "+7", "int\t7"},
    {"MinusSign", "-3", "int\t-3"},
    {"LeadingZeros", "007", "int\t7"},
    {"LargestInt", "2147483647", "int\t2147483647"},
    {"SmallestInt", "-2147483648", "int\t-2147483648"},
    {"Float", "0.6", "float\t0.6"},
    {"NegativeFloat", "-0.75", "float\t-0.75"},
    {"SignedFloat", "+1.5", "float\t1.5"},
    {"WholeFloat", "3.0", "float\t3"},
    {"NegativeZeroFloat", "-0.0", "float\t-0"},
    {"LargestFloat", "340282346638528859811704183484516925440.0", "float\t3.4028235e+38"},

    {"Empty", "", kRefused},
    {"Exponent", "1e3", kRefused},
    {"CapitalExponent", "1E3", kRefused},
    {"FloatExponent", "1.5e3", kRefused},
    {"NegativeExponent", "2.0e-1", kRefused},
    {"Hex", "0x1F", kRefused},
    {"HexFloat", "0x1.8p1", kRefused},
    {"LeadingBlank", " 5", kRefused},
    {"TrailingBlank", "5 ", kRefused},
    {"InnerBlank", "1 000", kRefused},
    {"LeadingTab", "\t5", kRefused},
    {"IntAbove32Bits", "2147483648", kRefused},
    {"IntBelow32Bits", "-2147483649", kRefused},
    {"IntOf33Bits", "4294967296", kRefused},
    {"LongInt", "99999999999", kRefused},
    {"FloatBeyondRange", "340282356779733661637539395458142568448.0", kRefused},
    {"FloatBelowRange", "0.000000000000000000000000000000000000000000000000000001", kRefused},
    {"Nan", "nan", kRefused},
    {"CapitalNan", "NaN", kRefused},
    {"Inf", "inf", kRefused},
    {"NegativeInf", "-inf", kRefused},
    {"Infinity", "infinity", kRefused},
    {"TrailingLetters", "5abc", kRefused},
    {"FloatSuffix", "1.5f", kRefused},
    {"NothingAfterThePoint", "12.", kRefused},
    {"NothingBeforeThePoint", ".5", kRefused},
    {"TwoPoints", "1.2.3", kRefused},
    {"DecimalComma", "1,5", kRefused},
    {"TwoSigns", "+-5", kRefused},
    {"DoublePlus", "++5", kRefused},
    {"DoubleMinus", "--5", kRefused},
    {"SignAlone", "-", kRefused},
    {"PlusAlone", "+", kRefused},
    {"PointAlone", ".", kRefused},
    {"Word", "lots", kRefused},
};

// GoogleTest finds this by argument type and prints the case with it; the quotes make blanks and
// an empty value visible.
void PrintTo(const ValueCase& c, std::ostream* out) {
    *out << '"' << c.value << '"';
}

// Becomes the last part of the test's name, so each name in the table must be unique and made of
// letters and digits.
std::string caseName(const ::testing::TestParamInfo<ValueCase>& test) {
    return test.param.name;
}

class PrefsSetValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(PrefsSetValueTest, StoresWhatTheUsageNamesAndRefusesTheRest) {
    const ValueCase& c = GetParam();
    TempFolder data;
    const std::string prefs = "prefs --data-dir " + data.quoted() + " ";
    ASSERT_EQ(runSkyvale(prefs + "set Coins 7").status, 0);

    // The single quotes hand the value over as one argument, so blanks and the empty text reach
    // the program; a value in the table cannot contain a single quote itself.
    const auto set = runSkyvale(prefs + "set Coins '" + c.value + "'");
    const std::string dump = runSkyvale(prefs + "dump").out;
    // Compares pointers, not text: a refused row is one whose stored is null.
    if (c.stored == kRefused) {
        EXPECT_EQ(set.status, 2) << set.out;
        EXPECT_THAT(set.out, HasSubstr("usage: skyvale"));
        EXPECT_EQ(dump, std::string("Coins\t") + kBefore + "\n")
            << "a refused value writes nothing";
    } else {
        EXPECT_EQ(set.status, 0) << set.out;
        // The whole dump is compared, so Coins must be the only key: 3.0 has to give exactly
        // "Coins", tab, "float", tab, "3" and a newline.
        EXPECT_EQ(dump, std::string("Coins\t") + c.stored + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Values, PrefsSetValueTest, ::testing::ValuesIn(kValueCases), caseName);

} // namespace
} // namespace sky
