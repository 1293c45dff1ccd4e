/*
 * Draws generated scenery onto a canvas of palette keys: run matches a statement's first word to a
 * drawing method and reports whether it knew it. Most methods build shapes in masks as large as
 * the canvas and paint them with shaded edges, while stars sets its pixels directly. A ridge also
 * stores the top row of its land for each column, and trees and ruins find their footing there, so
 * a ridge has to come first and the latest one counts. Positions and sizes follow from the seed,
 * so adding, dropping or reordering random draws changes existing pictures.
 */
#include "tools/make_art/scene_painter.hpp"

#include "tools/make_art/key_canvas.hpp"
#include "tools/make_art/palette.hpp"
#include "tools/make_art/seeded_random.hpp"
#include "tools/make_art/shape_mask.hpp"
#include "tools/make_art/statement.hpp"
#include "tools/make_art/value_noise.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace sky {
namespace {

constexpr int kDefaultCells = 4;
constexpr int kDefaultOctaves = 3;
// Trees and ruins sink a little into their ridge so no sky shows under them on a slope.
constexpr int kFooting = 3;

// Shape proportions of the generated things, as fractions of their height or width.
constexpr double kTrunkWidth = 0.1;
constexpr double kTrunkHeight = 0.55;
constexpr double kCrownRadius = 0.3;
constexpr double kPineTrunk = 0.2;
constexpr int kPineLayers = 3;
constexpr double kPineLayerStep = 0.25;
constexpr double kPineLayerHeight = 0.4;
constexpr double kPineWidth = 0.16;
constexpr double kPineWidening = 0.07;
// For trees and ruins this is a share of the spacing, to either side; for clouds it is a share of
// their slot, to the right only.
constexpr double kSpacingJitter = 0.35;
constexpr int kGroveCells = 5;
constexpr double kCloudHeight = 0.3;
constexpr double kCloudBase = 0.35;
// Pixels of cloud width for each puff: a cloud 56 wide gets 4 puffs.
constexpr int kPuffWidth = 14;
constexpr double kPuffSmallest = 0.3;
constexpr double kPuffSwell = 0.45;
constexpr double kPuffWobble = 0.2;
constexpr double kPuffSpread = 0.75;
constexpr double kPuffRise = 0.8;
constexpr int kCloudDrift = 6;

// Halves round away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
int rounded(double value) {
    return static_cast<int>(std::lround(value));
}

// The pieces of ruins, standing on `foot` at `cx`.
constexpr int kColumnWidth = 6;
constexpr int kCapital = 2;
constexpr int kPier = 5;
constexpr int kLintel = 4;
constexpr int kMinSpan = 12;
constexpr int kMaxSpan = 22;
constexpr int kMinWall = 18;
constexpr int kMaxWall = 36;
constexpr int kBlock = 3;

// The shaft gets a capital and a base slab, each one pixel wider on both sides. The slab ends just
// above the ridge's top row, at foot - kFooting: with foot 103 it fills rows 98 and 99 and the
// land starts at 100.
void addColumn(ShapeMask& mask, int cx, int foot, int height) {
    const int left = cx - kColumnWidth / 2;
    mask.addRect(left, foot - height, kColumnWidth, height);
    mask.addRect(left - 1, foot - height, kColumnWidth + 2, kCapital);
    mask.addRect(left - 1, foot - kFooting - kCapital, kColumnWidth + 2, kCapital);
}

// Keeps the lower half of a column and gives its break a ragged edge, one random tooth for each
// pixel column. A tooth is kBlock tall and rises by at most kBlock, so even the highest one still
// touches the shaft.
void addStump(ShapeMask& mask, SeededRandom& random, int cx, int foot, int height) {
    const int left = cx - kColumnWidth / 2;
    const int top = foot - height / 2;
    mask.addRect(left, top, kColumnWidth, foot - top);
    for (int c = 0; c < kColumnWidth; ++c) {
        mask.addRect(left + c, top - random.range(0, kBlock), 1, kBlock);
    }
}

// Fills a solid block first and then cuts the opening out of it, a disc for the curve and a
// rectangle below. With foot 100, height 40 and span 16, top is 60 and the disc of radius 8 is
// centred on row 72, so rows 60 to 63 stay solid as the lintel.
void addArch(ShapeMask& mask, SeededRandom& random, int cx, int foot, int height) {
    const int span = random.range(kMinSpan, kMaxSpan);
    const int top = foot - height;
    mask.addRect(cx - span / 2 - kPier, top, span + 2 * kPier, height);
    const double radius = span / 2.0;
    const int springing = rounded(top + kLintel + radius);
    mask.addDisc(cx, springing, radius, false);
    // In an arch too low for its span, springing lies below foot and this height is negative;
    // addRect then cuts nothing.
    mask.addRect(cx - span / 2, springing, span, foot - springing, false);
}

// A wall broken off in steps of whole blocks, with one window left in it.
void addWall(ShapeMask& mask, SeededRandom& random, int cx, int foot, int height) {
    const int wide = random.range(kMinWall, kMaxWall);
    const int left = cx - wide / 2;
    for (int c = 0; c < wide; c += kBlock) {
        // Dividing and multiplying by kBlock drops the remainder, so the steps are whole blocks:
        // height 20 gives a rise of 10, 13, 16 or 19, never more than the height asked for.
        const int rise = height / 2 + random.range(0, height / 2) / kBlock * kBlock;
        // The last block is narrowed when the width is no multiple of kBlock, so the wall ends at
        // its drawn width.
        mask.addRect(left + c, foot - rise, std::min(kBlock, wide - c), rise);
    }
    // Cut after the blocks are in place, or they would fill it again. Its top is a third of the
    // height above foot, below the lowest possible rise of one half, so the wall closes over it.
    mask.addRect(cx - 1, foot - height / 3, kBlock, kBlock * 2, false);
}

} // namespace

