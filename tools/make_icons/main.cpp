// make_icons: the app's icon, made from one frame of a built sprite sheet.
//   make_icons ASSET_FOLDER SHEET FRAME OUTPUT_FOLDER SIZE...
// Crops the frame to its opaque pixels, centres that on a square and writes OUTPUT_FOLDER/SIZE.png
// for every SIZE, scaled without smoothing so the pixel art stays crisp.

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A pixel this transparent is left out of the crop.
constexpr Uint8 kOpaqueAlpha = 16;
// At four bytes a pixel, an icon of this size already takes 64 MiB.
constexpr int kLargestSize = 4096;

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Takes ownership of a surface SDL has just returned, or throws with SDL's error text. Wrap the
// result straight away, before another SDL call can replace that text.
Surface owned(SDL_Surface* surface, const std::string& what) {
    if (!surface) {
        throw std::runtime_error(what + ": " + SDL_GetError());
    }
    return Surface(surface, &SDL_FreeSurface);
}

// Finds a frame's place in the sheet's JSON. Malformed JSON or a missing "frames" entry throws
// from the library; an unknown frame is checked for separately, so that the message can name it.
SDL_Rect frameRect(const std::filesystem::path& sheetJson, const std::string& frame) {
    std::ifstream in(sheetJson);
    if (!in) {
        throw std::runtime_error(sheetJson.string() + ": cannot be read");
    }
    const nlohmann::json sheet = nlohmann::json::parse(in);
    const auto& frames = sheet.at("frames");
    if (!frames.contains(frame)) {
        throw std::runtime_error(sheetJson.string() + ": no frame " + frame);
    }
    const auto& r = frames.at(frame);
    // The four numbers are read by position as x, y, width and height, the same order as
    // SDL_Rect's fields.
    return {r.at(0).get<int>(), r.at(1).get<int>(), r.at(2).get<int>(), r.at(3).get<int>()};
}

// The smallest rectangle of the frame that holds every opaque pixel.
SDL_Rect opaqueBounds(SDL_Surface* sheet, SDL_Rect frame) {
    // The pixel loop below indexes memory directly, so the rectangle must first be known to lie
    // within the sheet.
    if (frame.x < 0 || frame.y < 0 || frame.w < 1 || frame.h < 1 || frame.x + frame.w > sheet->w ||
        frame.y + frame.h > sheet->h) {
        throw std::runtime_error("the frame lies outside its sheet");
    }
    // The bounds start inside out, each beyond the opposite edge of the frame, so the first opaque
    // pixel sets all four.
    int left = frame.x + frame.w, top = frame.y + frame.h, right = frame.x - 1,
        bottom = frame.y - 1;
    // Reading pixels as Uint32 needs a 32-bit surface, which main() ensures by converting the
    // sheet. The pitch is in bytes, so it is divided to step in pixels.
    const auto* pixels = static_cast<const Uint32*>(sheet->pixels);
    const int stride = sheet->pitch / static_cast<int>(sizeof(Uint32));
    for (int y = frame.y; y < frame.y + frame.h; ++y) {
        for (int x = frame.x; x < frame.x + frame.w; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(pixels[y * stride + x], sheet->format, &r, &g, &b, &a);
            if (a >= kOpaqueAlpha) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // All four bounds move together, so checking one pair is enough to tell that nothing was
    // found.
    if (right < left) {
        throw std::runtime_error("the frame has no opaque pixel");
    }
    // Both edges are inclusive, hence the + 1: left 3 and right 10 make a width of 8.
    return {left, top, right - left + 1, bottom - top + 1};
}

void writeIcon(SDL_Surface* sheet, SDL_Rect art, int size, const std::filesystem::path& file) {
    Surface icon =
        owned(SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32), "icon");
    // The art may not cover the square, so the margins are cleared to transparent first.
    SDL_FillRect(icon.get(), nullptr, SDL_MapRGBA(icon->format, 0, 0, 0, 0));
    // The longer side fills the icon and the shorter keeps its proportion. Art of 12 x 16 at size
    // 64 becomes 48 x 64, placed at x = 8, y = 0.
    const int side = std::max(art.w, art.h);
    const int w = art.w * size / side;
    const int h = art.h * size / side;
    SDL_Rect to{(size - w) / 2, (size - h) / 2, w, h};
    // Without blending, the blit copies colour and alpha as they are. Blending onto the clear icon
    // would darken half-transparent pixels.
    SDL_SetSurfaceBlendMode(sheet, SDL_BLENDMODE_NONE);
    if (SDL_BlitScaled(sheet, &art, icon.get(), &to) != 0 ||
        IMG_SavePNG(icon.get(), file.c_str())) {
        throw std::runtime_error(file.string() + ": " + SDL_GetError());
    }
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Four fixed arguments and at least one size are needed. Wrong usage returns 2, while a
    // failure during the work returns 1.
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: make_icons ASSET_FOLDER SHEET FRAME OUTPUT_FOLDER SIZE...\n");
        return 2;
    }
    try {
        const fs::path assets = args[0];
        const SDL_Rect frame = frameRect(assets / "sprites" / (args[1] + ".json"), args[2]);
        const fs::path image = assets / "sprites" / (args[1] + ".png");
        Surface loaded = owned(IMG_Load(image.c_str()), image.string());
        Surface sheet =
            owned(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), "convert");
        // The crop is worked out once and shared by all sizes, so the art is framed alike in each
        // icon.
        const SDL_Rect art = opaqueBounds(sheet.get(), frame);
        fs::create_directories(args[3]);
        for (std::size_t i = 4; i < args.size(); ++i) {
            // atoi gives 0 for text that does not start with a number, which the range check then
            // refuses. Sizes are handled in turn, so icons written before a bad one stay on disk.
            const int size = std::atoi(args[i].c_str());
            if (size < 1 || size > kLargestSize) {
                throw std::runtime_error("not an icon size: " + args[i]);
            }
            writeIcon(sheet.get(), art, size, fs::path(args[3]) / (args[i] + ".png"));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_icons: %s\n", error.what());
        return 1;
    }
    return 0;
}
