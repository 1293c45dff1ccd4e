/*
 * Carries out one drawing statement at a time on a canvas of palette keys. run picks a method by
 * the statement's first word and offers words it does not know to the scenery painter, so
 * statements take effect in the order they are run and later ones can cover earlier ones. Filled
 * shapes go through a ShapeMask, while lines, gradients, speckles and halos set pixels directly.
 * paste copies art from the shared picture map and marks the entry there as used.
 */
#include "tools/make_art/frame_painter.hpp"

#include "tools/make_art/key_canvas.hpp"
#include "tools/make_art/palette.hpp"
#include "tools/make_art/seeded_random.hpp"
#include "tools/make_art/shape_mask.hpp"
#include "tools/make_art/statement.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace sky {
namespace {

// Ordered dithering, for gradients and glows: a 4x4 Bayer matrix gives 17 evenly spread levels.
constexpr int kBayerSize = 4;
constexpr int kDitherLevels = kBayerSize * kBayerSize;
// Each value from 0 to 15 stands once, so a level of n lights exactly n cells of every 4x4 tile.
constexpr std::array<int, kDitherLevels> kBayer = {0, 8,  2, 10, 12, 4, 14, 6,
                                                   3, 11, 1, 9,  15, 7, 13, 5};

// Coverage becomes a level from 0 to 16: 0.5 gives 8, which lights half of each tile, while 0
// lights nothing and 1 everything. The pattern is tied to canvas coordinates, so areas drawn side
// by side join without a seam.
bool dithered(int x, int y, double coverage) {
    const int level = static_cast<int>(std::lround(std::clamp(coverage, 0.0, 1.0) * kDitherLevels));
    // A remainder keeps its sign in C++, so adding the size brings negatives into 0 to 3: x = -1
    // gives -1, then 3. Otherwise the index could fall below the table.
    const int cx = ((x % kBayerSize) + kBayerSize) % kBayerSize;
    const int cy = ((y % kBayerSize) + kBayerSize) % kBayerSize;
    return kBayer[static_cast<std::size_t>(cy * kBayerSize + cx)] < level;
}

// Splits "ab,cd" into its pairs. Either side may be '.', so "a." erases a key and ".a" fills clear
// pixels. The palette check also keeps each key below 128, which KeyCanvas::swap needs for its
// table.
std::vector<std::string> readPairs(const Statement& statement, const std::string& text,
                                   const Palette& palette) {
    std::vector<std::string> pairs;
    std::istringstream in(text);
    std::string pair;
    while (std::getline(in, pair, ',')) {
        if (pair.size() != 2) {
            statement.fail("a swap is two keys, from and to, got '" + pair + "'");
        }
        for (const char key : pair) {
            if (key != Palette::kClear && !palette.has(key)) {
                statement.fail("swap '" + pair + "': '" + std::string(1, key) +
                               "' is not a key of the palette");
            }
        }
        pairs.push_back(pair);
    }
    return pairs;
}

} // namespace

// Canvas, palette and pictures are held by reference, so they must outlive the painter.
FramePainter::FramePainter(KeyCanvas& canvas, const Palette& palette, Pictures& pictures)
    : canvas_(canvas), palette_(palette), pictures_(pictures), scenery_(canvas, palette) {}

void FramePainter::run(Statement& statement) {
    const std::string& command = statement.word(0);
    if (command == "paste") {
        paste(statement);
    } else if (command == "fill") {
        fill(statement);
    } else if (command == "disc") {
        disc(statement);
    } else if (command == "line") {
        line(statement);
    } else if (command == "swap") {
        swap(statement);
    } else if (command == "gradient") {
        gradient(statement);
    } else if (command == "speckle") {
        speckle(statement);
    } else if (command == "halo") {
        halo(statement);
    } else if (!scenery_.run(statement)) {
        statement.fail("'" + command + "' is not a drawing command");
    }
    statement.finish();
}

// The whole picture is checked before a pixel is drawn, so a fault leaves the canvas as it was.
// Clear pixels may hang over the edge. On a canvas that wraps, columns come round at the other
// side and rows outside are dropped by KeyCanvas::set.
void FramePainter::place(const Statement& statement, const KeyCanvas& picture, int x, int y) {
    if (!canvas_.wraps()) {
        for (int py = 0; py < picture.height(); ++py) {
            for (int px = 0; px < picture.width(); ++px) {
                if (!picture.clear(px, py) && !canvas_.inside(x + px, y + py)) {
                    statement.fail("the picture reaches outside the " +
                                   std::to_string(canvas_.width()) + "x" +
                                   std::to_string(canvas_.height()) + " frame at " +
                                   std::to_string(x + px) + "," + std::to_string(y + py));
                }
            }
        }
    }
    canvas_.paste(picture, x, y);
}

