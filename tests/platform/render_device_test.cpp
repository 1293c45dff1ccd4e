/*
 * Draws small sprites of known colours and reads the finished frame back to check which pixels
 * they cover. The fixture's tests open an offscreen device, create textures on it, draw between
 * beginFrame and endFrame, and compare the stored frame with positions worked out by hand. The
 * window tests create SDL windows and cover opening, closing, resizing, the size limit and a
 * failed start. With the default camera, world point (0, 0) is the window's centre with y upwards,
 * and 16 texels make one world unit, while window rows count down from the top.
 */
#include "platform/asset_files.hpp"
#include "platform/render_device.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace sky {
namespace {

// Pixels are packed as 0xRRGGBBAA, both in what createTexture takes and in what readPixels
// returns.
constexpr std::uint32_t kRed = 0xFF0000FFu;
constexpr std::uint32_t kGreen = 0x00FF00FFu;
constexpr std::uint32_t kBlue = 0x0000FFFFu;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kClear = 0x00000000u;
constexpr std::uint32_t kBlack = 0x000000FFu;
// Blending rounds: half of 255 is 127.5, which may come out as 0x7F or 0x80.
constexpr int kChannelTolerance = 2;

// Index 0 is red and 3 is alpha: for 0x80FF40FF, index 2 shifts by 8 and leaves 0x40.
int channel(std::uint32_t pixel, int index) {
    return static_cast<int>((pixel >> (24 - 8 * index)) & 0xFFu);
}

::testing::AssertionResult closeColour(std::uint32_t actual, std::uint32_t expected) {
    // The loop stops before alpha, so only red, green and blue are compared.
    for (int i = 0; i < 3; ++i) {
        if (std::abs(channel(actual, i) - channel(expected, i)) > kChannelTolerance) {
            return ::testing::AssertionFailure()
                   << std::hex << "0x" << actual << " is not near 0x" << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

// The right and bottom edges are excluded: {510, 236, 4, 4} holds x 510 to 513, and a zero width
// or height holds nothing.
struct PixelRect {
    int x, y, w, h;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// An offscreen device and the frame it last presented.
class RenderDeviceTest : public ::testing::Test {
protected:
    std::unique_ptr<RenderDevice> device;
    // Stored row by row from the top. It changes only in present, so drawing calls alone leave the
    // previous frame here.
    std::vector<std::uint32_t> frame;
    // Kept from open because the frame is a flat list; its height is derived from this and the
    // frame's size.
    int width = 0;

    // Replaces any earlier device, so sprites must be made after the call, on the device that will
    // draw them.
    void open(int w, int h) {
        device = RenderDevice::createOffscreen(w, h);
        ASSERT_NE(device, nullptr) << RenderDevice::lastError();
        width = w;
    }
    // Takes the pixels top row first and sizes the sprite to the whole texture. The pivot is a
    // fraction of that size from the bottom left: {0, 0} is that corner and {1, 1} the top right.
    Sprite sprite(int w, int h, const std::vector<std::uint32_t>& rgba, Vec2 pivot = {0.5f, 0.5f}) {
        Sprite made;
        made.texture = device->createTexture(w, h, rgba);
        made.w = w;
        made.h = h;
        made.pivot = pivot;
        return made;
    }
    WorldDraw at(const Sprite& art, Vec2 position, int order = 0) {
        WorldDraw draw;
        draw.sprite = art;
        draw.position = position;
        draw.sortingOrder = order;
        return draw;
    }
    // Runs one whole frame of world sprites. Tests that also draw on the screen call beginFrame
    // themselves and finish with present.
    void show(std::vector<WorldDraw> sprites, Camera2D camera = {}, Color clear = Color::black()) {
        device->beginFrame(clear);
        device->drawWorld(camera, sprites);
        present();
    }
    void present() {
        device->endFrame();
        frame = device->readPixels();
    }
    // In a window 480 wide, pixel(239, 134) is index 134 * 480 + 239 = 64559.
    std::uint32_t pixel(int x, int y) const {
        return frame[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)];
    }
    // Matches exactly, alpha included, without the tolerance of closeColour.
    int count(std::uint32_t colour) const {
        int seen = 0;
        for (const std::uint32_t each : frame) {
            seen += each == colour ? 1 : 0;
        }
        return seen;
    }
    // Every pixel inside the rect has the colour and none outside it does.
    ::testing::AssertionResult exactly(std::uint32_t colour, PixelRect rect) const {
        const int height = static_cast<int>(frame.size()) / width;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Fails both when the colour is missing inside and when it turns up outside. An
                // empty rect therefore demands that the colour appears nowhere.
                if ((pixel(x, y) == colour) != rect.contains(x, y)) {
                    return ::testing::AssertionFailure()
                           << "pixel " << x << "," << y << " is 0x" << std::hex << pixel(x, y);
                }
            }
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(RenderDeviceTest, ASpriteLandsOnExactlyItsWindowPixels) {
    struct Case {
        int windowWidth, windowHeight;
        Vec2 camera, position, pivot;
        PixelRect expected;
    };
    // At 960x540 a texel covers 2 pixels and a world unit 32. Position {1, 1} is then 32 right of
    // and 32 above the centre (480, 270), at (512, 238), and the centred 4x4 square starts at
    // (510, 236). A camera offset of 0.01 units is 0.32 of a pixel, which snapping drops, so the
    // last case matches the first.
    const std::vector<Case> cases = {
        {960, 540, {0, 0}, {1, 1}, {0.5f, 0.5f}, {510, 236, 4, 4}},
        {1000, 600, {0, 0}, {1, 1}, {0, 0}, {532, 264, 4, 4}},    // a view 500x300, no bars
        {480, 270, {0, 0}, {-2, 0.5f}, {1, 1}, {206, 127, 2, 2}}, // pivot at the top-right
        {960, 540, {1, 1}, {1, 1}, {0.5f, 0.5f}, {478, 268, 4, 4}},
        {960, 540, {0.01f, 0}, {1, 1}, {0.5f, 0.5f}, {510, 236, 4, 4}}, // snapped camera
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowWidth << "x" << c.windowHeight << " at "
                                        << c.position.x << "," << c.position.y);
        open(c.windowWidth, c.windowHeight);
        show({at(sprite(2, 2, std::vector<std::uint32_t>(4, kRed), c.pivot), c.position)},
             Camera2D{c.camera});
        EXPECT_TRUE(exactly(kRed, c.expected));
    }
}

TEST_F(RenderDeviceTest, FlipsAndNegativeScalesMirrorTheSprite) {
    struct Case {
        bool flipX, flipY;
        Vec2 scale;
        std::uint32_t topLeft, topRight, bottomLeft, bottomRight;
    };
    // A flip and a negative scale on the same axis cancel out, so the fourth case looks like the
    // first.
    const std::vector<Case> cases = {
        {false, false, {1, 1}, kRed, kBlue, kGreen, kWhite},
        {true, false, {1, 1}, kBlue, kRed, kWhite, kGreen},
        {false, false, {-1, 1}, kBlue, kRed, kWhite, kGreen},
        {true, false, {-1, 1}, kRed, kBlue, kGreen, kWhite},
        {false, true, {1, 1}, kGreen, kWhite, kRed, kBlue},
        {false, false, {1, -1}, kGreen, kWhite, kRed, kBlue},
    };
    open(480, 270);
    const Sprite art = sprite(2, 2, {kRed, kBlue, kGreen, kWhite});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flip " << c.flipX << c.flipY << " scale " << c.scale.x
                                        << "," << c.scale.y);
        WorldDraw draw = at(art, {0, 0});
        draw.flipX = c.flipX;
        draw.flipY = c.flipY;
        draw.scale = c.scale;
        show({draw});
        // At one pixel per texel the centred 2x2 sprite straddles the window's centre (240, 135),
        // so its texels are columns 239 and 240 of rows 134 and 135.
        EXPECT_EQ(pixel(239, 134), c.topLeft);
        EXPECT_EQ(pixel(240, 134), c.topRight);
        EXPECT_EQ(pixel(239, 135), c.bottomLeft);
        EXPECT_EQ(pixel(240, 135), c.bottomRight);
    }
}

TEST_F(RenderDeviceTest, FlippingTurnsTheSpriteAroundItsPivot) {
    open(480, 270);
    // The bottom-left pivot sits at (240, 135), so the sprite covers columns 240 and 241 of rows
    // 133 and 134, red on the left.
    WorldDraw draw = at(sprite(2, 2, {kRed, kBlue, kRed, kBlue}, {0, 0}), {0, 0});
    show({draw});
    EXPECT_TRUE(exactly(kRed, {240, 133, 1, 2}));
    draw.flipX = true;
    show({draw});
    // Mirrored around the pivot and not around its own middle, the sprite moves to columns 238 and
    // 239, with red still next to the pivot.
    EXPECT_TRUE(exactly(kRed, {239, 133, 1, 2}));
    EXPECT_EQ(pixel(238, 133), kBlue);
}

TEST_F(RenderDeviceTest, ScaleAndRotationTurnAroundThePivot) {
    open(480, 270);
    const Sprite art = sprite(2, 1, {kRed, kRed}, {0, 0});
    WorldDraw draw = at(art, {0, 0});
    draw.scale = {2, 2};
    show({draw});
    // The doubled 2x1 bar grows right and up from the pivot, so its bottom edge stays where it
    // was.
    EXPECT_TRUE(exactly(kRed, {240, 133, 4, 2}));
    draw.scale = {1, 1};
    // A quarter turn counter-clockwise stands the bar up on the pivot, its bottom edge now
    // on the right.
    draw.rotationDegrees = 90.0f;
    show({draw});
    // The bar reached 0 to 2 across and 0 to 1 up; turned, it reaches -1 to 0 across and 0 to 2
    // up, which is column 239 of rows 133 and 134.
    EXPECT_TRUE(exactly(kRed, {239, 133, 1, 2}));
}

TEST_F(RenderDeviceTest, ColourTintsAndFadesTheSprite) {
    struct Case {
        Color colour;
        std::uint32_t expected;
    };
    // On a white texture the result is the tint itself, blended by its alpha over black: 0.25 of
    // 255 is 63.75, near 0x40.
    const std::vector<Case> cases = {
        {{1, 0, 0, 1}, kRed},           {{0.5f, 1, 0.25f, 1}, 0x80FF40FFu},
        {{1, 1, 1, 0.5f}, 0x808080FFu}, // half of white over black
        {{0, 0, 1, 0.5f}, 0x000080FFu}, {{1, 1, 1, 0}, kBlack},
    };
    open(480, 270);
    const Sprite art = sprite(2, 2, std::vector<std::uint32_t>(4, kWhite));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.colour.r << " " << c.colour.g << " " << c.colour.b << " " << c.colour.a);
        WorldDraw draw = at(art, {0, 0});
        draw.color = c.colour;
        show({draw});
        EXPECT_TRUE(closeColour(pixel(239, 134), c.expected));
        EXPECT_TRUE(closeColour(pixel(240, 135), c.expected));
    }
}

