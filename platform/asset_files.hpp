#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sky {

// Assets are named by paths relative to the asset root (the "assets" folder beside the
// executable, else an install's share/skyvale/assets, else the source tree's), so the same names
// work on a desktop and in a package.
std::string assetPath(std::string_view relative);

// Whole file read through SDL's file layer; empty when the file cannot be read.
std::vector<unsigned char> readAsset(std::string_view relative);

} // namespace sky
