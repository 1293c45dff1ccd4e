#pragma once

#include "platform/math.hpp"
#include "platform/render_text_draw.hpp"

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace sky {

// Texts rendered to textures, kept by (text, pixel size, colour, wrap width, alignment) in a
// small least-recently-used cache so labels that change every frame do not pile up textures.
// Alpha is left to the draw, so a fading label reuses one texture.
class FontTextCache {
public:
    static constexpr std::size_t kCapacity = 64;
    // The font is drawn on a grid of this many pixels to the em.
    static constexpr int kFontGrid = 16;

    struct Rendered {
        SDL_Texture* texture = nullptr; // owned by the cache, valid until the next render()
        int width = 0;
        int height = 0;
    };

    explicit FontTextCache(SDL_Renderer* renderer);
    ~FontTextCache();
    FontTextCache(const FontTextCache&) = delete;
    FontTextCache& operator=(const FontTextCache&) = delete;

    // No texture for empty text or when no font could be opened. A wrap width of 0 breaks
    // lines only at newlines.
    Rendered render(const std::string& text, int pixelSize, Color colour, int wrapWidth,
                    TextDraw::Align align);
    std::size_t size() const { return recent_.size(); }
    // The size a text asked for at this many pixels is drawn at: a whole multiple of the grid.
    static int crispPixelSize(int pixelSize);

private:
    struct Entry {
        std::string key;
        Rendered rendered;
    };

    _TTF_Font* font(int pixelSize);
    Rendered make(const std::string& text, int pixelSize, Color colour, int wrapWidth,
                  TextDraw::Align align);
    void closeFonts();

    SDL_Renderer* renderer_;
    bool ttfStarted_ = false;
    std::string fontPath_;
    std::unordered_map<int, _TTF_Font*> fonts_;
    std::list<Entry> recent_; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> byKey_;
};

} // namespace sky