TEST_F(RenderDeviceTest, FlashWhiteWhitensTheShapeAndKeepsTheHoles) {
    open(480, 270);
    const Color blue{0, 0, 1, 1};
    // The second texel is transparent and acts as the hole: the flash replaces the colour but
    // keeps the texture's alpha, so the blue background shows there.
    WorldDraw draw = at(sprite(2, 1, {0x402010FFu, kClear}, {0, 0}), {0, 0});
    draw.material = Material::FlashWhite;
    draw.color = {1, 0, 0, 1}; // the flash ignores the tint's colour
    show({draw}, {}, blue);
    EXPECT_EQ(pixel(240, 134), kWhite);
    EXPECT_EQ(pixel(241, 134), kBlue);
    draw.color = {1, 1, 1, 0.5f};
    show({draw}, {}, blue);
    // The tint's alpha still counts: half white over blue gives 0x80 in red and green and leaves
    // blue full.
    EXPECT_TRUE(closeColour(pixel(240, 134), 0x8080FFFFu));
    draw.material = Material::Normal;
    draw.color = Color::white();
    show({draw}, {}, blue);
    EXPECT_EQ(pixel(240, 134), 0x402010FFu) << "the texture itself stays as it was";
}

TEST_F(RenderDeviceTest, SortingOrderDecidesOverlapAndEqualOrdersKeepSubmission) {
    open(480, 270);
    const Sprite red = sprite(2, 2, std::vector<std::uint32_t>(4, kRed));
    const Sprite blue = sprite(2, 2, std::vector<std::uint32_t>(4, kBlue));
    // Both sprites cover the same pixels, so one pixel tells which was drawn last. With equal
    // orders that is blue, the later one.
    show({at(red, {0, 0}, 0), at(blue, {0, 0}, 0)});
    EXPECT_EQ(pixel(239, 134), kBlue);
    // Here the higher order wins although it was submitted first; below, a negative order loses
    // although it was submitted last.
    show({at(red, {0, 0}, 1), at(blue, {0, 0}, 0)});
    EXPECT_EQ(pixel(239, 134), kRed);
    show({at(blue, {0, 0}, 0), at(red, {0, 0}, -1)});
    EXPECT_EQ(pixel(239, 134), kBlue);
    // Enough equals that an unstable sort would shuffle them.
    std::vector<WorldDraw> crowd;
    // Orders repeat every three sprites and colours every two, so each order holds both colours
    // and a shuffled group could end in either.
    for (int i = 0; i < 100; ++i) {
        crowd.push_back(at(i % 2 ? red : blue, {0, 0}, i % 3));
    }
    // The highest order and the last submission, so it must cover the 33 others of order 2.
    crowd.push_back(at(blue, {0, 0}, 2));
    show(crowd);
    EXPECT_EQ(pixel(239, 134), kBlue);
}

