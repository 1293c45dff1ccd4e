#pragma once

#include "platform/math.hpp"
#include "tools/make_art/key_canvas.hpp"
#include "tools/make_art/palette.hpp"

#include <string>
#include <vector>

namespace sky {

struct SheetFrame {
    std::string name;
    KeyCanvas art;
    Vec2 pivot; // 0..1 from the frame's left and bottom
};

// One sprite sheet as read from its source: the frames in the order written, ready to pack.
struct Sheet {
    static constexpr int kPixelsPerUnit = 16;
    // Clear pixels around every frame, so a sampler that strays past a frame's edge finds
    // nothing of its neighbour's.
    static constexpr int kPadding = 1;

    std::string name;
    Palette palette;
    Vec2 pivot{0.5f, 0.5f};
    // Fills the padding with copies of the frame's edge pixels instead, so tiles laid side by
    // side show no seams.
    bool extrude = false;
    std::vector<SheetFrame> frames;
};

} // namespace sky
