#include "platform/font_text_cache.hpp"
#include "support/test_paths.hpp"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sky {
namespace {

// The build ships a subset of the game's font. Every character a text of the game may hold must
// draw from it exactly as from the whole font: the same pixels, the same metrics, the same
// ligatures.
struct CharacterRange {
    char32_t first;
    char32_t last;
};
constexpr CharacterRange kShownCharacters[] = {
    {U' ', U'~'}, {U'\u00A0', U'\u00FF'}, {U'\u2010', U'\u2027'}, {U'\u2030', U'\u203A'}};
// Pairs the font joins into one glyph.
constexpr const char* kLigatures = "fi fl ffi";
// Every size the game draws at up to a large title: whole multiples of the font's grid.
constexpr int kLargestSize = 8 * FontTextCache::kFontGrid;

std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::vector<std::string> shownLines() {
    std::vector<std::string> lines{kLigatures};
    for (const CharacterRange& range : kShownCharacters) {
        std::string line;
        for (char32_t c = range.first; c <= range.last; ++c) {
            line += utf8(c);
        }
        lines.push_back(line);
    }
    return lines;
}

// One line as the game draws it, solid, as rows of palette indices.
struct Drawn {
    int w = 0;
    int h = 0;
    std::vector<std::string> rows;
};

Drawn draw(TTF_Font* font, const std::string& text) {
    SDL_Surface* surface = TTF_RenderUTF8_Solid(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) {
        return {};
    }
    Drawn drawn{surface->w, surface->h, {}};
    const auto* pixels = static_cast<const char*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        drawn.rows.emplace_back(pixels + y * surface->pitch, static_cast<std::size_t>(surface->w));
    }
    SDL_FreeSurface(surface);
    return drawn;
}

class ShippedFontTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    void TearDown() override { TTF_Quit(); }
};

TEST_F(ShippedFontTest, DrawsEveryCharacterOfTheGameAsTheWholeFont) {
    const std::string shipped = std::string(test::assetDir()) + "/fonts/ui.ttf";
    const std::vector<std::string> lines = shownLines();
    for (int size = FontTextCache::kFontGrid; size <= kLargestSize;
         size += FontTextCache::kFontGrid) {
        SCOPED_TRACE("size " + std::to_string(size));
        TTF_Font* whole = TTF_OpenFont(test::sourceFontFile(), size);
        TTF_Font* subset = TTF_OpenFont(shipped.c_str(), size);
        ASSERT_NE(whole, nullptr) << TTF_GetError();
        ASSERT_NE(subset, nullptr) << TTF_GetError();
        EXPECT_EQ(TTF_FontHeight(subset), TTF_FontHeight(whole));
        EXPECT_EQ(TTF_FontAscent(subset), TTF_FontAscent(whole));
        EXPECT_EQ(TTF_FontLineSkip(subset), TTF_FontLineSkip(whole));
        for (const std::string& line : lines) {
            SCOPED_TRACE(line);
            const Drawn expected = draw(whole, line);
            const Drawn drawn = draw(subset, line);
            ASSERT_GT(expected.w, 0) << TTF_GetError();
            EXPECT_EQ(drawn.w, expected.w);
            EXPECT_EQ(drawn.h, expected.h);
            // Compared as a flag, so a failure prints no pixels.
            EXPECT_TRUE(drawn.rows == expected.rows) << "the pixels differ";
        }
        TTF_CloseFont(subset);
        TTF_CloseFont(whole);
    }
}

} // namespace
} // namespace sky