TEST_F(RenderDeviceTest, MissingTexturesAndInvalidSpritesDrawNothing) {
    open(480, 270);
    // Id value 0 means no texture. A missing file gives it, and so do a pixel count that does not
    // fit the size and an empty size.
    EXPECT_EQ(device->loadTexture("textures/no_such_file.png").value, 0u);
    EXPECT_EQ(device->createTexture(2, 2, {kRed}).value, 0u);
    EXPECT_EQ(device->createTexture(0, 0, {}).value, 0u);
    EXPECT_EQ(device->textureSize(TextureId{}), Vec2{});
    EXPECT_EQ(device->textureSize(TextureId{99}), Vec2{});

    Sprite red = sprite(2, 2, std::vector<std::uint32_t>(4, kRed));
    EXPECT_EQ(device->textureSize(red.texture), (Vec2{2, 2}));
    // Each copy spoils one property of a sprite that would otherwise draw, so each reason for
    // skipping is tried alone.
    Sprite none = red;
    none.texture = {};
    Sprite unknown = red;
    unknown.texture = {99};
    Sprite empty = red;
    empty.w = 0;
    WorldDraw flat = at(red, {0, 0});
    flat.scale = {0, 1};
    // An unknown id draws nothing even on the screen, whereas a sprite with no texture at all
    // fills its rect with plain colour, as the next test relies on.
    ScreenDraw unknownImage{unknown, {0, 0, 100, 100}, Color::white()};
    device->beginFrame(Color::black());
    std::vector<WorldDraw> sprites{at(none, {0, 0}), at(unknown, {0, 0}), at(empty, {0, 0}), flat};
    device->drawWorld(Camera2D{}, sprites);
    device->drawScreen(unknownImage);
    present();
    EXPECT_EQ(count(kBlack), 480 * 270);
}

