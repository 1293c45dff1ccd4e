/*
 * Owns the decoded pixels and the renderer textures behind each texture id. Images from disk and
 * pixels from memory are both brought to one 32-bit format and go through add(), which uploads
 * them and hands out the id. The kept pixels then serve later questions: the size, the white
 * silhouette and whether a region is opaque. Entries are not removed before the store is
 * destroyed, so an id stays good for the store's lifetime.
 */
#include "platform/texture_store.hpp"

#include "platform/asset_files.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <cstring>

namespace sky {
namespace {

// 0xRRGGBBAA in one 32-bit word, the layout createTexture takes and the silhouette edits.
constexpr Uint32 kStoredFormat = SDL_PIXELFORMAT_RGBA8888;
constexpr Uint32 kColourBits = 0xFFFFFF00u;
constexpr Uint32 kAlphaBits = 0x000000FFu;

// A region that is empty or reaches outside the surface counts as not opaque, which also keeps the
// loops inside the pixel memory. On a surface 32 wide, x 24 with w 16 ends at 40 and gives false.
bool everyPixelOpaque(const SDL_Surface* pixels, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > pixels->w || y + h > pixels->h) {
        return false;
    }
    for (int row = y; row < y + h; ++row) {
        // Rows are found by pitch, in bytes, because SDL may pad a row beyond its visible pixels.
        const auto* line = reinterpret_cast<const Uint32*>(
            static_cast<const unsigned char*>(pixels->pixels) + row * pixels->pitch);
        for (int column = x; column < x + w; ++column) {
            if ((line[column] & kAlphaBits) != kAlphaBits) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

// The renderer is borrowed and must outlive the store, whose destructor still destroys textures
// made with it.
TextureStore::TextureStore(SDL_Renderer* renderer) : renderer_(renderer) {}

TextureStore::~TextureStore() {
    for (const Entry& entry : entries_) {
        // Null when no silhouette was ever made; SDL then has nothing to destroy.
        SDL_DestroyTexture(entry.flashWhite);
        SDL_DestroyTexture(entry.normal);
        SDL_FreeSurface(entry.pixels);
    }
}

TextureId TextureStore::load(const std::string& assetRelativePath) {
    if (const auto cached = byPath_.find(assetRelativePath); cached != byPath_.end()) {
        return cached->second;
    }
    SDL_RWops* file = SDL_RWFromFile(assetPath(assetRelativePath).c_str(), "rb");
    // The 1 makes SDL_image close the file, whether or not decoding succeeds.
    SDL_Surface* decoded = file ? IMG_Load_RW(file, 1) : nullptr;
    if (!decoded) {
        std::fprintf(stderr, "render: cannot load texture %s (%s)\n", assetRelativePath.c_str(),
                     SDL_GetError());
        return {};
    }
    SDL_Surface* pixels = SDL_ConvertSurfaceFormat(decoded, kStoredFormat, 0);
    SDL_FreeSurface(decoded);
    const TextureId id = pixels ? add(pixels) : TextureId{};
    // Only successes are remembered, so a path that failed is tried again on the next call.
    if (id.value != 0) {
        byPath_.emplace(assetRelativePath, id);
    }
    return id;
}

TextureId TextureStore::create(int width, int height, const std::vector<std::uint32_t>& rgba) {
    // The sizes are widened before multiplying so that the product is not computed in int. A 4 by
    // 2 image needs exactly 8 values.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return {};
    }
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(
        0, width, height, SDL_BITSPERPIXEL(kStoredFormat), kStoredFormat);
    if (!pixels) {
        return {};
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    // The source rows are tightly packed while the surface's may be padded, so one copy of the
    // whole block could shear the image.
    for (int row = 0; row < height; ++row) {
        std::memcpy(static_cast<unsigned char*>(pixels->pixels) + row * pixels->pitch,
                    rgba.data() + static_cast<std::size_t>(row) * width, rowBytes);
    }
    return add(pixels);
}

// Owns the surface from here on: it is freed if the upload fails, otherwise kept in the entry
// until the destructor.
TextureId TextureStore::add(SDL_Surface* pixels) {
    SDL_Texture* normal = upload(pixels);
    if (!normal) {
        SDL_FreeSurface(pixels);
        return {};
    }
    entries_.push_back({pixels, normal, nullptr});
    // The id is the index plus one, taken after the push: the first entry, at index 0, gets id 1,
    // leaving 0 to mean none.
    return {static_cast<std::uint32_t>(entries_.size())};
}

SDL_Texture* TextureStore::upload(SDL_Surface* pixels) const {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, pixels);
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        // Nearest sampling keeps pixel edges hard when the picture is scaled.
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    }
    return texture;
}

bool TextureStore::known(TextureId id) const {
    return id.value != 0 && id.value <= entries_.size();
}

Vec2 TextureStore::size(TextureId id) const {
    if (!known(id)) {
        return {};
    }
    const SDL_Surface* pixels = entries_[id.value - 1].pixels;
    return {static_cast<float>(pixels->w), static_cast<float>(pixels->h)};
}

SDL_Texture* TextureStore::texture(TextureId id, Material material) {
    if (!known(id)) {
        return nullptr;
    }
    Entry* entry = &entries_[id.value - 1];
    if (material == Material::Normal) {
        return entry->normal;
    }
    // Made once and kept. If the copy or the upload fails, the normal texture stands in and the
    // next call tries again.
    if (!entry->flashWhite) {
        SDL_Surface* white = SDL_DuplicateSurface(entry->pixels);
        if (!white) {
            return entry->normal;
        }
        for (int row = 0; row < white->h; ++row) {
            auto* line = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(white->pixels) +
                                                   row * white->pitch);
            for (int column = 0; column < white->w; ++column) {
                // Turns the colour white and leaves alpha alone, so the outline survives:
                // 0x20406080 becomes 0xFFFFFF80.
                line[column] |= kColourBits;
            }
        }
        entry->flashWhite = upload(white);
        SDL_FreeSurface(white);
    }
    return entry->flashWhite ? entry->flashWhite : entry->normal;
}

bool TextureStore::opaque(const Sprite& sprite) {
    if (!known(sprite.texture)) {
        return false;
    }
    // The texture id is part of the key, since equal rectangles on different textures can differ.
    // The answer can be kept because an entry's pixels are not changed after add().
    const Region region{sprite.texture.value, sprite.x, sprite.y, sprite.w, sprite.h};
    if (const auto found = opaqueRegions_.find(region); found != opaqueRegions_.end()) {
        return found->second;
    }
    const bool result = everyPixelOpaque(entries_[sprite.texture.value - 1].pixels, sprite.x,
                                         sprite.y, sprite.w, sprite.h);
    opaqueRegions_.emplace(region, result);
    return result;
}

} // namespace sky
