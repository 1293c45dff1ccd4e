#pragma once

#include "platform/sprite.hpp"

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class RenderDevice;

// Sprite sheets as data: a sheet "sprites/player" is the JSON file "sprites/player.json" under
// the asset root, naming the frames of one image (the format is in docs/animation.md). Sheets
// are read once and kept.
class SpriteLibrary {
public:
    // Without a device (headless runs and tests) sprites keep their rects, pivots and scale but
    // have no texture, so sizes and bounds still work.
    explicit SpriteLibrary(RenderDevice* device);

    // Both throw std::runtime_error naming the file and the frame when either is missing.
    Sprite sprite(std::string_view sheet, std::string_view frame);
    // prefix0, prefix1, ... up to the first number that is missing.
    std::vector<Sprite> frames(std::string_view sheet, std::string_view prefix);

    // False when the sheet's file is missing; a file that is there but broken still throws.
    bool hasSheet(std::string_view sheet);
    bool hasFrame(std::string_view sheet, std::string_view frame);

    // Takes a sheet from JSON already in memory, as if read from the sheet's file (replacing a
    // sheet of that name).
    void addSheet(std::string_view sheet, const nlohmann::json& data);

    static std::string fileOf(std::string_view sheet);

private:
    using Frames = std::map<std::string, Sprite, std::less<>>;

    const Frames* find(std::string_view sheet);
    const Frames& require(std::string_view sheet, std::string_view frame);

    RenderDevice* device_;
    std::map<std::string, Frames, std::less<>> sheets_;
};

} // namespace sky