TEST_F(RenderDeviceTest, UiGoesOverTheWorldInCanvasPoints) {
    open(1920, 1080);
    const Sprite red = sprite(2, 2, std::vector<std::uint32_t>(4, kRed));
    device->beginFrame(Color::black());
    device->drawScreen({Sprite{}, {0, 0, 1280, 720}, {0, 0, 1, 1}}); // given before the world
    device->drawScreen({red, {100, 100, 100, 50}, Color::white()});
    // This sprite lies at the centre under the blue, so it would add red outside the UI rect if
    // the world were drawn in submission order.
    std::vector<WorldDraw> world{at(red, {0, 0})};
    device->drawWorld(Camera2D{}, world);
    present();
    // 1920 over 1280 is 1.5 pixels a point, which turns {100, 100, 100, 50} into {150, 150, 150,
    // 75}. Canvas y runs down from the top, unlike world y.
    EXPECT_TRUE(exactly(kRed, {150, 150, 150, 75}));
    EXPECT_EQ(count(kBlue), 1920 * 1080 - 150 * 75);
}

// Window-covering layers over an opaque one are composed once and kept: each frame's change to a
// layer shows at once, and what follows them is drawn over them.
TEST_F(RenderDeviceTest, WindowCoveringLayersShowEveryChangeAtOnce) {
    // The window has the canvas's own size, so one canvas point is one pixel.
    open(1280, 720);
    const Sprite red = sprite(1, 1, {kRed});
    // Wider than the window and drawn at their own size, so that each half ends on a known pixel.
    constexpr int kWide = 1600;
    const auto halves = [this](std::uint32_t left, std::uint32_t right) {
        std::vector<std::uint32_t> rgba(static_cast<std::size_t>(kWide) * 720);
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            // The remainder is the column: 0 to 799 take the left colour, 800 to 1599 the right.
            rgba[i] = static_cast<int>(i % kWide) < kWide / 2 ? left : right;
        }
        return sprite(kWide, 720, rgba);
    };
    const Sprite greenLeft = halves(kGreen, kClear);
    const Sprite greenRight = halves(kClear, kGreen);
    const Sprite blue = sprite(1, 1, {kBlue});
    const Rect window{0, 0, 1280, 720};
    const Rect wide{0, 0, kWide, 720};
    // The field green is the part of the window that the top layer paints; red must fill the rest.
    struct Frame {
        const char* what;
        ScreenDraw top;
        PixelRect green;
    };
    // The order matters, as each frame must replace what the one before it left. Moved by -320,
    // the green half ends at 800 - 320 = 480. In the other picture green starts at 800 and the
    // window cuts it at 1280, leaving 480 columns. With alpha 0 no green remains.
    const Frame frames[] = {
        {"first", {greenLeft, wide, Color::white()}, {0, 0, 800, 720}},
        {"the same again", {greenLeft, wide, Color::white()}, {0, 0, 800, 720}},
        {"moved", {greenLeft, {-320, 0, kWide, 720}, Color::white()}, {0, 0, 480, 720}},
        {"another picture", {greenRight, wide, Color::white()}, {800, 0, 480, 720}},
        {"faded out", {greenRight, wide, Color::black(0.0f)}, {0, 0, 0, 0}},
    };
    for (const Frame& f : frames) {
        device->beginFrame(Color::black());
        device->drawScreen({blue, {0, 0, 100, 100}, Color::white()}); // hidden under the layers
        device->drawScreen({red, window, Color::white()});
        device->drawScreen(f.top);
        present();
        EXPECT_TRUE(exactly(kGreen, f.green)) << f.what;
        // Red and green must add up to the whole window, which also shows that the blue square
        // stayed hidden.
        EXPECT_EQ(count(kRed), 1280 * 720 - f.green.w * f.green.h) << f.what;
    }
    device->beginFrame(Color::black());
    device->drawScreen({red, window, Color::white()});
    device->drawScreen({greenLeft, wide, Color::white()});
    // Placed right of column 800, where red shows, so that the green area stays whole for the
    // check below.
    device->drawScreen({blue, {900, 100, 50, 50}, Color::white()});
    present();
    EXPECT_TRUE(exactly(kBlue, {900, 100, 50, 50}));
    EXPECT_TRUE(exactly(kGreen, {0, 0, 800, 720}));
}

