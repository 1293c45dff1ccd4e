#pragma once

#include "tools/make_art/sheet.hpp"

#include <vector>

namespace sky {

// Where a frame's pixels go in the sheet's image, its padding not counted.
struct Placement {
    int x = 0;
    int y = 0;
};

// Lays frames out in rows, in the order written, so a sheet's image reads like its source.
class SheetPacker {
public:
    static constexpr int kDefaultWidth = 256;

    explicit SheetPacker(const Sheet& sheet);

    const std::vector<Placement>& placements() const { return placements_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    std::vector<Placement> placements_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace sky
