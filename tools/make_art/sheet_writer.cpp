/*
 * Paints a packed sheet's frames into one RGBA buffer, then saves that buffer as a PNG with a JSON
 * index of the frames, or as an enlarged preview. The constructor does the painting, so write()
 * and writePreview() only read pixels_ and can be called in either order. Frames and placements
 * are matched by index throughout, so both lists must keep the same order.
 */
#include "tools/make_art/sheet_writer.hpp"

#include "tools/make_art/art_error.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace sky {
namespace {

constexpr int kBitsPerPixel = 32;
constexpr int kCheckerCell = 8;
constexpr std::uint32_t kCheckerLight = 0x9a9aa2ffU;
constexpr std::uint32_t kCheckerDark = 0x80808affU;
constexpr std::uint32_t kAlphaMask = 0xffU;

// Pixels are packed with alpha in the lowest byte, so a nonzero low byte counts as opaque here,
// even when the pixel is only partly so.
bool opaque(std::uint32_t rgba) {
    return (rgba & kAlphaMask) != 0;
}

} // namespace

// The sheet and the packing are held by reference and must outlive the writer. Pixels start at 0,
// fully transparent, so the gaps between frames stay clear.
SheetWriter::SheetWriter(const Sheet& sheet, const SheetPacker& packing)
    : sheet_(sheet), packing_(packing),
      pixels_(static_cast<std::size_t>(packing.width() * packing.height()), 0) {
    drawFrames();
}

void SheetWriter::drawFrames() {
    const int width = packing_.width();
    const int pad = sheet_.extrude ? Sheet::kPadding : 0;
    for (std::size_t i = 0; i < sheet_.frames.size(); ++i) {
        const KeyCanvas& art = sheet_.frames[i].art;
        const Placement& at = packing_.placements()[i];
        for (int y = -pad; y < art.height() + pad; ++y) {
            for (int x = -pad; x < art.width() + pad; ++x) {
                // Clamping repeats the nearest edge pixel into the padding: x = -1 reads column 0
                // and x = width reads column width - 1. Sampling slightly past a frame then still
                // finds the frame's own colour.
                const char key =
                    art.at(std::clamp(x, 0, art.width() - 1), std::clamp(y, 0, art.height() - 1));
                pixels_[static_cast<std::size_t>((at.y + y) * width + at.x + x)] =
                    sheet_.palette.rgba(key);
            }
        }
    }
}

void SheetWriter::savePng(const std::filesystem::path& file, int width, int height,
                          const std::vector<std::uint32_t>& rgba) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, kBitsPerPixel, SDL_PIXELFORMAT_RGBA8888);
    if (!surface) {
        throw ArtError(file.string() + ": cannot make the image: " + SDL_GetError());
    }
    // Rows are copied one at a time because the surface's pitch, counted in bytes, may be wider
    // than the pixels of a row.
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(surface->pixels) +
                                                     y * surface->pitch);
        std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(y * width), width, row);
    }
    const int saved = IMG_SavePNG(surface, file.string().c_str());
    // The surface is freed before the result is checked, so the throw below does not leak it.
    SDL_FreeSurface(surface);
    if (saved != 0) {
        throw ArtError(file.string() + ": cannot write: " + IMG_GetError());
    }
}

void SheetWriter::write(const std::filesystem::path& folder, const std::string& imageFolder) const {
    savePng(folder / (sheet_.name + ".png"), packing_.width(), packing_.height(), pixels_);

    // One frame a line, so the file reads like the sheet's source.
    const nlohmann::json pivot = {sheet_.pivot.x, sheet_.pivot.y};
    std::string text =
        "{\n  \"image\": " + nlohmann::json(imageFolder + "/" + sheet_.name + ".png").dump() +
        ",\n  \"pixelsPerUnit\": " + std::to_string(Sheet::kPixelsPerUnit) +
        ",\n  \"pivot\": " + pivot.dump() + ",\n  \"frames\": {";
    for (std::size_t i = 0; i < sheet_.frames.size(); ++i) {
        const SheetFrame& frame = sheet_.frames[i];
        const Placement& at = packing_.placements()[i];
        const nlohmann::json rect = {at.x, at.y, frame.art.width(), frame.art.height()};
        // A frame that shares the sheet's pivot is written as a bare [x, y, width, height]; one
        // with its own pivot becomes an object holding "rect" and "pivot". The rectangle leaves
        // out any extruded border.
        const nlohmann::json entry =
            frame.pivot == sheet_.pivot
                ? rect
                : nlohmann::json{{"rect", rect}, {"pivot", {frame.pivot.x, frame.pivot.y}}};
        text += (i == 0 ? "\n    " : ",\n    ") + nlohmann::json(frame.name).dump() + ": " +
                entry.dump();
    }
    text += "\n  }\n}\n";
    const std::filesystem::path file = folder / (sheet_.name + ".json");
    SDL_RWops* out = SDL_RWFromFile(file.string().c_str(), "wb");
    // With an item size of 1 the returned count is in bytes, so a short write shows up as a
    // mismatch.
    const bool written = out && SDL_RWwrite(out, text.data(), 1, text.size()) == text.size();
    if (out) {
        SDL_RWclose(out);
    }
    if (!written) {
        throw ArtError(file.string() + ": cannot write: " + SDL_GetError());
    }
}

void SheetWriter::writePreview(const std::filesystem::path& file, int scale) const {
    const int width = packing_.width() * scale;
    const int height = packing_.height() * scale;
    std::vector<std::uint32_t> big(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Whole-number division repeats each pixel without smoothing: at scale 4, columns 0 to
            // 3 all read art column 0.
            const std::uint32_t art =
                pixels_[static_cast<std::size_t>((y / scale) * packing_.width() + x / scale)];
            // Cells are measured in output pixels, so they keep their size at any scale. At (8, 0)
            // the sum is 1, a dark cell; at (8, 8) it is 2, a light one.
            const bool light = ((x / kCheckerCell + y / kCheckerCell) & 1) == 0;
            big[static_cast<std::size_t>(y * width + x)] =
                opaque(art) ? art : (light ? kCheckerLight : kCheckerDark);
        }
    }
    savePng(file, width, height, big);
}

} // namespace sky