TEST_F(RenderDeviceTest, PngTexturesLoadThroughTheAssetFolderOnce) {
    open(480, 270);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "render_png_test";
    std::filesystem::create_directories(folder);
    // The surface uses this array without copying it, so the array must outlive the surface. Its
    // pitch of 8 is two pixels of 4 bytes.
    std::uint32_t pixels[] = {kGreen, kRed};
    SDL_Surface* image =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, 2, 1, 32, 8, SDL_PIXELFORMAT_RGBA8888);
    ASSERT_NE(image, nullptr);
    const std::filesystem::path file = folder / "two.png";
    const int saved = IMG_SavePNG(image, file.c_str());
    // Freed before the result is checked, because a failed assertion leaves the test at once.
    SDL_FreeSurface(image);
    ASSERT_EQ(saved, 0) << IMG_GetError();
    // Reached from the asset root, wherever that is, as the game names its assets.
    const std::string relative =
        std::filesystem::relative(file, std::filesystem::path(assetPath(""))).string();

    const TextureId loaded = device->loadTexture(relative);
    ASSERT_NE(loaded.value, 0u);
    EXPECT_EQ(device->loadTexture(relative), loaded);
    EXPECT_EQ(device->textureSize(loaded), (Vec2{2, 1}));
    Sprite art;
    art.texture = loaded;
    art.w = 2;
    art.h = 1;
    art.pivot = {0, 0};
    show({at(art, {0, 0})});
    // The sprite is one pixel high with its pivot at the bottom, so it fills row 134, just above
    // the centre line.
    EXPECT_EQ(pixel(240, 134), kGreen);
    EXPECT_EQ(pixel(241, 134), kRed);
    std::filesystem::remove_all(folder);
}

