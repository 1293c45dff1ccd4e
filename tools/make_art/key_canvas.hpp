#pragma once

#include <string>
#include <vector>

namespace sky {

// A picture held as palette keys, '.' where it is clear. Colours are looked up only when the
// sheet is written, so recolouring and outlining work on keys. A canvas that wraps treats its
// left and right edges as neighbours, which is how background layers tile.
class KeyCanvas {
public:
    KeyCanvas() = default;
    KeyCanvas(int width, int height, bool wraps = false);

    int width() const { return width_; }
    int height() const { return height_; }
    bool wraps() const { return wraps_; }

    // Outside the canvas (after wrapping) reads as clear and writes are dropped.
    char at(int x, int y) const;
    void set(int x, int y, char key);
    bool inside(int x, int y) const;
    bool clear(int x, int y) const;
    // True when every pixel is clear.
    bool empty() const;

    // Copies the keys of `picture` that are not clear, with its top-left corner at (x, y).
    void paste(const KeyCanvas& picture, int x, int y);
    KeyCanvas flipped(bool horizontal, bool vertical) const;
    // A quarter turn, counter-clockwise when `left` (a standing figure then lies on its back).
    KeyCanvas turned(bool left) const;
    // Replaces keys by pairs: "ab" turns every 'a' into 'b'.
    void swap(const std::vector<std::string>& pairs);
    // Rings the art with `key` on every clear pixel that touches it side by side.
    void outline(char key);

private:
    int column(int x) const;

    int width_ = 0;
    int height_ = 0;
    bool wraps_ = false;
    std::vector<char> keys_;
};

} // namespace sky
