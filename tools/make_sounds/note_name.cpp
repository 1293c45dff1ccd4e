/*
 * Converts a note's letter, accidental and single-digit octave to a key number, and key numbers to
 * frequencies.
 */
#include "tools/make_sounds/note_name.hpp"

#include <array>
#include <cmath>

namespace sky {
namespace {

// Semitones above C, since octave numbers change at C and not at A.
constexpr std::array<int, 7> kLetterSemitones = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
constexpr int kSemitonesPerOctave = 12;
constexpr int kHighestNote = 127;
constexpr double kConcertA = 440.0;
constexpr double kConcertANumber = 69.0;

} // namespace

std::optional<int> noteNumber(std::string_view text) {
    if (text.empty() || text.front() < 'A' || text.front() > 'G') {
        return std::nullopt;
    }
    int number = kLetterSemitones[static_cast<std::size_t>(text.front() - 'A')];
    std::size_t at = 1;
    if (at < text.size() && (text[at] == '#' || text[at] == 'b')) {
        number += text[at] == '#' ? 1 : -1;
        ++at;
    }
    const bool belowZero = at < text.size() && text[at] == '-';
    if (belowZero) {
        ++at;
    }
    // Exactly one digit must be left, so C and C10 are both refused; the length test comes first
    // and guards the read.
    if (at + 1 != text.size() || text[at] < '0' || text[at] > '9') {
        return std::nullopt;
    }
    const int octave = (text[at] - '0') * (belowZero ? -1 : 1);
    // Bb2 gives 11 - 1 + 3 * 12 = 46.
    number += (octave + 1) * kSemitonesPerOctave;
    // G9 is the last note to pass, at 127; Cb-1 would be -1.
    if (number < 0 || number > kHighestNote) {
        return std::nullopt;
    }
    return number;
}

double noteFrequency(double number) {
    return kConcertA * std::exp2((number - kConcertANumber) / kSemitonesPerOctave);
}

} // namespace sky