// The dummy driver has windows without a display; a test's own setting wins.
void useDummyVideo() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
}

// The device keeps its window to itself; the test finds it among SDL's, where it is alone.
SDL_Window* onlyWindow() {
    // Ids start at 1, and one without a window gives null, so gaps are stepped over. The bound
    // ends the search when there is no window at all.
    constexpr Uint32 kHighestWindowId = 1u << 16;
    for (Uint32 id = 1; id < kHighestWindowId; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id)) {
            return window;
        }
    }
    return nullptr;
}

TEST(RenderWindow, OpensAndClosesAgainAndAgainGivingVideoBack) {
    useDummyVideo();
    const Uint32 videoBefore = SDL_WasInit(SDL_INIT_VIDEO);
    for (int round = 0; round < 2; ++round) {
        // The device is destroyed at the end of each round, so the second window opens after the
        // first has closed.
        auto device = RenderDevice::createWindow("Skyvale", 640, 360, false);
        ASSERT_NE(device, nullptr) << RenderDevice::lastError();
        EXPECT_EQ(device->windowSize(), (Vec2{640, 360}));
        EXPECT_FALSE(device->fullscreen());
        device->beginFrame({1, 0, 0, 1});
        device->endFrame();
        const std::vector<std::uint32_t> frame = device->readPixels();
        ASSERT_EQ(frame.size(), 640u * 360u);
        // 360 * 320 equals 180 * 640, so this is column 0 of row 180; the next check is the centre
        // of the same row.
        EXPECT_EQ(frame[360 * 320], kRed) << "the view reaches the window's left edge";
        EXPECT_EQ(frame[180 * 640 + 320], kRed);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), videoBefore);
}

