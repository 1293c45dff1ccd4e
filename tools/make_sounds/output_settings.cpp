/*
 * Gives a sound output settings with a seed hashed from its name, lets source settings override
 * them within fixed ranges, and derives a separate noise seed for each voice.
 */
#include "tools/make_sounds/output_settings.hpp"

#include "tools/make_sounds/number_field.hpp"

#include <array>

namespace sky {
namespace {

// Same order as the choices in apply, whose index picks the rate.
constexpr std::array<int, 2> kRates = {22050, 44100};
constexpr double kLargestSeed = 2147483647.0;
constexpr std::uint32_t kHashStart = 2166136261U;
constexpr std::uint32_t kHashPrime = 16777619U;
constexpr std::uint32_t kVoiceSpread = 2654435761U;

const NumberField<OutputSettings> kFields[] = {
    {"gain", &OutputSettings::gain, -24.0, 12.0},
    {"seed", &OutputSettings::seed, 0.0, kLargestSeed, true},
    {"delay", &OutputSettings::delay, 0.0, 64.0},
    {"feedback", &OutputSettings::feedback, 0.0, 0.9},
    {"tone", &OutputSettings::tone, 200.0, 20000.0},
};

} // namespace

OutputSettings::OutputSettings(const std::string& name, int defaultRate) : rate(defaultRate) {
    std::uint32_t hash = kHashStart;
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * kHashPrime;
    }
    // The largest seed is 2^31 - 1, so the mask clears the top bit and keeps the seed within the
    // range a source may set.
    seed = hash & static_cast<std::uint32_t>(kLargestSeed);
}

bool OutputSettings::apply(const Setting& setting) {
    if (setting.key() == "rate") {
        rate = kRates[setting.choice({"22050", "44100"})];
        return true;
    }
    return applyNumberField(*this, kFields, setting);
}

std::uint32_t OutputSettings::voiceSeed(std::size_t voiceIndex) const {
    // Counting from one keeps the first voice from getting the bare seed; the odd multiplier,
    // wrapping at 32 bits, gives different indices different seeds.
    return static_cast<std::uint32_t>(seed) ^
           (static_cast<std::uint32_t>(voiceIndex + 1) * kVoiceSpread);
}

} // namespace sky
