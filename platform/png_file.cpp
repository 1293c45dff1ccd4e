#include "platform/png_file.hpp"

#include <SDL.h>
#include <SDL_image.h>

namespace sky {

bool savePng(const std::string& path, int width, int height,
             const std::vector<std::uint32_t>& rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return false;
    }
    // The pixels are only read, but SDL's surface API wants a mutable pointer.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(rgba.data()), width, height,
                                           32, width * 4, SDL_PIXELFORMAT_RGBA8888);
    if (!surface) {
        return false;
    }
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

} // namespace sky
