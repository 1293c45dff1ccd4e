/*
 * Renders text through SDL_ttf into textures and hands the same texture out again for an equal
 * request. render() snaps the size to the font's grid, builds a key and looks it up; on a miss
 * make() takes an open font of that size and draws a new texture. The list holds the entries in
 * order of use and the map points into it, so the two must change together. If SDL_ttf does not
 * start or the font file cannot be read, fontPath_ stays empty and render() gives no texture.
 */
#include "platform/font_text_cache.hpp"

#include "platform/asset_files.hpp"
#include "platform/render_colour.hpp"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cstdio>

namespace sky {
namespace {

// The build puts the game's one font here: DotGothic16, a pixel font drawn on a grid of 16 pixels
// to the em.
constexpr const char* kGameFont = "fonts/ui.ttf";
constexpr int kLargestPixelSize = 512;
// Every window resize brings new pixel sizes; past this many the old ones are dropped.
constexpr std::size_t kMostOpenFonts = 16;
bool readable(const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    SDL_RWclose(file);
    return true;
}

int wrappedAlign(TextDraw::Align align) {
    switch (align) {
    case TextDraw::Align::Center:
        return TTF_WRAPPED_ALIGN_CENTER;
    case TextDraw::Align::Right:
        return TTF_WRAPPED_ALIGN_RIGHT;
    case TextDraw::Align::Left:
        break;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

} // namespace

// Only whole multiples of the font's grid keep every one of its pixels square and sharp.
int FontTextCache::crispPixelSize(int pixelSize) {
    // Half a grid is added to round to the nearest multiple: 23 gives 31 / 16 = 1 step, so 16,
    // while 24 gives 2 steps, so 32. Sizes below 8 come to 0 steps and are raised to one.
    const int steps = (std::clamp(pixelSize, 0, kLargestPixelSize) + kFontGrid / 2) / kFontGrid;
    return std::max(steps, 1) * kFontGrid;
}

FontTextCache::FontTextCache(SDL_Renderer* renderer) : renderer_(renderer) {
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "render: no text (%s)\n", TTF_GetError());
        return;
    }
    ttfStarted_ = true;
    if (const std::string path = assetPath(kGameFont); readable(path)) {
        fontPath_ = path;
        return;
    }
    std::fprintf(stderr, "render: no font found; texts are not drawn\n");
}

FontTextCache::~FontTextCache() {
    for (const Entry& entry : recent_) {
        SDL_DestroyTexture(entry.rendered.texture);
    }
    // Fonts have to be closed before TTF_Quit.
    closeFonts();
    if (ttfStarted_) {
        TTF_Quit();
    }
}

void FontTextCache::closeFonts() {
    for (const auto& [size, open] : fonts_) {
        TTF_CloseFont(open);
    }
    fonts_.clear();
}

TTF_Font* FontTextCache::font(int pixelSize) {
    if (const auto open = fonts_.find(pixelSize); open != fonts_.end()) {
        return open->second;
    }
    // Textures already rendered do not depend on their font, so cached entries stay valid when the
    // fonts close.
    if (fonts_.size() >= kMostOpenFonts) {
        closeFonts();
    }
    // At SDL_ttf's 72 dots per inch a point size is a pixel size.
    SDL_RWops* file = SDL_RWFromFile(fontPath_.c_str(), "rb");
    // The 1 hands the file over to SDL_ttf, which closes it with the font.
    TTF_Font* opened = file ? TTF_OpenFontRW(file, 1, pixelSize) : nullptr;
    if (!opened) {
        std::fprintf(stderr, "render: cannot open font %s (%s)\n", fontPath_.c_str(),
                     TTF_GetError());
        return nullptr;
    }
    fonts_.emplace(pixelSize, opened);
    return opened;
}

FontTextCache::Rendered FontTextCache::render(const std::string& text, int pixelSize, Color colour,
                                              int wrapWidth, TextDraw::Align align) {
    if (text.empty() || fontPath_.empty()) {
        return {};
    }
    // Snapped before the key is built, so 14 and 18, both drawn at 16, share one texture.
    pixelSize = crispPixelSize(pixelSize);
    wrapWidth = std::max(wrapWidth, 0);
    const std::string key =
        text + '\0' + std::to_string(pixelSize) + ' ' + std::to_string(colourByte(colour.r)) + ' ' +
        std::to_string(colourByte(colour.g)) + ' ' + std::to_string(colourByte(colour.b)) + ' ' +
        std::to_string(wrapWidth) + ' ' + std::to_string(wrappedAlign(align));
    if (const auto hit = byKey_.find(key); hit != byKey_.end()) {
        // Splicing moves the node without copying it, so the iterator held in byKey_ stays valid.
        recent_.splice(recent_.begin(), recent_, hit->second);
        return hit->second->rendered;
    }
    const Rendered made = make(text, pixelSize, colour, wrapWidth, align);
    // A failure is not cached; the next call tries again.
    if (!made.texture) {
        return {};
    }
    if (recent_.size() >= kCapacity) {
        SDL_DestroyTexture(recent_.back().rendered.texture);
        // The map entry goes first, because its key is read from the node that pop_back()
        // destroys.
        byKey_.erase(recent_.back().key);
        recent_.pop_back();
    }
    recent_.push_front({key, made});
    byKey_.emplace(key, recent_.begin());
    return made;
}

FontTextCache::Rendered FontTextCache::make(const std::string& text, int pixelSize, Color colour,
                                            int wrapWidth, TextDraw::Align align) {
    TTF_Font* open = font(pixelSize);
    if (!open) {
        return {};
    }
    // Alignment is a setting of the font, which texts of other alignments share, so it is set
    // before each rendering.
    TTF_SetFontWrappedAlign(open, wrappedAlign(align));
    const SDL_Color opaque{colourByte(colour.r), colourByte(colour.g), colourByte(colour.b),
                           SDL_ALPHA_OPAQUE};
    // Solid, not blended: a pixel font's edges stay hard instead of fading into the background.
    SDL_Surface* surface =
        TTF_RenderUTF8_Solid_Wrapped(open, text.c_str(), opaque, static_cast<Uint32>(wrapWidth));
    if (!surface) {
        return {};
    }
    Rendered made{SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (made.texture) {
        SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
    }
    return made;
}

} // namespace sky
