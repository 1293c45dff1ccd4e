#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sky {

// Writes 0xRRGGBBAA pixels, row 0 at the top, as a PNG. False when the file cannot be written.
bool savePng(const std::string& path, int width, int height,
             const std::vector<std::uint32_t>& rgba);

} // namespace sky