// paste NAME X Y [flip=x|y|xy] [turn=left|right] [swap=ab,cd] [ring=K]
void FramePainter::paste(Statement& statement) {
    statement.expectCount(4, 4);
    const auto found = pictures_.find(statement.word(1));
    if (found == pictures_.end()) {
        statement.fail("no map or frame named '" + statement.word(1) + "' above this line");
    }
    const std::string flip = statement.textOption("flip", "");
    if (flip.find_first_not_of("xy") != std::string::npos) {
        statement.fail("flip is x, y or xy, got '" + flip + "'");
    }
    found->second.pasted = true;
    // flipped returns a new canvas even when nothing is flipped, so the turn and swap below leave
    // the stored art unchanged for later pastes.
    KeyCanvas picture = found->second.art.flipped(flip.find('x') != std::string::npos,
                                                  flip.find('y') != std::string::npos);
    const std::string turn = statement.textOption("turn", "none");
    if (turn != "none" && turn != "left" && turn != "right") {
        statement.fail("turn is left or right, got '" + turn + "'");
    }
    if (turn != "none") {
        picture = picture.turned(turn == "left");
    }
    if (statement.hasOption("swap")) {
        picture.swap(readPairs(statement, statement.textOption("swap", ""), palette_));
    }
    const int x = statement.integer(2);
    const int y = statement.integer(3);
    if (statement.hasOption("ring")) {
        ringOver(picture, x, y, statement.keyOption("ring", Palette::kClear, palette_));
    }
    place(statement, picture, x, y);
}

// The ring separates a piece from what it is laid over (an arm across the chest), so it goes only
// where art lies beneath; at the silhouette the frame's own outline takes over.
void FramePainter::ringOver(const KeyCanvas& picture, int x, int y, char key) {
    // One pixel of margin on every side leaves room for the ring around art that touches the
    // picture's edge. This shifts ring coordinates by one: with x = 10, ring column 0 is canvas
    // column 9.
    KeyCanvas ring(picture.width() + 2, picture.height() + 2);
    ring.paste(picture, 1, 1);
    ring.outline(key);
    for (int ry = 0; ry < ring.height(); ++ry) {
        for (int rx = 0; rx < ring.width(); ++rx) {
            const int cx = x + rx - 1;
            const int cy = y + ry - 1;
            // The second test skips the picture's own pixels that happen to use the ring's key.
            // Places outside a canvas read as clear, so the third also stops the ring at the
            // frame's edge.
            if (ring.at(rx, ry) == key && picture.clear(rx - 1, ry - 1) && !canvas_.clear(cx, cy)) {
                canvas_.set(cx, cy, key);
            }
        }
    }
}

// fill X Y W H K [top= light= dark=] [on=KEYS]
void FramePainter::fill(Statement& statement) {
    statement.expectCount(6, 6);
    ShapeMask mask(canvas_.width(), canvas_.height(), canvas_.wraps());
    mask.addRect(statement.integer(1), statement.integer(2), statement.integer(3),
                 statement.integer(4));
    mask.paint(canvas_, ShapeStyle::read(statement, palette_, statement.key(5, palette_)),
               onlyOn(statement));
}

// disc CX CY R K [rx=R] [hollow=R2] [top= light= dark=] [on=KEYS]: R is the height's radius,
// rx a different width's; hollow cuts out a hole of that radius (a ring).
void FramePainter::disc(Statement& statement) {
    statement.expectCount(5, 5);
    ShapeMask mask(canvas_.width(), canvas_.height(), canvas_.wraps());
    const double cx = statement.number(1);
    const double cy = statement.number(2);
    const double r = statement.number(3);
    const double rx = statement.numberOption("rx", r);
    if (r <= 0.0 || rx <= 0.0) {
        statement.fail("a disc needs radii above 0");
    }
    mask.addEllipse(cx, cy, rx, r);
    if (statement.hasOption("hollow")) {
        const double hole = statement.numberOption("hollow", 0.0);
        if (hole < 0.0) {
            statement.fail("hollow is a radius of 0 or more");
        }
        // The hole keeps the disc's proportions: R=10 with rx=20 and hollow=5 gives a hole with
        // radii 10 across and 5 down.
        mask.addEllipse(cx, cy, hole * rx / r, hole, false);
    }
    mask.paint(canvas_, ShapeStyle::read(statement, palette_, statement.key(4, palette_)),
               onlyOn(statement));
}

