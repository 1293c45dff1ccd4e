#pragma once

#include <vector>

namespace sky {

class KeyCanvas;
class Palette;
class SeededRandom;
class ShapeMask;
class Statement;
struct ShapeStyle;

// The generated pieces of background layers: ridges of hills or mountains from seeded noise, and
// trees, ruins, clouds and stars placed by seed. Trees and ruins stand on the last ridge drawn.
class ScenePainter {
public:
    ScenePainter(KeyCanvas& canvas, const Palette& palette);

    // True when `statement` was one of this painter's commands, which it then draws.
    bool run(Statement& statement);

private:
    void ridge(Statement& statement);
    void trees(Statement& statement);
    void clouds(Statement& statement);
    void ruins(Statement& statement);
    void stars(Statement& statement);

    int groundAt(int x) const;
    ShapeMask blank() const;
    void roundTree(SeededRandom& random, int cx, int foot, int height, char trunk,
                   const ShapeStyle& style);
    void pineTree(int cx, int foot, int height, char trunk, const ShapeStyle& style);

    KeyCanvas& canvas_;
    const Palette& palette_;
    std::vector<int> ground_;
};

} // namespace sky
