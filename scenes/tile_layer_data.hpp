#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sky {

// Tiled's compact form of a tile layer's cells: their ids, flip bits and all, as little-endian
// 32-bit numbers, compressed or not, written in base64.
enum class TileCompression { None, Zlib, Gzip };

inline constexpr std::string_view kBase64Encoding = "base64";
// As a layer's "compression" names them; Tiled writes none, or an empty one, for no compression.
inline constexpr std::array kTileCompressionNames{std::pair{"", TileCompression::None},
                                                  std::pair{"zlib", TileCompression::Zlib},
                                                  std::pair{"gzip", TileCompression::Gzip}};

// What is wrong with a layer's data, said without the layer: the map reader names it.
class TileDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The `count` cells the data holds. TileDataError when it is not base64, not compressed as said,
// or holds another number of cells; it never unpacks more than those cells, however small the
// data.
std::vector<std::uint32_t> decodeTileData(std::string_view base64, TileCompression compression,
                                          std::size_t count);

// The cells as Tiled writes them, compressed as well as zlib can.
std::string encodeTileData(std::span<const std::uint32_t> cells, TileCompression compression);

} // namespace sky