// Keeps references to both arguments, so the canvas and the palette must outlive the painter.
ScenePainter::ScenePainter(KeyCanvas& canvas, const Palette& palette)
    : canvas_(canvas), palette_(palette) {}

// A false result means nothing was drawn and only the first word was looked at, so the caller can
// still try the statement elsewhere.
bool ScenePainter::run(Statement& statement) {
    const std::string& command = statement.word(0);
    if (command == "ridge") {
        ridge(statement);
    } else if (command == "trees") {
        trees(statement);
    } else if (command == "clouds") {
        clouds(statement);
    } else if (command == "ruins") {
        ruins(statement);
    } else if (command == "stars") {
        stars(statement);
    } else {
        return false;
    }
    return true;
}

// Takes columns off either side, as jitter can push a tree past the frame: with width 256, column
// -3 reads 253. The second modulo is needed because % keeps the sign of a negative x. An empty
// ground_ would divide into no valid entry, so callers check for a ridge first.
int ScenePainter::groundAt(int x) const {
    const int width = canvas_.width();
    return ground_[static_cast<std::size_t>(((x % width) + width) % width)];
}

// ridge K SEED BASE AMP [cells=N] [octaves=N] [shape=round|sharp] [top= light= dark=]: land
// whose top runs between BASE - AMP and BASE, filled down to the bottom of the frame.
void ScenePainter::ridge(Statement& statement) {
    statement.expectCount(5, 5);
    const char key = statement.key(1, palette_);
    const ValueNoise noise(static_cast<std::uint32_t>(statement.integer(2)),
                           statement.integerOption("cells", kDefaultCells),
                           statement.integerOption("octaves", kDefaultOctaves));
    const double base = statement.number(3);
    const double amplitude = statement.number(4);
    const std::string shape = statement.textOption("shape", "round");
    if (shape != "round" && shape != "sharp") {
        statement.fail("shape is round or sharp, got '" + shape + "'");
    }
    const int width = canvas_.width();
    ShapeMask mask = blank();
    // Replaces the previous ridge's heights, so later trees and ruins stand on this one.
    ground_.assign(static_cast<std::size_t>(width), 0);
    for (int x = 0; x < width; ++x) {
        // Sampled at the middle of the pixel column, as a fraction of the width, so the same seed
        // keeps its outline when the canvas is wider.
        double n = noise.at((x + 0.5) / width);
        if (shape == "sharp") {
            // Folds the noise around its middle: 0.5 becomes 1, 0.25 and 0.75 become 0.5, and 0
            // and 1 become 0. Smooth crossings of the middle value thus turn into pointed peaks.
            n = 1.0 - std::abs(2.0 * n - 1.0);
        }
        // Rows count downwards, so higher noise gives a smaller row: base 100, amplitude 20 and n
        // 0.5 put the top at row 90.
        const int top = rounded(base - amplitude * n);
        ground_[static_cast<std::size_t>(x)] = top;
        mask.addRect(x, top, 1, canvas_.height() - top);
    }
    mask.paint(canvas_, ShapeStyle::read(statement, palette_, key));
}

