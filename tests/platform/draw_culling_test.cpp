/*
 * Draws small scenes on an offscreen device and compares its draw call count with a table. Three
 * suites cover world sprites, canvas parts that pass through the scene drawer, and window-sized
 * layers that hide what was drawn before them. Textures belong to a device, so the tables hold
 * functions or plain values, and each test makes its sprites first and then builds the draws from
 * them.
 */
#include "platform/camera.hpp"
#include "platform/canvas.hpp"
#include "platform/canvas_group.hpp"
#include "platform/game_object.hpp"
#include "platform/image.hpp"
#include "platform/rect_transform.hpp"
#include "platform/render_device.hpp"
#include "platform/scene_drawer.hpp"
#include "platform/text.hpp"
#include "platform/world.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// What cannot show costs no draw call: counted through the device, never read from pixels, so a
// draw that changes nothing on screen is caught too.

namespace sky {
namespace {

// One view pixel per window pixel: the view is 30 units wide and 16.875 tall around the origin.
constexpr int kWidth = 480;
constexpr int kHeight = 270;
// Half of 480 / 16 units. The height gives 270 / 16 / 2 = 8.4375 in the same way.
constexpr float kHalfWidth = 15.0f;
constexpr float kHalfHeight = 8.4375f;
constexpr int kTile = 16; // pixels: one unit at the art's pixels per unit
constexpr int kBeam = 64; // a 4-unit beam, held at its left end

// The textures belong to the test's device, so the sprites must not be used after it is gone.
struct Art {
    Sprite tile;
    Sprite beam;
};

struct WorldCase {
    const char* name;
    // A function and not a finished draw, because the table is built before any device or texture
    // exists.
    std::function<WorldDraw(const Art&)> draw;
    int calls;
};

// Puts the sprite's pivot at the position: its centre for the tile, its left end for the beam.
WorldDraw placed(const Sprite& sprite, Vec2 position) {
    WorldDraw draw;
    draw.sprite = sprite;
    draw.position = position;
    return draw;
}

WorldDraw faded(const Art& art, float alpha) {
    WorldDraw draw = placed(art.tile, {});
    draw.color.a = alpha;
    return draw;
}

WorldDraw turned(const Art& art, Vec2 at, float degrees) {
    WorldDraw draw = placed(art.beam, at);
    draw.rotationDegrees = degrees;
    return draw;
}

// The tile reaches 0.5 units to each side of its position. At 15.5 it starts exactly on the right
// edge and costs nothing; at 15.4 it reaches in by 0.1 and is drawn. Alpha counts in steps of
// 1/255: 0.001 is about a quarter of a step and vanishes, a full step is drawn.
const WorldCase kWorldCases[] = {
    {"Shown", [](const Art& a) { return placed(a.tile, {}); }, 1},
    {"Transparent", [](const Art& a) { return faded(a, 0.0f); }, 0},
    {"BelowOneAlphaStep", [](const Art& a) { return faded(a, 0.001f); }, 0},
    {"OneAlphaStep", [](const Art& a) { return faded(a, 1.0f / 255.0f); }, 1},
    {"JustPastTheRightEdge",
     [](const Art& a) {
         return placed(a.tile, {kHalfWidth + 0.5f, 0});
     },
     0},
    {"PeekingInFromTheRight",
     [](const Art& a) {
         return placed(a.tile, {kHalfWidth + 0.4f, 0});
     },
     1},
    {"JustPastTheLeftEdge",
     [](const Art& a) {
         return placed(a.tile, {-kHalfWidth - 0.5f, 0});
     },
     0},
    {"AboveTheTop",
     [](const Art& a) {
         // The lower edge of the tile lies at 8.4375, right on the top of the view, and touching
         // is not showing.
         return placed(a.tile, {0, kHalfHeight + 0.5f});
     },
     0},
    {"BelowTheBottom",
     [](const Art& a) {
         return placed(a.tile, {0, -kHalfHeight - 0.5f});
     },
     0},
    {"FarAway",
     [](const Art& a) {
         return placed(a.tile, {1000.0f, -1000.0f});
     },
     0},
    // Held outside the right edge: pointing away it stays out, turned back it reaches in.
    {"BeamPointingAway",
     [](const Art& a) {
         // The beam covers x from 16 to 20, wholly outside the edge at 15.
         return turned(a, {kHalfWidth + 1.0f, 0}, 0.0f);
     },
     0},
    {"BeamTurnedIntoTheView",
     [](const Art& a) {
         // Turned about its held end it covers 12 to 16 and crosses the edge. A test that ignored
         // the rotation would drop it.
         return turned(a, {kHalfWidth + 1.0f, 0}, 180.0f);
     },
     1},
    {"BeamTurnedUpOutside",
     [](const Art& a) {
         // Upright it stays close to x = 16. A bound as wide as the beam is long in every
         // direction would wrongly let it through.
         return turned(a, {kHalfWidth + 1.0f, 0}, 90.0f);
     },
     0},
};

class DrawCullingTest : public ::testing::TestWithParam<WorldCase> {
protected:
    // Made for each case, so the count starts from nothing.
    std::unique_ptr<RenderDevice> device = RenderDevice::createOffscreen(kWidth, kHeight);

