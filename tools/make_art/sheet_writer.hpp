#pragma once

#include "tools/make_art/sheet.hpp"
#include "tools/make_art/sheet_packer.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sky {

// Turns a packed sheet into its two files: the RGBA image and the JSON the game's sprite
// library reads (format in docs/animation.md).
class SheetWriter {
public:
    SheetWriter(const Sheet& sheet, const SheetPacker& packing);

    // `imageFolder` is the output folder's path under the asset root, as the JSON names it.
    void write(const std::filesystem::path& folder, const std::string& imageFolder) const;
    // A copy scaled up by `scale` over a grey checkerboard, for looking at the art.
    void writePreview(const std::filesystem::path& file, int scale) const;

private:
    void drawFrames();
    static void savePng(const std::filesystem::path& file, int width, int height,
                        const std::vector<std::uint32_t>& rgba);

    const Sheet& sheet_;
    const SheetPacker& packing_;
    std::vector<std::uint32_t> pixels_;
};

} // namespace sky