TEST(RenderWindow, FollowsTheWindowWhenItsSizeChanges) {
    useDummyVideo();
    auto device = RenderDevice::createWindow("Skyvale", 640, 360, false);
    ASSERT_NE(device, nullptr) << RenderDevice::lastError();
    SDL_Window* window = onlyWindow();
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 1920, 1080);
    // The size was changed through SDL directly, and this call makes the device take it up.
    device->handleResize();
    EXPECT_EQ(device->windowSize(), (Vec2{1920, 1080}));
    EXPECT_EQ(device->canvasSize(), (Vec2{1280, 720}));
    const Camera2D camera;
    // At this size a world unit is 64 pixels, so half of 1920 is 15 units.
    EXPECT_FLOAT_EQ(device->worldHalfWidth(camera), 15.0f);
    EXPECT_EQ(device->worldToWindow(camera, {0, 0}), (Vec2{960, 540}));

    Sprite red;
    red.texture = device->createTexture(2, 2, std::vector<std::uint32_t>(4, kRed));
    red.w = 2;
    red.h = 2;
    std::vector<WorldDraw> world(1);
    world[0].sprite = red;
    device->beginFrame(Color::black());
    device->drawWorld(camera, world);
    device->endFrame();
    const std::vector<std::uint32_t> frame = device->readPixels();
    ASSERT_EQ(frame.size(), 1920u * 1080u);
    // A texel covers 4x4 pixels here, so the square spans columns 956 to 963 and rows 536 to 543.
    // The two lookups below are its first and last pixels.
    EXPECT_EQ(std::count(frame.begin(), frame.end(), kRed), 8 * 8);
    EXPECT_EQ(frame[536 * 1920 + 956], kRed);
    EXPECT_EQ(frame[543 * 1920 + 963], kRed);
}

// The game refuses a window size beyond kLargestSide up front, so that bound must be where the
// devices themselves stop: SDL opens no larger window, and the offscreen screen keeps to it.
TEST(RenderWindow, NoScreenIsMadeLargerThanTheLargestSide) {
    useDummyVideo();
    constexpr int kBeyond = RenderDevice::kLargestSide + 1;
    constexpr int kSmall = 16;
    // The limit itself is still allowed. Each refusal below breaks it on one side only, so width
    // and height are both checked.
    EXPECT_NE(RenderDevice::createWindow("Skyvale", RenderDevice::kLargestSide, kSmall, false),
              nullptr)
        << RenderDevice::lastError();
    EXPECT_EQ(RenderDevice::createWindow("Skyvale", kBeyond, kSmall, false), nullptr);
    EXPECT_EQ(RenderDevice::createWindow("Skyvale", kSmall, kBeyond, false), nullptr);
    EXPECT_EQ(RenderDevice::createOffscreen(kBeyond, kSmall), nullptr);
    EXPECT_EQ(RenderDevice::createOffscreen(kSmall, kBeyond), nullptr);
    // The error comes from the createOffscreen call just above and must state the limit as a
    // number.
    EXPECT_NE(RenderDevice::lastError().find(std::to_string(RenderDevice::kLargestSide)),
              std::string::npos)
        << RenderDevice::lastError();
}

TEST(RenderWindow, WithoutAVideoDriverGivesNothingAndSaysWhy) {
    // SDL reads the driver's name when video starts, so with video already running the variable
    // below would have no effect.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        GTEST_SKIP() << "video is already running in this process";
    }
    const char* previous = std::getenv("SDL_VIDEODRIVER");
    // Copied because setenv may invalidate the pointer from getenv. Afterwards previous only tells
    // whether the variable was set.
    const std::string saved = previous ? previous : "";
    setenv("SDL_VIDEODRIVER", "no_such_driver", 1);
    auto device = RenderDevice::createWindow("Skyvale", 640, 360, false);
    // The variable is put back before the checks; one that was unset is removed again instead of
    // being left empty.
    if (previous) {
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }
    EXPECT_EQ(device, nullptr);
    EXPECT_FALSE(RenderDevice::lastError().empty());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

} // namespace
} // namespace sky
