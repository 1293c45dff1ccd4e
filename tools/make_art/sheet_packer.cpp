/*
 * Places frames left to right in rows, starting a new row when the next padded frame would pass
 * the sheet's width.
 */
#include "tools/make_art/sheet_packer.hpp"

#include <algorithm>

namespace sky {

SheetPacker::SheetPacker(const Sheet& sheet) {
    const int pad = Sheet::kPadding;
    width_ = kDefaultWidth;
    // Widening to the largest padded frame first guarantees that each frame fits in a row.
    for (const SheetFrame& frame : sheet.frames) {
        width_ = std::max(width_, frame.art.width() + 2 * pad);
    }
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (const SheetFrame& frame : sheet.frames) {
        const int cellWidth = frame.art.width() + 2 * pad;
        const int cellHeight = frame.art.height() + 2 * pad;
        if (x + cellWidth > width_) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        placements_.push_back({x + pad, y + pad});
        x += cellWidth;
        rowHeight = std::max(rowHeight, cellHeight);
    }
    // The last row is never closed by a wrap, so its height is added here.
    height_ = y + rowHeight;
}

} // namespace sky