// line X0 Y0 X1 Y1 K: every pixel the line passes, without gaps at any slope.
void FramePainter::line(Statement& statement) {
    statement.expectCount(6, 6);
    int x = statement.integer(1);
    int y = statement.integer(2);
    const int x1 = statement.integer(3);
    const int y1 = statement.integer(4);
    const char key = statement.key(5, palette_);
    const int dx = std::abs(x1 - x);
    const int dy = -std::abs(y1 - y);
    const int sx = x < x1 ? 1 : -1;
    const int sy = y < y1 ? 1 : -1;
    // Bresenham's method in whole numbers, with dy held negative. From 0,0 to 3,1, dx is 3, dy is
    // -1 and error starts at 2, which draws (0,0), (1,0), (2,1) and (3,1). Both ends are drawn,
    // and equal ends give one pixel.
    int error = dx + dy;
    for (;;) {
        canvas_.set(x, y, key);
        if (x == x1 && y == y1) {
            return;
        }
        // Taken once so that both tests see the same error; when both pass, the step is diagonal.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

// swap ab cd ...: recolours all the frame holds so far.
void FramePainter::swap(Statement& statement) {
    statement.expectCount(2, statement.count());
    // Joined with commas so that readPairs can check them as it does for paste.
    std::string pairs;
    for (std::size_t i = 1; i < statement.count(); ++i) {
        pairs += (i > 1 ? "," : "") + statement.word(i);
    }
    canvas_.swap(readPairs(statement, pairs, palette_));
}

// gradient Y H DITHER K1 K2 ...: equal bands top to bottom, each blending into the next over its
// last DITHER rows.
void FramePainter::gradient(Statement& statement) {
    statement.expectCount(6, statement.count());
    const int top = statement.integer(1);
    const int height = statement.integer(2);
    const int blend = statement.integer(3);
    const std::vector<char> keys = statement.keysFrom(4, palette_);
    if (height <= 0 || blend < 0) {
        statement.fail("a gradient needs a height above 0 and a blend of 0 or more");
    }
    // A band's height may be fractional: 10 rows over 3 keys give 3.33 each. A DITHER larger than
    // that blends the whole band.
    const double bandHeight = static_cast<double>(height) / static_cast<double>(keys.size());
    const double zone = std::min(1.0, blend / bandHeight);
    for (int y = top; y < top + height; ++y) {
        // Sampled at the middle of the row. With Y=0, H=8, DITHER=2 and two keys, bandHeight is 4
        // and zone 0.5: row 2 gets coverage 0.25, row 3 gets 0.75, and row 4 starts the second
        // band.
        const double position = (y - top + 0.5) / bandHeight;
        const auto band = std::min(static_cast<std::size_t>(position), keys.size() - 1);
        const double within = position - static_cast<double>(band);
        const bool last = band + 1 == keys.size();
        // Above the blend zone this is negative, which dithered clamps to 0. The last band also
        // gets 0, so keys[band + 1] is not read past the end, and a zone of 0 is never divided by.
        const double coverage = last || zone <= 0.0 ? 0.0 : (within - (1.0 - zone)) / zone;
        for (int x = 0; x < canvas_.width(); ++x) {
            canvas_.set(x, y, dithered(x, y, coverage) ? keys[band + 1] : keys[band]);
        }
    }
}

// '.' is accepted too, so on=. stands for pixels that are still clear.
std::string FramePainter::onlyOn(Statement& statement) const {
    const std::string keys = statement.textOption("on", "");
    for (const char key : keys) {
        if (key != Palette::kClear && !palette_.has(key)) {
            statement.fail("on: '" + std::string(1, key) + "' is not a key of the palette");
        }
    }
    return keys;
}

// speckle X Y W H K DENSITY SEED [on=KEYS]: loose seeded pixels, the grain of earth and stone.
void FramePainter::speckle(Statement& statement) {
    statement.expectCount(8, 8);
    const int x0 = statement.integer(1);
    const int y0 = statement.integer(2);
    const char key = statement.key(5, palette_);
    const double density = statement.number(6);
    const auto seed = static_cast<std::uint32_t>(statement.integer(7));
    const std::string on = onlyOn(statement);
    for (int y = y0; y < y0 + statement.integer(4); ++y) {
        for (int x = x0; x < x0 + statement.integer(3); ++x) {
            // Unsigned arithmetic lets negative coordinates wrap instead of overflowing. The
            // number depends on the pixel and the canvas width, not on the rectangle's corner, so
            // moving the rectangle uncovers other specks rather than shifting the same ones.
            const std::uint32_t cell =
                static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(canvas_.width()) +
                static_cast<std::uint32_t>(x);
            const bool hit = SeededRandom::toUnit(SeededRandom::hash(seed, cell)) < density;
            if (hit && (on.empty() || on.find(canvas_.at(x, y)) != std::string::npos)) {
                canvas_.set(x, y, key);
            }
        }
    }
}

// halo CX CY R0 R1 K: a glow that thins out by dithering from radius R0 to R1.
void FramePainter::halo(Statement& statement) {
    statement.expectCount(6, 6);
    const double cx = statement.number(1);
    const double cy = statement.number(2);
    const double inner = statement.number(3);
    const double outer = statement.number(4);
    const char key = statement.key(5, palette_);
    if (outer <= inner) {
        statement.fail("a halo's outer radius must be larger than its inner one");
    }
    const int reach = static_cast<int>(std::ceil(outer));
    for (int y = static_cast<int>(cy) - reach; y <= static_cast<int>(cy) + reach; ++y) {
        for (int x = static_cast<int>(cx) - reach; x <= static_cast<int>(cx) + reach; ++x) {
            // Measured from the pixel's middle. Coverage falls from 1 at R0 to 0 at R1: with R0=4
            // and R1=12, a distance of 8 gives 0.5. Pixels nearer than R0 are left as they are.
            const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (r >= inner && r <= outer && dithered(x, y, (outer - r) / (outer - inner))) {
                canvas_.set(x, y, key);
            }
        }
    }
}

} // namespace sky
