/*
 * Loads sprite sheets from JSON and hands out their frames by name. A lookup goes through find(),
 * which returns a cached sheet or reads its file and passes the data to addSheet(); that checks
 * every frame listed singly or cut from a grid, then stores the whole sheet. Sheets can also be
 * added directly, without a file. The helpers lean on AnimatorJsonField::fail() not returning,
 * since the code after each check takes the value as good. sprite() and frames() throw when
 * something is missing, while the has functions answer false.
 */
#include "platform/sprite_library.hpp"

#include "platform/animator_json_field.hpp"
#include "platform/render_device.hpp"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

namespace sky {
namespace {

// More cells than any sheet cuts: a grid asking for more is a mistake, not art.
constexpr int kMostGridCells = 1024;

// What every frame of a sheet shares unless the frame says otherwise.
struct SheetArt {
    std::string image;
    TextureId texture;
    Vec2 textureSize; // zero when headless: rects are then taken on trust
    Vec2 pivot;
    float pixelsPerUnit = Sprite::kDefaultPixelsPerUnit;
};

Sprite makeSprite(const AnimatorJsonField& where, const SheetArt& art, int x, int y, int w, int h,
                  Vec2 pivot) {
    // Runs before the bounds check, which looks only at the far edges and would let a negative x
    // or y through.
    if (w <= 0 || h <= 0 || x < 0 || y < 0) {
        where.fail("a frame needs x, y >= 0 and w, h > 0");
    }
    const bool checked = art.textureSize.x > 0.0f;
    // The sum is made in 64 bits because x + w could overflow an int. Ending exactly on the edge
    // is allowed: in a texture 256 wide, x 240 with w 16 fits and w 17 fails.
    if (checked && (static_cast<float>(std::int64_t{x} + w) > art.textureSize.x ||
                    static_cast<float>(std::int64_t{y} + h) > art.textureSize.y)) {
        where.fail("the frame reaches outside " + art.image);
    }
    Sprite s;
    s.texture = art.texture;
    s.x = x;
    s.y = y;
    s.w = w;
    s.h = h;
    s.pivot = pivot;
    s.pixelsPerUnit = art.pixelsPerUnit;
    return s;
}

// A frame is either a bare [x, y, w, h], which takes the sheet's pivot, or an object with a "rect"
// and, if wanted, a pivot of its own.
Sprite readFrame(const AnimatorJsonField& frame, const SheetArt& art) {
    const bool plain = frame.isArray();
    const AnimatorJsonField rect = plain ? frame : frame["rect"];
    constexpr std::size_t kRectValues = 4;
    if (rect.size() != kRectValues) {
        rect.fail("expected [x, y, w, h]");
    }
    const Vec2 pivot = plain ? art.pivot : frame.vec2Or("pivot", art.pivot);
    return makeSprite(rect, art, rect.at(0).whole(), rect.at(1).whole(), rect.at(2).whole(),
                      rect.at(3).whole(), pivot);
}

void addFrame(std::map<std::string, Sprite, std::less<>>& frames, const AnimatorJsonField& where,
              std::string name, const Sprite& sprite) {
    // emplace() leaves an existing entry alone, so a clash is reported rather than overwritten.
    // Single frames and grids fill the same map, so a clash between the two is caught as well.
    if (!frames.emplace(name, sprite).second) {
        where.fail("frame '" + name + "' is named twice");
    }
}

// A row of equal cells, left to right, wrapping to the next row after `columns` cells.
void readGrid(const AnimatorJsonField& grid, const SheetArt& art,
              std::map<std::string, Sprite, std::less<>>& frames) {
    const std::string prefix = grid["prefix"].text();
    const int x = grid.wholeOr("x", 0);
    const int y = grid.wholeOr("y", 0);
    const int w = grid["w"].whole();
    const int h = grid["h"].whole();
    const int count = grid["count"].whole();
    // Without "columns" all the cells lie in one row.
    const int columns = grid.wholeOr("columns", count);
    // Checked before the loop, so a huge count cannot fill memory with frames.
    if (count <= 0 || count > kMostGridCells) {
        grid["count"].fail("expected 1 to " + std::to_string(kMostGridCells));
    }
    if (columns <= 0) {
        grid["columns"].fail("expected at least 1");
    }
    const Vec2 pivot = grid.vec2Or("pivot", art.pivot);
    for (int i = 0; i < count; ++i) {
        // With x and y 0, cells of 32 by 48 and 4 columns, cell 5 is in column 1 of row 1 and
        // starts at (32, 48). The products are 64-bit so that large cell sizes cannot overflow
        // before the range check.
        const std::int64_t cellX = x + std::int64_t{i % columns} * w;
        const std::int64_t cellY = y + std::int64_t{i / columns} * h;
        // Tests the far edge before the casts to int below, which would otherwise cut off the high
        // bits and could land on a wrong but valid place.
        if (!std::in_range<int>(cellX + w) || !std::in_range<int>(cellY + h)) {
            grid.fail("cell " + std::to_string(i) + " lies beyond any image");
        }
        const Sprite cell =
            makeSprite(grid, art, static_cast<int>(cellX), static_cast<int>(cellY), w, h, pivot);
        // Cells are numbered from 0 across the whole grid, not per row; frames() relies on this
        // numbering.
        addFrame(frames, grid, prefix + std::to_string(i), cell);
    }
}

} // namespace

// A null device means headless: sheets are still parsed and their frames named, but no texture is
// loaded and frames are not checked against an image's size.
SpriteLibrary::SpriteLibrary(RenderDevice* device) : device_(device) {}

std::string SpriteLibrary::fileOf(std::string_view sheet) {
    return std::string(sheet) + ".json";
}

// Adding a sheet under a name already in use replaces all its frames; they are not merged.
void SpriteLibrary::addSheet(std::string_view sheet, const nlohmann::json& data) {
    const std::string file = fileOf(sheet);
    const AnimatorJsonField root(data, file);
    SheetArt art;
    art.image = root["image"].text();
    art.pivot = root.vec2Or("pivot", Sprite{}.pivot);
    art.pixelsPerUnit = root.numberOr("pixelsPerUnit", Sprite::kDefaultPixelsPerUnit);
    // Sprite::valid() needs a scale above 0, so a sheet without one would yield only sprites that
    // cannot be used.
    if (art.pixelsPerUnit <= 0.0f) {
        root["pixelsPerUnit"].fail("expected more than 0");
    }
    if (device_) {
        art.texture = device_->loadTexture(art.image);
        if (art.texture.value == 0) {
            root["image"].fail("cannot read " + art.image);
        }
        art.textureSize = device_->textureSize(art.texture);
    }

    // Frames are gathered here first and stored only at the end, so a sheet that fails halfway
    // leaves the cached one as it was.
    Frames frames;
    if (root.has("frames")) {
        for (const auto& [name, frame] : root["frames"].members()) {
            addFrame(frames, frame, name, readFrame(frame, art));
        }
    }
    if (root.has("grid")) {
        const AnimatorJsonField grids = root["grid"];
        // "grid" may be one grid or a list of them. Grids in a list need different prefixes, since
        // each numbers its cells from 0.
        if (grids.isArray()) {
            for (std::size_t i = 0; i < grids.size(); ++i) {
                readGrid(grids.at(i), art, frames);
            }
        } else {
            readGrid(grids, art, frames);
        }
    }
    if (frames.empty()) {
        root.fail("the sheet has no frames");
    }
    sheets_.insert_or_assign(std::string(sheet), std::move(frames));
}

const SpriteLibrary::Frames* SpriteLibrary::find(std::string_view sheet) {
    if (const auto cached = sheets_.find(sheet); cached != sheets_.end()) {
        return &cached->second;
    }
    const std::optional<nlohmann::json> data = AnimatorJsonField::readAsset(fileOf(sheet));
    // A missing file is not remembered, so the next call looks for it again.
    if (!data) {
        return nullptr;
    }
    addSheet(sheet, *data);
    // Cannot miss: addSheet() has either stored this name or failed before getting here.
    return &sheets_.find(sheet)->second;
}

// The frame is used only in the message, to show what the caller was after; whether the sheet has
// it is not checked here.
const SpriteLibrary::Frames& SpriteLibrary::require(std::string_view sheet,
                                                    std::string_view frame) {
    const Frames* frames = find(sheet);
    if (!frames) {
        throw std::runtime_error("sprite sheet " + fileOf(sheet) + " not found (wanted frame '" +
                                 std::string(frame) + "')");
    }
    return *frames;
}

Sprite SpriteLibrary::sprite(std::string_view sheet, std::string_view frame) {
    const Frames& frames = require(sheet, frame);
    const auto found = frames.find(frame);
    if (found == frames.end()) {
        throw std::runtime_error(fileOf(sheet) + " has no frame '" + std::string(frame) + "'");
    }
    // Returned as a copy, so the caller's sprite outlives any later replacement of the sheet.
    return found->second;
}

std::vector<Sprite> SpriteLibrary::frames(std::string_view sheet, std::string_view prefix) {
    // Frame 0 must exist, and sprite() throws if it does not, so the result is never empty.
    std::vector<Sprite> found{sprite(sheet, std::string(prefix) + "0")};
    const Frames& all = require(sheet, prefix);
    for (std::size_t i = 1;; ++i) {
        const auto next = all.find(std::string(prefix) + std::to_string(i));
        // Stops at the first gap: with walk0, walk1 and walk3 in the sheet, "walk" gives two
        // sprites. Counting up also puts walk10 after walk9, which the map's text order would not.
        if (next == all.end()) {
            return found;
        }
        found.push_back(next->second);
    }
}

// Loads the sheet if it is not cached yet, so a file that exists but has bad contents fails here
// instead of giving false.
bool SpriteLibrary::hasSheet(std::string_view sheet) {
    return find(sheet) != nullptr;
}

bool SpriteLibrary::hasFrame(std::string_view sheet, std::string_view frame) {
    const Frames* frames = find(sheet);
    return frames && frames->contains(frame);
}

} // namespace sky
