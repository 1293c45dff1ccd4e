/*
 * Keeps one window-sized texture and the list of draws it was composed from. When holds() says no,
 * prepare() gives the texture to draw into, and remember() must follow with the same layers or
 * holds() will not recognise them. The renderer is borrowed and has to outlive this cache.
 */
#include "platform/backdrop_cache.hpp"

#include <SDL.h>
#include <algorithm>
#include <utility>

namespace sky {
namespace {

bool sameDraw(const ScreenDraw& a, const ScreenDraw& b) {
    const Sprite& s = a.sprite;
    const Sprite& t = b.sprite;
    return s.texture == t.texture && s.x == t.x && s.y == t.y && s.w == t.w && s.h == t.h &&
           a.rect.x == b.rect.x && a.rect.y == b.rect.y && a.rect.w == b.rect.w &&
           a.rect.h == b.rect.h && a.color == b.color;
}

} // namespace

BackdropCache::BackdropCache(SDL_Renderer* renderer) : renderer_(renderer) {}

BackdropCache::~BackdropCache() {
    if (texture_) {
        SDL_DestroyTexture(texture_);
    }
}

// Layers must match in number, order and each compared field, with no tolerance for small shifts.
bool BackdropCache::holds(const std::vector<ScreenDraw>& layers, int width, int height) const {
    return texture_ && width == width_ && height == height_ &&
           std::equal(layers.begin(), layers.end(), layers_.begin(), layers_.end(), sameDraw);
}

SDL_Texture* BackdropCache::prepare(int width, int height, std::uint32_t windowFormat) {
    // Forgotten first, because the old picture is about to be drawn over even when the texture is
    // reused.
    layers_.clear();
    if (texture_ && width == width_ && height == height_) {
        return texture_;
    }
    if (texture_) {
        SDL_DestroyTexture(texture_);
    }
    texture_ = SDL_CreateTexture(renderer_, windowFormat, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture_) {
        // With no texture there is no size either; the next call tries to create one again.
        width_ = 0;
        height_ = 0;
        return nullptr;
    }
    // The bottom layer is opaque and covers the window, so nothing under the copy shows.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    width_ = width;
    height_ = height;
    return texture_;
}

void BackdropCache::remember(std::vector<ScreenDraw> layers) {
    layers_ = std::move(layers);
}

SDL_Texture* BackdropCache::texture() const {
    return texture_;
}

} // namespace sky