    Sprite sprite(int w, int h, Vec2 pivot) {
        Sprite made;
        made.texture = device->createTexture(
            w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), 0xFF0000FFu));
        made.w = w;
        made.h = h;
        made.pivot = pivot;
        return made;
    }
};

TEST_P(DrawCullingTest, AWorldSpriteIsDrawnOnlyWhereItCanShow) {
    ASSERT_NE(device, nullptr);
    const Art art{sprite(kTile, kTile, {0.5f, 0.5f}), sprite(kBeam, 2, {0.0f, 0.5f})};
    std::vector<WorldDraw> draws{GetParam().draw(art)};
    device->beginFrame(Color::black());
    device->drawWorld(Camera2D{}, draws);
    device->endFrame();
    // Read after endFrame(), when the frame is complete. Clearing to black does not count as a
    // call, or the hidden cases could not expect 0.
    EXPECT_EQ(device->drawCalls(), GetParam().calls);
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores and wants each one unique.
INSTANTIATE_TEST_SUITE_P(Cases, DrawCullingTest, ::testing::ValuesIn(kWorldCases),
                         [](const auto& each) { return std::string(each.param.name); });

// The same rule for the canvases, through the scene drawer: one fill, picture or text under a
// group, in a 1280x720 window (canvas points are window pixels).
struct UiCase {
    const char* name;
    // Fill is an Image without a texture, Picture an Image with one, and Words a Text.
    enum class Kind { Fill, Picture, Words } kind;
    Rect rect; // canvas points, top-left origin
    float alpha;
    // Works together with the part's own alpha: a fully opaque part under a group at 0.001 is
    // still too faint to draw.
    float groupAlpha;
    int calls;
};

constexpr Rect kMiddle{600, 320, 80, 80};
using Kind = UiCase::Kind;

// The limits are tried to the pixel. At x = -79 a width of 80 reaches to 1, so one column shows;
// at x = 1280 or y = 720 the part begins where the window ends, and at y = -80 it ends where the
// window begins.
const UiCase kUiCases[] = {
    {"FillShown", Kind::Fill, kMiddle, 1.0f, 1.0f, 1},
    {"FillTransparent", Kind::Fill, kMiddle, 0.0f, 1.0f, 0},
    {"FillUnderAFadedGroup", Kind::Fill, kMiddle, 1.0f, 0.0f, 0},
    {"FillUnderANearlyFadedGroup", Kind::Fill, kMiddle, 1.0f, 0.001f, 0},
    {"FillPastTheRightEdge", Kind::Fill, {1280, 320, 80, 80}, 1.0f, 1.0f, 0},
    {"FillPeekingInFromTheLeft", Kind::Fill, {-79, 320, 80, 80}, 1.0f, 1.0f, 1},
    {"FillBelowTheBottom", Kind::Fill, {600, 720, 80, 80}, 1.0f, 1.0f, 0},
    {"FillWithNoArea", Kind::Fill, {600, 320, 0, 80}, 1.0f, 1.0f, 0},
    {"PictureShown", Kind::Picture, kMiddle, 1.0f, 1.0f, 1},
    {"PictureTransparent", Kind::Picture, kMiddle, 0.0f, 1.0f, 0},
    {"PictureAboveTheTop", Kind::Picture, {600, -80, 80, 80}, 1.0f, 1.0f, 0},
    {"WordsShown", Kind::Words, kMiddle, 1.0f, 1.0f, 1},
    {"WordsTransparent", Kind::Words, kMiddle, 0.0f, 1.0f, 0},
    {"WordsUnderAFadedGroup", Kind::Words, kMiddle, 1.0f, 0.0f, 0},
    {"WordsPastTheLeftEdge", Kind::Words, {-400, 320, 80, 80}, 1.0f, 1.0f, 0},
};

class UiCullingTest : public ::testing::TestWithParam<UiCase> {};

TEST_P(UiCullingTest, ACanvasPartIsDrawnOnlyWhereItCanShow) {
    const UiCase& c = GetParam();
    std::unique_ptr<RenderDevice> device = RenderDevice::createOffscreen(1280, 720);
    ASSERT_NE(device, nullptr);
    World world;
    GameObject& canvas = world.createObject("HUD");
    canvas.addComponent<Canvas>();
    GameObject& group = canvas.createChild("group");
    // The group fills the canvas, so positions inside it are also positions in the window.
    RectTransform::stretch(group.addComponent<RectTransform>());
    group.addComponent<CanvasGroup>().setAlpha(c.groupAlpha);
    GameObject& part = group.createChild("part");
    RectTransform& rect = part.addComponent<RectTransform>();
    RectTransform::place(rect, {0.0f, 0.0f}, {c.rect.x, c.rect.y}, {c.rect.w, c.rect.h},
                         {0.0f, 0.0f});
    Color colour = Color::white();
    colour.a = c.alpha;
    if (c.kind == Kind::Words) {
        Text& text = part.addComponent<Text>();
        text.text = "Ok";
        text.color = colour;
    } else {
        Image& image = part.addComponent<Image>();
        image.color = colour;
        // A fill keeps its empty sprite; only a picture gets a texture, a single opaque white
        // pixel stretched over the rectangle.
        if (c.kind == Kind::Picture) {
            image.sprite.texture = device->createTexture(1, 1, {0xFFFFFFFFu});
            image.sprite.w = 1;
            image.sprite.h = 1;
        }
    }
    // Makes sure of the layout first. A part misplaced outside the window would also give 0 calls,
    // and a hidden case would pass for the wrong reason.
    ASSERT_EQ(rect.rect().x, c.rect.x);
    ASSERT_EQ(rect.rect().y, c.rect.y);
    SceneDrawer(*device).draw(world);
    EXPECT_EQ(device->drawCalls(), c.calls);
}

INSTANTIATE_TEST_SUITE_P(Cases, UiCullingTest, ::testing::ValuesIn(kUiCases),
                         [](const auto& each) { return std::string(each.param.name); });

// A canvas layer that hides the whole window hides the world and every canvas part drawn before
// it; window-sized layers stacked over an opaque one (a menu's sky and hills) reach the frame as
// one copy. Straight through the device, in a 1280x720 window.
struct Layers {
    Sprite opaque;     // every pixel opaque
    Sprite seeThrough; // one pixel of two clear
    Sprite tile;       // the world's
};

struct CoverCase {
    const char* name;
    std::function<void(RenderDevice&, const Layers&)> draw;
    // The calls left for the whole frame, after hidden draws are dropped and stacked layers are
    // joined into one.
    int calls;
};

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;
constexpr Rect kWindow{0, 0, kWindowWidth, kWindowHeight};
constexpr Rect kButton{600, 320, 80, 80};

void drawTile(RenderDevice& device, const Layers& art) {
    std::vector<WorldDraw> draws{placed(art.tile, {})};
    device.drawWorld(Camera2D{}, draws);
}

// The world's tile and a button, then whatever is drawn over them.
void overTileAndButton(RenderDevice& device, const Layers& art, const ScreenDraw& layer) {
    // The order matters: only what is drawn before the layer can be hidden by it. Nothing hidden
    // makes 3 calls (tile, button, layer), and a layer that covers both leaves 1.
    drawTile(device, art);
    device.drawScreen({art.opaque, kButton, Color::white()});
    device.drawScreen(layer);
}

// By default an opaque layer over the whole window. An empty Sprite{} makes it a plain fill in
// white.
ScreenDraw layer(const Sprite& sprite, Rect rect = kWindow, float alpha = 1.0f) {
    Color colour = Color::white();
    colour.a = alpha;
    return {sprite, rect, colour};
}

const CoverCase kCoverCases[] = {
    {"AnOpaquePictureHidesWhatIsUnder",
     [](RenderDevice& d, const Layers& a) { overTileAndButton(d, a, layer(a.opaque)); }, 1},
    {"AnOpaqueFillHidesWhatIsUnder",
     [](RenderDevice& d, const Layers& a) { overTileAndButton(d, a, layer(Sprite{})); }, 1},
    {"ALargerOpaquePictureHidesWhatIsUnder",
     [](RenderDevice& d, const Layers& a) {
         // Spans x from -40 to 1360 and y from -300 to 800. It need not match the window, only
         // contain it.
         overTileAndButton(d, a, layer(a.opaque, {-40, -300, 1400, 1100}));
     },
     1},
    {"ASeeThroughPictureHidesNothing",
     [](RenderDevice& d, const Layers& a) { overTileAndButton(d, a, layer(a.seeThrough)); }, 3},
    {"AFadedPictureHidesNothing",
     [](RenderDevice& d, const Layers& a) {
         // The texture is opaque but the colour is not: both have to be for a layer to hide
         // anything.
         overTileAndButton(d, a, layer(a.opaque, kWindow, 0.5f));
     },
     3},
    {"APictureAPixelShortOfTheRightHidesNothing",
     [](RenderDevice& d, const Layers& a) {
         // At 1279 pixels wide the last column stays open, and the world could be seen through it.
         overTileAndButton(d, a, layer(a.opaque, {0, 0, kWindowWidth - 1, kWindowHeight}));
     },
     3},
    {"APictureAPixelBelowTheTopHidesNothing",
     [](RenderDevice& d, const Layers& a) {
         // Moved down by one pixel, the layer leaves the top row of the window open.
         overTileAndButton(d, a, layer(a.opaque, {0, 1, kWindowWidth, kWindowHeight}));
     },
     3},
    {"LayersOverAnOpaqueOneAreOneCopy",
     [](RenderDevice& d, const Layers& a) {
         // The opaque layer hides the tile, and the two see-through ones join it. The last reaches
         // from -100 to 1380 and from -100 to 820, so larger layers may join too.
         drawTile(d, a);
         d.drawScreen(layer(a.opaque));
         d.drawScreen(layer(a.seeThrough));
         d.drawScreen(layer(a.seeThrough, {-100, -100, 1480, 920}));
     },
     1},
    {"AFadingOverlayOnTheLayersIsOneOfThem",
     [](RenderDevice& d, const Layers& a) {
         d.drawScreen(layer(a.opaque));
         d.drawScreen(layer(a.seeThrough));
         // A half-transparent fill hides nothing, but it covers the window and follows the other
         // layers directly, so it becomes part of their copy.
         d.drawScreen(layer(Sprite{}, kWindow, 0.5f));
     },
     1},
    {"WhatFollowsTheLayersIsDrawnOverThem",
     [](RenderDevice& d, const Layers& a) {
         d.drawScreen(layer(a.opaque));
         d.drawScreen(layer(a.seeThrough));
         // The button ends the stack. The layers before it make one call, the button, the text and
         // the last layer one each: 4. The last layer may not join the first two, as it has to lie
         // over the button.
         d.drawScreen(layer(a.opaque, kButton));
         d.drawText({"Ok", kButton, TextDraw::kDefaultPointSize, Color::white()});
         d.drawScreen(layer(a.seeThrough));
     },
     4},
    {"OnlyTheLastCoverCounts",
     [](RenderDevice& d, const Layers& a) {
         d.drawScreen(layer(a.opaque));
         d.drawScreen(layer(a.seeThrough));
         d.drawScreen(layer(a.opaque, kButton));
         // This opaque fill hides the three draws before it, including the earlier opaque layer,
         // so only the fill and the last button remain.
         d.drawScreen(layer(Sprite{}));
         d.drawScreen(layer(a.opaque, kButton));
     },
     2},
};

class CoverCullingTest : public ::testing::TestWithParam<CoverCase> {};

TEST_P(CoverCullingTest, WhatAWindowCoveringLayerHidesIsNotDrawn) {
    std::unique_ptr<RenderDevice> device =
        RenderDevice::createOffscreen(kWindowWidth, kWindowHeight);
    ASSERT_NE(device, nullptr);
    // Makes a sprite one pixel high from w colours. It refers to the device, so it is usable only
    // while that exists.
    const auto made = [&device](int w, const std::vector<std::uint32_t>& rgba) {
        Sprite sprite;
        sprite.texture = device->createTexture(w, 1, rgba);
        sprite.w = w;
        sprite.h = 1;
        return sprite;
    };
    // The second sprite has one opaque and one clear pixel; the clear one is enough to keep it
    // from hiding anything. The tile is filled in on the next line.
    Layers art{made(1, {0xFF0000FFu}), made(2, {0x00FF00FFu, 0x00000000u}), {}};
    art.tile = made(1, {0x0000FFFFu});
    // Twice: the second frame draws from whatever the first one kept.
    for (int frame = 0; frame < 2; ++frame) {
        device->beginFrame(Color::black());
        GetParam().draw(*device, art);
        device->endFrame();
        // The same count is expected in both frames, so the counter has to start again with each
        // frame, and layers kept from the first must not change the calls of the second.
        EXPECT_EQ(device->drawCalls(), GetParam().calls) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CoverCullingTest, ::testing::ValuesIn(kCoverCases),
                         [](const auto& each) { return std::string(each.param.name); });

} // namespace
} // namespace sky
