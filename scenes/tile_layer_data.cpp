/*
 * Turns the base64 text of a tile layer into 32-bit cells and back. Decoding goes from text to
 * bytes, through zlib if the layer is compressed, then from four bytes to each cell; encoding runs
 * the same stages in reverse. The caller's cell count fixes the byte size, which is checked before
 * cells are put together. Failures found on the way leave as TileDataError, and nothing is kept
 * between calls.
 */
#include "scenes/tile_layer_data.hpp"

#include <zlib.h>

namespace sky {
namespace {

constexpr std::size_t kCellBytes = 4;
constexpr std::string_view kBase64Digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kBase64Pad = '=';
constexpr int kBase64DigitBits = 6;
constexpr std::size_t kBase64Group = 4; // digits for every 3 bytes
constexpr int kByteBits = 8;
constexpr unsigned kByteMask = 0xFFu;
constexpr unsigned kDigitMask = 0x3Fu;
constexpr std::int8_t kNotADigit = -1;

// zlib reads and writes a gzip header and trailer instead of its own when 16 is added to the
// window's size.
constexpr int kGzipWindowBits = MAX_WBITS + 16;
constexpr int kZlibMemoryLevel = 8; // zlib's own default

// The reverse of kBase64Digits, indexed by the character as an unsigned byte: 'A' gives 0, '/'
// gives 63, and '=' gives kNotADigit, so padding in the middle of the text is refused.
constexpr std::array<std::int8_t, 256> kDigitValues = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(kNotADigit);
    for (std::size_t i = 0; i < kBase64Digits.size(); ++i) {
        values[static_cast<unsigned char>(kBase64Digits[i])] = static_cast<std::int8_t>(i);
    }
    return values;
}();

// Plain MAX_WBITS accepts zlib's own header alone, so gzip data in a layer marked zlib is an
// error, and the other way round.
int windowBits(TileCompression compression) {
    return compression == TileCompression::Gzip ? kGzipWindowBits : MAX_WBITS;
}

std::string_view nameOf(TileCompression compression) {
    for (const auto& [name, kind] : kTileCompressionNames) {
        if (kind == compression) {
            return name;
        }
    }
    return "";
}

// 12 bytes read as "3 tiles", 13 as "13 bytes, not whole tiles of 4".
std::string tilesText(std::size_t bytes) {
    if (bytes % kCellBytes != 0) {
        return std::to_string(bytes) + " bytes, not whole tiles of " + std::to_string(kCellBytes);
    }
    return std::to_string(bytes / kCellBytes) + " tiles";
}

std::vector<unsigned char> fromBase64(std::string_view text) {
    if (text.size() % kBase64Group != 0) {
        throw TileDataError("not base64: " + std::to_string(text.size()) +
                            " characters, not a multiple of " + std::to_string(kBase64Group));
    }
    std::size_t padding = 0;
    // Counts two pads at most; a third stays in the loop below and fails there as no digit. The
    // size test keeps empty text from being indexed.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == kBase64Pad) {
        ++padding;
    }
    std::vector<unsigned char> bytes;
    bytes.reserve(text.size() / kBase64Group * 3);
    unsigned held = 0;
    int heldBits = 0;
    for (std::size_t i = 0; i + padding < text.size(); ++i) {
        const std::int8_t digit = kDigitValues[static_cast<unsigned char>(text[i])];
        if (digit == kNotADigit) {
            throw TileDataError("not base64: character " + std::to_string(i) +
                                " is none of its 64 digits");
        }
        // Bits already written out are never cleared: they shift off the top of the unsigned, and
        // the mask hides the rest. Over four digits heldBits goes 6, 12 to 4, 10 to 2, 8 to 0,
        // which makes three bytes. Bits left over before padding are dropped.
        held = (held << kBase64DigitBits) | static_cast<unsigned>(digit);
        heldBits += kBase64DigitBits;
        if (heldBits >= kByteBits) {
            heldBits -= kByteBits;
            bytes.push_back(static_cast<unsigned char>((held >> heldBits) & kByteMask));
        }
    }
    return bytes;
}

std::string toBase64(const std::vector<unsigned char>& bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * kBase64Group);
    unsigned held = 0;
    int heldBits = 0;
    for (const unsigned char byte : bytes) {
        held = (held << kByteBits) | byte;
        heldBits += kByteBits;
        // A byte can complete two digits: the third of a group brings heldBits to 12, which
        // empties in two turns.
        while (heldBits >= kBase64DigitBits) {
            heldBits -= kBase64DigitBits;
            text += kBase64Digits[(held >> heldBits) & kDigitMask];
        }
    }
    if (heldBits > 0) {
        // Two or four bits remain when the bytes are no multiple of three; zeros fill the digit on
        // the right. The single byte 0x01 gives 'A', then 01 shifted by 4 is 16, 'Q', and padding
        // makes it "AQ==".
        text += kBase64Digits[(held << (kBase64DigitBits - heldBits)) & kDigitMask];
    }
    while (text.size() % kBase64Group != 0) {
        text += kBase64Pad;
    }
    return text;
}