// Matching the canvas in size and wrapping lets shapes use canvas coordinates unchanged.
ShapeMask ScenePainter::blank() const {
    return ShapeMask(canvas_.width(), canvas_.height(), canvas_.wraps());
}

// A broadleaf tree: a trunk under a crown of leaf clumps, each shaded on its own and laid back to
// front, so the crown shows its clusters.
void ScenePainter::roundTree(SeededRandom& random, int cx, int foot, int height, char trunk,
                             const ShapeStyle& style) {
    struct Clump {
        double dx, dy, size;
    };
    constexpr std::array<Clump, 6> kClumps{{{-0.75, 0.55, 0.55},
                                            {0.8, 0.6, 0.5},
                                            {-0.45, 0.15, 0.7},
                                            {0.5, 0.2, 0.65},
                                            {0.05, 0.45, 0.6},
                                            {-0.05, -0.15, 0.75}}};
    constexpr double kWobble = 0.2;
    ShapeMask bark = blank();
    // Trees under 5 pixels high would round to no trunk at all, hence the minimum of 1.
    const int trunkWidth = std::max(1, rounded(height * kTrunkWidth));
    const int trunkTop = foot - rounded(height * kTrunkHeight);
    bark.addRect(cx - trunkWidth / 2, trunkTop, trunkWidth, foot - trunkTop);
    bark.paint(canvas_, ShapeStyle{trunk, {}, {}, {}, {}});
    const double r = height * kCrownRadius;
    // Sets the crown low enough that its highest clump, even at the largest wobble, stays below
    // foot - height. At height 40, r is 12 and the centre lies 25.6 rows above foot.
    const double cy = foot - height + r * (1.0 + kWobble);
    for (const Clump& clump : kClumps) {
        ShapeMask leaves = blank();
        // Lies between 0.8 and 1.2 and scales a clump's size and sideways offset together, but not
        // its vertical offset. Each round tree takes six draws here.
        const double wobble = 1.0 + (random.unit() - 0.5) * 2.0 * kWobble;
        leaves.addDisc(cx + clump.dx * r * wobble, cy + clump.dy * r, clump.size * r * wobble);
        leaves.paint(canvas_, style);
    }
}

// A conifer: stacked tiers, each shaded on its own so the tiers overlap visibly.
void ScenePainter::pineTree(int cx, int foot, int height, char trunk, const ShapeStyle& style) {
    ShapeMask bark = blank();
    const int trunkWidth = std::max(1, rounded(height * kTrunkWidth));
    const int trunkTop = foot - rounded(height * kPineTrunk) - kFooting;
    bark.addRect(cx - trunkWidth / 2, trunkTop, trunkWidth, foot - trunkTop);
    bark.paint(canvas_, ShapeStyle{trunk, {}, {}, {}, {}});
    // Painted from the top down, so each lower tier covers the foot of the one above. At height 40
    // the apexes lie 40, 30 and 20 rows above foot, each tier is 16 rows tall, and the half widths
    // are 6.4, 9.2 and 12.
    for (int tier = 0; tier < kPineLayers; ++tier) {
        ShapeMask needles = blank();
        needles.addTriangle(cx, foot - height + tier * height * kPineLayerStep,
                            height * (kPineWidth + kPineWidening * tier),
                            height * kPineLayerHeight);
        needles.paint(canvas_, style);
    }
}

