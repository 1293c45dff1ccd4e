#pragma once

#include "platform/render_screen_draw.hpp"

#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace sky {

// The window-covering canvas layers at the bottom of a frame (a menu's sky and hills), composed
// once into a window-sized texture and copied as one: each layer drawn itself is a scaled, blended
// copy the size of the window, frame after frame, of pictures that rarely change.
class BackdropCache {
public:
    explicit BackdropCache(SDL_Renderer* renderer);
    ~BackdropCache();
    BackdropCache(const BackdropCache&) = delete;
    BackdropCache& operator=(const BackdropCache&) = delete;

    // Whether the texture already holds these layers, composed at this window size.
    bool holds(const std::vector<ScreenDraw>& layers, int width, int height) const;
    // The texture to compose into, in the window's own pixel format so that blending into it
    // gives the bytes blending into the window would; nothing when the renderer cannot make one.
    SDL_Texture* prepare(int width, int height, std::uint32_t windowFormat);
    void remember(std::vector<ScreenDraw> layers);
    SDL_Texture* texture() const;

private:
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::vector<ScreenDraw> layers_;
};

} // namespace sky
