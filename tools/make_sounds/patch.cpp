/*
 * Changes a patch one setting at a time and works out how long its notes are held. Plain numbers
 * go through a table of keys, members and ranges; the settings that are words, notes or lists are
 * handled by hand after it. Settings touch only their own fields, so applying them over an already
 * filled patch keeps everything they do not name.
 */
#include "tools/make_sounds/patch.hpp"

#include "tools/make_sounds/number_field.hpp"

namespace sky {
namespace {

constexpr double kLongest = 10.0;
constexpr double kHighestHertz = 20000.0;
constexpr double kLowestHertz = 20.0;
constexpr double kWidestBend = 48.0;
constexpr int kWidestArp = 48;

// A new numeric setting needs only a row here. No row is marked whole, so all of them take
// fractions.
const NumberField<Patch> kFields[] = {
    {"duty", &Patch::duty, Patch::kNarrowestDuty, Patch::kWidestDuty},
    {"pwm", &Patch::pwm, 0.0, 0.45},
    {"pwm_rate", &Patch::pwmRate, 0.0, 50.0},
    {"ratio", &Patch::ratio, 0.125, 16.0},
    {"index", &Patch::index, 0.0, 20.0},
    {"index_end", &Patch::indexEnd, 0.0, 20.0},
    {"index_time", &Patch::indexTime, 0.0, kLongest},
    {"attack", &Patch::attack, 0.0005, kLongest},
    {"decay", &Patch::decay, 0.001, kLongest},
    {"sustain", &Patch::sustain, 0.0, 1.0},
    {"release", &Patch::release, 0.002, kLongest},
    {"gate", &Patch::gate, 0.05, 1.0},
    {"length", &Patch::length, 0.0, kLongest},
    {"volume", &Patch::volume, 0.0, 4.0},
    {"bend", &Patch::bend, -kWidestBend, kWidestBend},
    {"bend_time", &Patch::bendTime, 0.001, kLongest},
    {"glide", &Patch::glide, -kWidestBend, kWidestBend},
    {"glide_time", &Patch::glideTime, 0.001, kLongest},
    {"vibrato", &Patch::vibrato, 0.0, 12.0},
    {"vibrato_rate", &Patch::vibratoRate, 0.0, 30.0},
    {"vibrato_delay", &Patch::vibratoDelay, 0.0, kLongest},
    {"arp_rate", &Patch::arpRate, 0.5, 100.0},
    {"cutoff", &Patch::cutoff, kLowestHertz, kHighestHertz},
    {"cutoff_end", &Patch::cutoffEnd, kLowestHertz, kHighestHertz},
    {"cutoff_time", &Patch::cutoffTime, 0.0, kLongest},
    {"resonance", &Patch::resonance, 0.0, 0.95},
    {"highpass", &Patch::highpass, 0.0, 10000.0},
};

} // namespace

bool Patch::apply(const Setting& setting) {
    if (applyNumberField(*this, kFields, setting)) {
        return true;
    }
    const std::string& key = setting.key();
    if (key == "wave") {
        // The choice's index is cast straight to the enum, so these words must stay in the order
        // of Wave.
        wave = static_cast<Wave>(
            setting.choice({"square", "triangle", "saw", "sine", "fm", "noise", "metal"}));
    } else if (key == "filter") {
        // Likewise tied to the order of FilterMode.
        filter = static_cast<FilterMode>(setting.choice({"low", "band"}));
    } else if (key == "note") {
        note = setting.frequency();
    } else if (key == "arp") {
        // Both fields are set each time, so a list replaces an inherited chord and a chord empties
        // an inherited list.
        arpChord = setting.value() == "chord";
        arp = arpChord ? std::vector<int>{} : setting.wholeList(-kWidestArp, kWidestArp);
    } else {
        return false;
    }
    return true;
}

double Patch::holdSeconds(double spanSeconds) const {
    // A length above zero wins over the span: with gate 0.5 a span of 0.4 s holds for 0.2 s, but
    // length 0.3 holds for 0.3 s.
    return length > 0.0 ? length : spanSeconds * gate;
}

} // namespace sky
