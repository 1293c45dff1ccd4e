/*
 * Checks drawn text by reading pixels back from an offscreen device, and checks the text cache on
 * a software renderer of its own. The fixture draws one text in a frame and boils the result down
 * to its lit columns, while the screen size test looks at lit rows instead. The pixel checks rely
 * on a black background. Each device is tested for null before a frame is begun, drawn, ended and
 * read, in that order.
 */
#include "platform/font_text_cache.hpp"
#include "platform/render_device.hpp"

#include <SDL.h>
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sky {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr std::uint32_t kBlack = 0x000000FFu;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// The columns where a frame has anything but the black background.
struct LitColumns {
    // Starts past the right edge so that the first lit pixel wins the min, as last starts at -1
    // for the max. A frame with nothing lit keeps 1280 and -1, so pixels must be checked before
    // the columns mean anything.
    int first = kWidth;
    int last = -1;
    int pixels = 0;
};

class RenderTextTest : public ::testing::Test {
protected:
    std::unique_ptr<RenderDevice> device = RenderDevice::createOffscreen(kWidth, kHeight);

    LitColumns draw(const TextDraw& text) {
        device->beginFrame(Color::black());
        device->drawText(text);
        device->endFrame();
        LitColumns lit;
        const std::vector<std::uint32_t> frame = device->readPixels();
        for (std::size_t i = 0; i < frame.size(); ++i) {
            if (frame[i] != kBlack) {
                // The frame is stored row after row, so the remainder is the column: index 1380 is
                // column 100 of the second row.
                const int column = static_cast<int>(i % kWidth);
                lit.first = std::min(lit.first, column);
                lit.last = std::max(lit.last, column);
                ++lit.pixels;
            }
        }
        return lit;
    }
};

TEST_F(RenderTextTest, TextDrawsInsideItsRectByAlignment) {
    ASSERT_NE(device, nullptr) << RenderDevice::lastError();
    // At 1280 by 720 a canvas point is one pixel, so the box covers columns 100 to 1100 with its
    // middle at 600, and the limits below can be read straight from it.
    const Rect box{100, 300, 1000, 100};
    const LitColumns left = draw({"Coins 042", box, 32, Color::white(), TextDraw::Align::Left});
    ASSERT_GT(left.pixels, 0);
    EXPECT_GE(left.first, 100);
    EXPECT_LT(left.first, 110);
    EXPECT_LT(left.last, 600);

    const LitColumns right = draw({"Coins 042", box, 32, Color::white(), TextDraw::Align::Right});
    EXPECT_GT(right.first, 600);
    EXPECT_LE(right.last, 1100);
    EXPECT_GT(right.last, 1090);

    const LitColumns centre = draw({"Coins 042", box, 32, Color::white(), TextDraw::Align::Center});
    EXPECT_NEAR((centre.first + centre.last) / 2, 600, 6);
}

// Texts are drawn in the game's pixel font at whole multiples of its grid: white words on black
// come out as white and black pixels alone, with no blurred edge, whatever size is asked for.
TEST_F(RenderTextTest, TextIsDrawnInCrispFontPixels) {
    ASSERT_NE(device, nullptr) << RenderDevice::lastError();
    for (const float points : {16.0f, 24.0f, 30.0f, 44.0f}) {
        SCOPED_TRACE(points);
        device->beginFrame(Color::black());
        device->drawText({"Coins 042 Paused",
                          {100, 300, 1000, 100},
                          points,
                          Color::white(),
                          TextDraw::Align::Left});
        device->endFrame();
        int lit = 0;
        int blurred = 0;
        for (const std::uint32_t px : device->readPixels()) {
            if (px == kWhite) {
                ++lit;
            } else if (px != kBlack) {
                ++blurred;
            }
        }
        EXPECT_GT(lit, 0);
        EXPECT_EQ(blurred, 0);
    }
}

TEST_F(RenderTextTest, EmptyOrInvisibleTextDrawsNothing) {
    ASSERT_NE(device, nullptr) << RenderDevice::lastError();
    EXPECT_EQ(draw({"", {0, 0, 500, 100}, 32, Color::white(), TextDraw::Align::Left}).pixels, 0);
    EXPECT_EQ(draw({"Hidden", {0, 0, 500, 100}, 32, {1, 1, 1, 0}, TextDraw::Align::Left}).pixels,
              0);
}

// The rows of a frame with anything but the black background, as [first, last].
std::pair<int, int> litRows(const std::vector<std::uint32_t>& frame, int width) {
    std::pair<int, int> rows{-1, -1};
    for (std::size_t i = 0; i < frame.size(); ++i) {
        if (frame[i] != kBlack) {
            // The width must be that of the frame read: index 2560 is row 2 at width 1280 but row
            // 4 at width 640.
            const int row = static_cast<int>(i) / width;
            rows.first = rows.first < 0 ? row : rows.first;
            // Indexes only grow, so the last write is the lowest lit row, while first keeps its
            // first hit. With nothing lit both stay at -1.
            rows.second = row;
        }
    }
    return rows;
}

// A long sign's words in a two-line box: drawn a size smaller where they would not fit, they
// stay between the box's top and bottom on a phone's small screen and on a big one.
TEST(RenderTextFit, ALongTextShrinksIntoItsRectAtEveryScreenSize) {
    const std::string words = "Strike with the sword button: break the boxes and barrels, beat "
                              "slimes, open all three chests";
    const Rect box{190, 118, 900, 102}; // canvas points, as the sign's panel holds them
    // The last case repeats 1024 by 576 without shrinking and must overflow, which shows that the
    // words are too long at the size asked for and that shrinking is what keeps them inside.
    const struct {
        int width;
        int height;
        bool shrink;
        bool inside;
    } cases[] = {
        {1280, 720, true, true},  {640, 360, true, true},  {1920, 1080, true, true},
        {2560, 1440, true, true}, {1024, 576, true, true}, {1024, 576, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                     (c.shrink ? " shrinking" : " as asked"));
        auto device = RenderDevice::createOffscreen(c.width, c.height);
        ASSERT_NE(device, nullptr) << RenderDevice::lastError();
        device->beginFrame(Color::black());
        device->drawText({words, box, 30, Color::white(), TextDraw::Align::Center, c.shrink});
        device->endFrame();
        const auto [top, bottom] = litRows(device->readPixels(), c.width);
        ASSERT_GE(top, 0) << "nothing drawn";
        // Turns canvas points into rows: 576 / 720 is 0.8, so the box from 118 to 220 becomes 94.4
        // to 176, and the text must lie in rows 95 to 175.
        const float scale = static_cast<float>(c.height) / kHeight;
        const bool inside = top >= box.y * scale && bottom < (box.y + box.h) * scale;
        EXPECT_EQ(inside, c.inside) << "rows " << top << ".." << bottom;
    }
}

TEST(RenderTextCache, KeepsRecentTextsAndDropsTheOldest) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    {
        // The inner block ends the cache's life before the renderer it was given is destroyed
        // below.
        FontTextCache cache(renderer);
        const auto counter = [&](int coins, Color colour = Color::white()) {
            return cache.render("x " + std::to_string(coins), 20, colour, 0, TextDraw::Align::Left);
        };
        const FontTextCache::Rendered first = counter(0);
        ASSERT_NE(first.texture, nullptr);
        EXPECT_EQ(counter(0).texture, first.texture) << "the same label is drawn from the cache";
        EXPECT_NE(counter(0, {1, 0, 0, 1}).texture, first.texture)
            << "another colour is another text";
        EXPECT_EQ(counter(0, {1, 1, 1, 0.5f}).texture, first.texture)
            << "alpha is applied when drawn";
        for (int coins = 1; coins < 1000; ++coins) {
            ASSERT_NE(counter(coins).texture, nullptr);
        }
        // 1001 different texts have been asked for by now, 0 in white and in red and then 1 to
        // 999, yet the cache holds no more than its capacity.
        EXPECT_EQ(cache.size(), FontTextCache::kCapacity);
        const FontTextCache::Rendered recent = counter(999);
        EXPECT_EQ(counter(999).texture, recent.texture);
        // Putting 0 back must push another text out, as the size checked next stays at the
        // capacity.
        EXPECT_NE(counter(0).texture, nullptr) << "an evicted text is rendered again";
        EXPECT_EQ(cache.size(), FontTextCache::kCapacity);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

} // namespace
} // namespace sky
