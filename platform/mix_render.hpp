#pragma once

#include "platform/mix_log.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace sky {

// A clip as the output plays it: interleaved 16-bit samples at the output's rate and width.
using ClipSamples = std::function<std::span<const std::int16_t>(ClipId)>;

// What the logged sources add up to, interleaved, in units of full scale (1 is the loudest a
// 16-bit sample holds), each source at its volume and with no headroom: a play cuts off what
// the source played, a stop ends it, a loop starts over at its end. Runs to the log's end.
std::vector<float> mixSources(const MixLog& log, const ClipSamples& clips, int sampleRate,
                              int channels);

// The sum as the device makes it: every channel with the master bus's headroom, added up in
// 16 bits (which saturate), then the master bus.
std::vector<std::int16_t> throughMasterBus(std::span<const float> summed, int sampleRate,
                                           int channels);

} // namespace sky
