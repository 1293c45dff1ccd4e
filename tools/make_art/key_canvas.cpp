/*
 * Stores one key per pixel, row by row, and does its geometry and recolouring on those keys. Reads
 * by at and writes by set both pass through inside, which applies column, so wrapping and edges
 * are settled in one place. flipped and turned return new canvases, while paste, swap and outline
 * change this one.
 */
#include "tools/make_art/key_canvas.hpp"

#include "tools/make_art/palette.hpp"

#include <algorithm>
#include <array>

namespace sky {

KeyCanvas::KeyCanvas(int width, int height, bool wraps)
    : width_(width), height_(height), wraps_(wraps),
      keys_(static_cast<std::size_t>(width * height), Palette::kClear) {}

// Only columns wrap. Adding the width brings negatives into range: on a width of 16, -1 becomes
// 15.
int KeyCanvas::column(int x) const {
    return wraps_ ? ((x % width_) + width_) % width_ : x;
}

bool KeyCanvas::inside(int x, int y) const {
    const int c = column(x);
    return c >= 0 && c < width_ && y >= 0 && y < height_;
}

char KeyCanvas::at(int x, int y) const {
    return inside(x, y) ? keys_[static_cast<std::size_t>(y * width_ + column(x))] : Palette::kClear;
}

void KeyCanvas::set(int x, int y, char key) {
    if (inside(x, y)) {
        keys_[static_cast<std::size_t>(y * width_ + column(x))] = key;
    }
}

bool KeyCanvas::clear(int x, int y) const {
    return at(x, y) == Palette::kClear;
}

bool KeyCanvas::empty() const {
    return std::all_of(keys_.begin(), keys_.end(), [](char key) { return key == Palette::kClear; });
}

void KeyCanvas::paste(const KeyCanvas& picture, int x, int y) {
    for (int py = 0; py < picture.height(); ++py) {
        for (int px = 0; px < picture.width(); ++px) {
            if (!picture.clear(px, py)) {
                set(x + px, y + py, picture.at(px, py));
            }
        }
    }
}

KeyCanvas KeyCanvas::flipped(bool horizontal, bool vertical) const {
    KeyCanvas result(width_, height_, wraps_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            result.set(horizontal ? width_ - 1 - x : x, vertical ? height_ - 1 - y : y, at(x, y));
        }
    }
    return result;
}

// The result has its sides exchanged and does not wrap, even if this canvas does. Turning a 3x2
// picture left moves its top right pixel (2, 0) to the top left (0, 0).
KeyCanvas KeyCanvas::turned(bool left) const {
    KeyCanvas result(height_, width_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (left) {
                result.set(y, width_ - 1 - x, at(x, y));
            } else {
                result.set(height_ - 1 - y, x, at(x, y));
            }
        }
    }
    return result;
}

// The pairs are gathered in one table and applied at once, so "ab" with "ba" exchanges the two
// keys. If a first key is repeated, the last pair wins. Keys must be below 128.
void KeyCanvas::swap(const std::vector<std::string>& pairs) {
    std::array<char, 128> to{};
    for (std::size_t i = 0; i < to.size(); ++i) {
        to[i] = static_cast<char>(i);
    }
    for (const std::string& pair : pairs) {
        to[static_cast<unsigned char>(pair[0])] = pair[1];
    }
    for (char& key : keys_) {
        key = to[static_cast<unsigned char>(key)];
    }
}

void KeyCanvas::outline(char key) {
    const KeyCanvas art = *this;
    // Pixels that already have the outline's key do not count as art, so a second call with the
    // same key adds nothing.
    const auto solid = [&](int x, int y) { return !art.clear(x, y) && art.at(x, y) != key; };
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (art.clear(x, y) &&
                (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1))) {
                set(x, y, key);
            }
        }
    }
}

} // namespace sky
