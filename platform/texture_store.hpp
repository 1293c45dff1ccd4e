#pragma once

#include "platform/math.hpp"
#include "platform/render_world_draw.hpp"
#include "platform/texture_id.hpp"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace sky {

// The render device's textures. Each keeps its pixels from load time so that its white
// silhouette can be made on first use without reading the texture back from the renderer.
class TextureStore {
public:
    explicit TextureStore(SDL_Renderer* renderer);
    ~TextureStore();
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    TextureId load(const std::string& assetRelativePath); // cached by path; 0 when unreadable
    TextureId create(int width, int height, const std::vector<std::uint32_t>& rgba);
    Vec2 size(TextureId id) const;
    // Nothing for an unknown id.
    SDL_Texture* texture(TextureId id, Material material);

private:
    struct Entry {
        SDL_Surface* pixels = nullptr;
        SDL_Texture* normal = nullptr;
        SDL_Texture* flashWhite = nullptr;
    };

    TextureId add(SDL_Surface* pixels); // takes the surface, which must be RGBA8888
    bool known(TextureId id) const;
    SDL_Texture* upload(SDL_Surface* pixels) const;

    SDL_Renderer* renderer_;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, TextureId> byPath_;
};

} // namespace sky