// trees K SEED SPACING MINH MAXH [kind=round|pine|mixed] [cover=F] [trunk=K] [top= light=
// dark= bottom=]: with cover below 1, trees gather in groves over that share of the width.
void ScenePainter::trees(Statement& statement) {
    statement.expectCount(6, 6);
    if (ground_.empty()) {
        statement.fail("trees stand on a ridge: draw one first");
    }
    const char key = statement.key(1, palette_);
    SeededRandom random(static_cast<std::uint32_t>(statement.integer(2)));
    const int spacing = statement.integer(3);
    const int lowest = statement.integer(4);
    const int tallest = statement.integer(5);
    const std::string kind = statement.textOption("kind", "round");
    const char trunk = statement.keyOption("trunk", key, palette_);
    const double cover = statement.numberOption("cover", 1.0);
    const ShapeStyle style = ShapeStyle::read(statement, palette_, key);
    // Drawn before any tree and whatever the cover, so setting cover does not move the first tree.
    const ValueNoise groves(random.next(), kGroveCells, 1);
    if (kind != "round" && kind != "pine" && kind != "mixed") {
        statement.fail("kind is round, pine or mixed, got '" + kind + "'");
    }
    if (spacing <= 0 || lowest <= 0 || tallest < lowest) {
        statement.fail("trees need a spacing above 0 and 0 < MINH <= MAXH");
    }
    constexpr double kPineShare = 0.35;
    // Spacing 20 gives 7 pixels either way; the minimum of 1 keeps even tightly spaced trees from
    // standing in a strict grid.
    const int jitter = std::max(1, rounded(spacing * kSpacingJitter));
    for (int x = random.range(0, spacing); x < canvas_.width(); x += spacing) {
        const int cx = x + random.range(-jitter, jitter);
        const int h = random.range(lowest, tallest);
        const int foot = groundAt(cx) + kFooting;
        // Position and height are drawn before this test, so a skipped pine uses up as many draws
        // as a planted one and cover leaves the other pines in place. A skipped round tree saves
        // its clump draws, which shifts the trees after it.
        if (groves.at((cx + 0.5) / canvas_.width()) > cover) {
            continue;
        }
        // The share is drawn only for mixed, as the short circuit skips random.unit() for the
        // other kinds.
        const bool pine = kind == "pine" || (kind == "mixed" && random.unit() < kPineShare);
        if (pine) {
            pineTree(cx, foot, h, trunk, style);
        } else {
            roundTree(random, cx, foot, h, trunk, style);
        }
    }
}

// clouds K SEED Y COUNT MINW MAXW [top= light= dark= bottom=]: flat-bottomed heaps of puffs
// with their bottoms near row Y, spread evenly across the frame.
void ScenePainter::clouds(Statement& statement) {
    statement.expectCount(7, 7);
    const char key = statement.key(1, palette_);
    SeededRandom random(static_cast<std::uint32_t>(statement.integer(2)));
    const int baseline = statement.integer(3);
    const int count = statement.integer(4);
    const int narrowest = statement.integer(5);
    const int widest = statement.integer(6);
    const ShapeStyle style = ShapeStyle::read(statement, palette_, key);
    if (count <= 0 || narrowest <= 0 || widest < narrowest) {
        statement.fail("clouds need a count above 0 and 0 < MINW <= MAXW");
    }
    // The cast keeps the fraction, so 3 clouds on 100 columns get slots of 33.3 rather than 33.
    const double slot = static_cast<double>(canvas_.width()) / count;
    for (int i = 0; i < count; ++i) {
        // With slots of 64, the second cloud's centre falls from 64 up to 86.4. The first one's
        // centre is near column 0, so part of it lies over the left border.
        const double centre = (i + random.unit() * kSpacingJitter) * slot;
        const double width = random.range(narrowest, widest);
        const double height = width * kCloudHeight;
        const int bottom = baseline + random.range(-kCloudDrift, kCloudDrift);
        // The whole cloud shares one mask, so shading follows its joint outline and not each puff,
        // unlike the clumps of a tree.
        ShapeMask mask = blank();
        // A low ellipse resting on the bottom row joins the puffs into one body.
        mask.addEllipse(centre, bottom - height * kCloudBase, width / 2.0, height * kCloudBase);
        const int puffs = std::max(2, static_cast<int>(width) / kPuffWidth);
        for (int p = 0; p < puffs; ++p) {
            const double along = (p + 0.5) / puffs;
            // The sine is largest halfway along, so the middle puffs are the biggest: of three
            // puffs, the outer ones get a swell of 0.5 and the middle one 1.
            const double swell = std::sin(std::numbers::pi * along);
            const double r = height * (kPuffSmallest + kPuffSwell * swell) *
                             (1.0 - kPuffWobble + random.unit() * 2.0 * kPuffWobble);
            const double x = centre + (along - 0.5) * width * kPuffSpread;
            // The centre sits 0.8 of the radius above the bottom, so each puff hangs over it by a
            // fifth of its radius.
            mask.addDisc(x, bottom - r * kPuffRise, r);
        }
        // Slices off that overhang to make the flat base. It has to come before painting, so the
        // bottom band follows the cut edge.
        mask.cutBelow(bottom);
        mask.paint(canvas_, style);
    }
}

