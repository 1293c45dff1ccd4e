#pragma once

#include "tools/make_art/statement.hpp"

#include <string>
#include <vector>

namespace sky {

class KeyCanvas;
class Palette;

// How a shape is coloured: a base key, then bands along its edges. Light falls from the upper
// left everywhere in the game, so "light" hugs the upper-left edges and "dark" the lower-right.
struct ShapeStyle {
    char base = '.';
    ShadeBand top;    // straight down from every upper edge (grass on hills, snow on peaks)
    ShadeBand light;  // upper-left edges
    ShadeBand dark;   // lower-right edges
    ShadeBand bottom; // straight up from every lower edge (the shadowed undersides of clouds)

    // Reads the options top=, light=, dark= and bottom=, each K:D or K:D:soft.
    static ShapeStyle read(Statement& statement, const Palette& palette, char base);
};

// The set of pixels a generated shape covers, painted in one go so its shading follows the
// outline of the whole shape rather than of each piece it was built from.
class ShapeMask {
public:
    ShapeMask(int width, int height, bool wraps);

    // Each adds pixels, or cuts them out again with `on` false (windows, arches).
    void set(int x, int y, bool on = true);
    void addRect(int x, int y, int w, int h, bool on = true);
    // Centre and radius in pixels; a pixel belongs when its centre lies within the radius.
    void addDisc(double cx, double cy, double radius, bool on = true);
    void addEllipse(double cx, double cy, double rx, double ry, bool on = true);
    // Widening downwards from the apex, `halfBase` either side at the bottom row.
    void addTriangle(double apexX, double apexY, double halfBase, double height);
    void cutBelow(int y);
    bool has(int x, int y) const;

    // `only`, when not empty, lists the keys the shape may cover; it leaves all others alone.
    void paint(KeyCanvas& canvas, const ShapeStyle& style, const std::string& only = {}) const;

private:
    bool edgeWithin(int x, int y, int stepX, int stepY, int depth) const;
    char keyAt(int x, int y, const ShapeStyle& style) const;

    int width_;
    int height_;
    bool wraps_;
    std::vector<bool> cells_;
};

} // namespace sky