// Exactly `size` bytes: one more is room to see that the data holds more.
std::vector<unsigned char> inflated(std::vector<unsigned char> packed, TileCompression compression,
                                    std::size_t size) {
    const std::string format(nameOf(compression));
    z_stream stream{};
    if (inflateInit2(&stream, windowBits(compression)) != Z_OK) {
        throw TileDataError("zlib cannot start to read " + format + " data");
    }
    // The spare byte also bounds the memory: output stops at size + 1 whatever the data would
    // unpack to. It keeps the buffer non-empty for a layer of no cells too.
    std::vector<unsigned char> bytes(size + 1);
    stream.next_in = packed.data();
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = bytes.data();
    stream.avail_out = static_cast<uInt>(bytes.size());
    const int result = inflate(&stream, Z_FINISH);
    // The message and both counts are taken before inflateEnd, so every throw below happens with
    // zlib's state already freed.
    const std::string message = stream.msg ? stream.msg : "";
    const std::size_t made = bytes.size() - stream.avail_out;
    const std::size_t after = stream.avail_in;
    inflateEnd(&stream);
    const std::string expected = "expected " + tilesText(size) + ", got ";
    // Z_STREAM_END means the stream is complete and its checksum matched; the size can still be
    // wrong, and input can remain behind it.
    if (result == Z_STREAM_END) {
        if (made != size) {
            throw TileDataError(expected + tilesText(made));
        }
        if (after != 0) {
            throw TileDataError(std::to_string(after) + " bytes after the end of the " + format +
                                " data");
        }
        bytes.pop_back();
        return bytes;
    }
    // Z_NEED_DICT is a zlib stream that wants a preset dictionary, and none is supplied here.
    if (result == Z_DATA_ERROR || result == Z_NEED_DICT) {
        throw TileDataError("not " + format + " data" + (message.empty() ? "" : ": " + message));
    }
    // The stream has not ended: a full buffer means more tiles than expected, otherwise the input
    // ran out first.
    if (made > size) {
        throw TileDataError(expected + "more");
    }
    throw TileDataError(format + " data cut short after " + tilesText(made));
}

std::vector<unsigned char> deflated(const std::vector<unsigned char>& bytes,
                                    TileCompression compression) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits(compression),
                     kZlibMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw TileDataError("zlib cannot start to write");
    }
    // deflateBound gives the worst case for the parameters just set, so it must follow
    // deflateInit2; with that much room a single Z_FINISH call can complete the stream.
    std::vector<unsigned char> packed(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    // zlib's next_in is not const by default, though deflate only reads from it.
    stream.next_in = const_cast<unsigned char*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    const int result = deflate(&stream, Z_FINISH);
    // avail_out is the unused tail of the worst-case buffer.
    packed.erase(packed.end() - stream.avail_out, packed.end());
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw TileDataError("zlib cannot compress the tiles");
    }
    return packed;
}

} // namespace

std::vector<std::uint32_t> decodeTileData(std::string_view base64, TileCompression compression,
                                          std::size_t count) {
    std::vector<unsigned char> bytes = fromBase64(base64);
    const std::size_t size = count * kCellBytes;
    if (compression != TileCompression::None) {
        bytes = inflated(std::move(bytes), compression, size);
    } else if (bytes.size() != size) {
        throw TileDataError("expected " + tilesText(size) + ", got " + tilesText(bytes.size()));
    }
    std::vector<std::uint32_t> cells(count);
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t b = 0; b < kCellBytes; ++b) {
            // Shifting puts the low byte first whatever the machine's own byte order: 01 00 00 80
            // becomes 0x80000001. The size checks above keep the index within bytes, and the cells
            // start at zero, so OR is enough.
            cells[i] |= static_cast<std::uint32_t>(bytes[i * kCellBytes + b]) << (b * kByteBits);
        }
    }
    return cells;
}

std::string encodeTileData(std::span<const std::uint32_t> cells, TileCompression compression) {
    std::vector<unsigned char> bytes;
    bytes.reserve(cells.size() * kCellBytes);
    for (const std::uint32_t cell : cells) {
        // Low byte first, matching decodeTileData.
        for (std::size_t b = 0; b < kCellBytes; ++b) {
            bytes.push_back(static_cast<unsigned char>((cell >> (b * kByteBits)) & kByteMask));
        }
    }
    return toBase64(compression == TileCompression::None ? bytes : deflated(bytes, compression));
}

} // namespace sky