// ruins K SEED SPACING MINH MAXH [top= light= dark= bottom=]: columns, broken columns, arches
// and crumbled walls standing on the last ridge.
void ScenePainter::ruins(Statement& statement) {
    statement.expectCount(6, 6);
    if (ground_.empty()) {
        statement.fail("ruins stand on a ridge: draw one first");
    }
    const char key = statement.key(1, palette_);
    SeededRandom random(static_cast<std::uint32_t>(statement.integer(2)));
    const int spacing = statement.integer(3);
    const int lowest = statement.integer(4);
    const int tallest = statement.integer(5);
    const ShapeStyle style = ShapeStyle::read(statement, palette_, key);
    if (spacing <= 0 || lowest <= 0 || tallest < lowest) {
        statement.fail("ruins need a spacing above 0 and 0 < MINH <= MAXH");
    }
    constexpr int kKinds = 4;
    const int jitter = std::max(1, rounded(spacing * kSpacingJitter));
    for (int x = random.range(0, spacing); x < canvas_.width(); x += spacing) {
        const int cx = x + random.range(-jitter, jitter);
        const int foot = groundAt(cx) + kFooting;
        const int height = random.range(lowest, tallest);
        ShapeMask mask = blank();
        // The kinds use different numbers of draws: a column none, an arch one, a stump one for
        // each pixel column. A new kind, or a new draw in one of them, therefore changes the ruins
        // that follow under the same seed.
        switch (random.range(0, kKinds - 1)) {
        case 0:
            addColumn(mask, cx, foot, height);
            break;
        case 1:
            addStump(mask, random, cx, foot, height);
            break;
        case 2:
            addArch(mask, random, cx, foot, height);
            break;
        default:
            addWall(mask, random, cx, foot, height);
            break;
        }
        mask.paint(canvas_, style);
    }
}

// stars K SEED COUNT Y0 Y1 [big=N]: single pixels, the first N of them drawn as small crosses.
void ScenePainter::stars(Statement& statement) {
    statement.expectCount(6, 6);
    const char key = statement.key(1, palette_);
    SeededRandom random(static_cast<std::uint32_t>(statement.integer(2)));
    const int count = statement.integer(3);
    const int top = statement.integer(4);
    const int bottom = statement.integer(5);
    const int big = statement.integerOption("big", 0);
    for (int i = 0; i < count; ++i) {
        const int x = random.range(0, canvas_.width() - 1);
        // Both rows are included; with Y1 at or above Y0, all stars land on row Y0.
        const int y = random.range(top, bottom);
        canvas_.set(x, y, key);
        // The arms use no random draws, so changing big leaves every star where it was.
        if (i < big) {
            canvas_.set(x - 1, y, key);
            canvas_.set(x + 1, y, key);
            canvas_.set(x, y - 1, key);
            canvas_.set(x, y + 1, key);
        }
    }
}

} // namespace sky
