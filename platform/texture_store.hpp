#pragma once

#include "platform/math.hpp"
#include "platform/render_world_draw.hpp"
#include "platform/sprite.hpp"
#include "platform/texture_id.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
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
    // Whether every pixel of the sprite's region is fully opaque; false for an unknown texture.
    // Read from the kept pixels once per region.
    bool opaque(const Sprite& sprite);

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
    using Region = std::tuple<std::uint32_t, int, int, int, int>;
    std::map<Region, bool> opaqueRegions_;
};

} // namespace sky
