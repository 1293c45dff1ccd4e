/*
 * Collects a shape as a grid of on and off pixels and then colours it by the distance to its own
 * outline. The add and cut methods all end in set, which handles wrapping and clipping, so shapes
 * may hang over the border. Paint visits the filled pixels and asks keyAt for each one's key,
 * which probes the finished mask; all pieces and cuts must therefore be in place before painting.
 */
#include "tools/make_art/shape_mask.hpp"

#include "tools/make_art/key_canvas.hpp"
#include "tools/make_art/palette.hpp"

#include <algorithm>
#include <cmath>

namespace sky {

ShapeStyle ShapeStyle::read(Statement& statement, const Palette& palette, char base) {
    ShapeStyle style;
    style.base = base;
    style.top = statement.shadeOption("top", palette);
    style.light = statement.shadeOption("light", palette);
    style.dark = statement.shadeOption("dark", palette);
    style.bottom = statement.shadeOption("bottom", palette);
    return style;
}

ShapeMask::ShapeMask(int width, int height, bool wraps)
    : width_(width), height_(height), wraps_(wraps),
      cells_(static_cast<std::size_t>(width * height), false) {}

// Only columns wrap: at width 100, x = -1 becomes 99. Rows outside the grid are dropped, as are
// columns when the mask does not wrap.
void ShapeMask::set(int x, int y, bool on) {
    if (wraps_) {
        x = ((x % width_) + width_) % width_;
    }
    if (x >= 0 && x < width_ && y >= 0 && y < height_) {
        cells_[static_cast<std::size_t>(y * width_ + x)] = on;
    }
}

void ShapeMask::addRect(int x, int y, int w, int h, bool on) {
    for (int row = y; row < y + h; ++row) {
        for (int col = x; col < x + w; ++col) {
            set(col, row, on);
        }
    }
}

void ShapeMask::addDisc(double cx, double cy, double radius, bool on) {
    addEllipse(cx, cy, radius, radius, on);
}

void ShapeMask::addEllipse(double cx, double cy, double rx, double ry, bool on) {
    const int left = static_cast<int>(std::floor(cx - rx));
    const int right = static_cast<int>(std::ceil(cx + rx));
    const int top = static_cast<int>(std::floor(cy - ry));
    const int bottom = static_cast<int>(std::ceil(cy + ry));
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            // Measures from the pixel's centre in units of the radius. A radius of 0 divides to
            // infinity or NaN, which fails the test below, so nothing is set.
            const double dx = (x + 0.5 - cx) / rx;
            const double dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) {
                set(x, y, on);
            }
        }
    }
}

void ShapeMask::addTriangle(double apexX, double apexY, double halfBase, double height) {
    const int top = static_cast<int>(std::floor(apexY));
    const int rows = static_cast<int>(std::ceil(height));
    for (int i = 0; i < rows; ++i) {
        // Counting from i + 1 gives the last row the full half base. With halfBase 6.4, 16 rows
        // and a whole apexX, the first row is 1 pixel wide and the last 13.
        const double half = halfBase * (i + 1) / rows;
        const int left = static_cast<int>(std::lround(apexX - half));
        const int right = static_cast<int>(std::lround(apexX + half));
        for (int x = left; x <= right; ++x) {
            set(x, top + i);
        }
    }
}

// Row y itself stays; clearing starts one row lower.
void ShapeMask::cutBelow(int y) {
    addRect(0, y + 1, width_, height_ - y - 1, false);
}

// Beyond the canvas a shape is taken to go on as it was at the border, so cutting a shape at the
// border never draws an edge band there.
bool ShapeMask::has(int x, int y) const {
    y = std::clamp(y, 0, height_ - 1);
    x = wraps_ ? ((x % width_) + width_) % width_ : std::clamp(x, 0, width_ - 1);
    return cells_[static_cast<std::size_t>(y * width_ + x)];
}

// Looks 1 to depth steps away along one direction and skips the pixel itself, which is taken to be
// filled.
bool ShapeMask::edgeWithin(int x, int y, int stepX, int stepY, int depth) const {
    for (int k = 1; k <= depth; ++k) {
        if (!has(x + stepX * k, y + stepY * k)) {
            return true;
        }
    }
    return false;
}

// A soft band ends in one row of checkered pixels, the gentle edge of pixel-art shading.
char ShapeMask::keyAt(int x, int y, const ShapeStyle& style) const {
    const bool checker = ((x + y) & 1) == 0;
    const auto band = [&](const ShadeBand& shade, int stepX, int stepY) {
        if (shade.depth <= 0) {
            return false;
        }
        return edgeWithin(x, y, stepX, stepY, shade.depth) ||
               (shade.soft && checker && edgeWithin(x, y, stepX, stepY, shade.depth + 1));
    };
    // The first band that matches wins, so where bands overlap top hides light, light hides dark,
    // and dark hides bottom. A soft top band of depth 2 colours two full rows and every other
    // pixel of the third.
    if (band(style.top, 0, -1)) {
        return style.top.key;
    }
    if (band(style.light, -1, -1)) {
        return style.light.key;
    }
    if (band(style.dark, 1, 1)) {
        return style.dark.key;
    }
    if (band(style.bottom, 0, 1)) {
        return style.bottom.key;
    }
    return style.base;
}

void ShapeMask::paint(KeyCanvas& canvas, const ShapeStyle& style, const std::string& only) const {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            // The canvas key is tested before this pixel is overwritten.
            if (cells_[static_cast<std::size_t>(y * width_ + x)] &&
                (only.empty() || only.find(canvas.at(x, y)) != std::string::npos)) {
                canvas.set(x, y, keyAt(x, y, style));
            }
        }
    }
}

} // namespace sky
