/*
 * Queues a frame's draws and issues them to SDL together at its end. World passes, wire lines and
 * canvas draws wait in lists from beginFrame to endFrame; the world then goes into a view texture
 * that is scaled up into the window, the wire over it and the canvas draws last. When an opaque
 * canvas draw hides the whole window, everything beneath it is skipped and the covering layers can
 * come from a cached picture. The layout, refreshed at the start of a frame and when the window
 * changes, converts between world, view, window and canvas.
 */
#include "platform/render_device.hpp"

#include "platform/backdrop_cache.hpp"
#include "platform/font_text_cache.hpp"
#include "platform/render_colour.hpp"
#include "platform/render_driver_choice.hpp"
#include "platform/texture_store.hpp"
#include "platform/view_scaler.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <variant>

namespace sky {
namespace {

// A packed format: red is the highest byte of each 32-bit value, whatever the machine's byte
// order.
constexpr Uint32 kReadFormat = SDL_PIXELFORMAT_RGBA8888;
// Unlike kReadFormat, this names the order of bytes in memory: red, green, blue, alpha on every
// machine.
constexpr Uint32 kOffscreenFormat = SDL_PIXELFORMAT_RGBA32;
// With -1 SDL takes the first driver that supports the flags asked for.
constexpr int kFirstRenderDriver = -1;
constexpr Uint32 kFullscreenFlag = SDL_WINDOW_FULLSCREEN_DESKTOP;
constexpr Uint32 kWindowedFlag = 0;
// Sides of the polygon a wire circle is drawn as: round enough at a screen's size.
constexpr int kWireCircleSides = 48;
// SDL rounds a turned sprite's box outwards, by up to a pixel each side.
constexpr float kTurnedRounding = 1.0f;

// One text shared by all devices. It keeps the last failure until another replaces it; a success
// does not clear it.
std::string& errorText() {
    static std::string text;
    return text;
}

// Returning nullptr lets a factory write `return fail(...)`. SDL's message is copied before the
// caller's half-built Impl is destroyed, whose SDL calls could replace it.
std::nullptr_t fail(const std::string& what) {
    errorText() = what + ": " + SDL_GetError();
    return nullptr;
}

// SDL keeps the modulation on the texture, so draws that share a texture in different colours must
// each set it before copying.
void setColourMod(SDL_Texture* texture, Color colour) {
    SDL_SetTextureColorMod(texture, colourByte(colour.r), colourByte(colour.g),
                           colourByte(colour.b));
    SDL_SetTextureAlphaMod(texture, colourByte(colour.a));
}

void setDrawColour(SDL_Renderer* renderer, Color colour) {
    SDL_SetRenderDrawColor(renderer, colourByte(colour.r), colourByte(colour.g),
                           colourByte(colour.b), colourByte(colour.a));
}

// Nothing of it can show: fully transparent, or (with every texture blended) wholly outside the
// area drawn into.
bool invisible(Color colour) {
    // Judged by the byte SDL would get: an alpha of 0.001 rounds to 0 and is skipped, 0.002 rounds
    // to 1 and is drawn.
    return colourByte(colour.a) == 0;
}

// A rect that only touches the area's edge is outside: x = -10 with w = 10 ends at 0 and covers no
// pixel.
bool outside(const SDL_FRect& rect, float areaWidth, float areaHeight) {
    return rect.w <= 0.0f || rect.h <= 0.0f || rect.x >= areaWidth || rect.y >= areaHeight ||
           rect.x + rect.w <= 0.0f || rect.y + rect.h <= 0.0f;
}

// The box a rect covers once turned clockwise (SDL's way on a y-down screen) around a point.
SDL_FRect turnedBounds(const SDL_FRect& rect, SDL_FPoint pivot, double clockwiseDegrees) {
    const double radians = clockwiseDegrees * std::numbers::pi / 180.0;
    const auto c = static_cast<float>(std::cos(radians));
    const auto s = static_cast<float>(std::sin(radians));
    const SDL_FPoint corners[] = {{-pivot.x, -pivot.y},
                                  {rect.w - pivot.x, -pivot.y},
                                  {-pivot.x, rect.h - pivot.y},
                                  {rect.w - pivot.x, rect.h - pivot.y}};
    // Corners are measured from the pivot, so starting at 0 keeps the pivot inside the box. For a
    // pivot beyond the rect the box comes out larger than needed, which can cost a draw but never
    // drops a visible one.
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    for (const SDL_FPoint& p : corners) {
        // A 100 by 20 rect turned 90 degrees around its centre has corners at x = -10 and 10, y =
        // -50 and 50, so its box is 20 by 100 before the rounding margin makes it 22 by 102.
        const float x = p.x * c - p.y * s;
        const float y = p.x * s + p.y * c;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    return {rect.x + pivot.x + left - kTurnedRounding, rect.y + pivot.y + top - kTurnedRounding,
            right - left + 2.0f * kTurnedRounding, bottom - top + 2.0f * kTurnedRounding};
}

// The size is converted as if it were a point, which holds only while canvasToWindow scales from
// the origin without adding an offset.
SDL_FRect windowRect(const ViewScaler& layout, Rect canvasRect) {
    const Vec2 topLeft = layout.canvasToWindow({canvasRect.x, canvasRect.y});
    const Vec2 size = layout.canvasToWindow({canvasRect.w, canvasRect.h});
    return {topLeft.x, topLeft.y, size.x, size.y};
}

} // namespace

struct RenderDevice::Impl {
    // Set only once the subsystem has started, so the destructor quits it exactly when this device
    // started it.
    bool videoStarted = false;
    // Null for an offscreen device, which has a surface instead.
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr; // the offscreen device's frame
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* view = nullptr; // the world at view resolution
    std::unique_ptr<TextureStore> textures;
    std::unique_ptr<FontTextCache> texts;
    std::unique_ptr<BackdropCache> backdrop;
    // A placeholder: finishSetup runs relayout() before a device is handed out.
    ViewScaler layout{kViewHeightPixels, kViewHeightPixels};
    bool fullscreen = false;
    struct WireLine {
        SDL_FPoint from;
        SDL_FPoint to;
        Color colour;
    };
    struct WorldPass {
        Camera2D camera;
        std::vector<WorldDraw> sprites; // sorted
    };
    Color clear;                                        // the view's, at endFrame
    std::vector<WorldPass> world;                       // drawn into the view at endFrame
    std::vector<WireLine> wire;                         // drawn over the world at endFrame
    // Boxes and texts share one list so that they overlap in the order they were queued.
    std::vector<std::variant<ScreenDraw, TextDraw>> ui; // drawn over the wire at endFrame
    // Counts the sprites, wire lines, fills, texts and backdrop copies issued; clears and the
    // scaling of the view are left out.
    int drawCalls = 0;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl();

    bool relayout();
    void drawView();
    void drawSprite(const Camera2D& camera, const WorldDraw& draw);
    void addWireLine(const Camera2D& camera, Vec2 from, Vec2 to, Color colour);
    void drawUi(const ScreenDraw& draw);
    void drawUi(const TextDraw& draw);
    bool outsideWindow(const SDL_FRect& rect) const;
    bool coversWindow(const ScreenDraw& draw) const;
    std::optional<std::size_t> lastOpaqueCover() const;
    std::size_t drawBackdrop(std::size_t from);
    Uint32 windowFormat() const;
};

// Also runs when a factory gives up halfway, hence the test of each handle. The three caches are
// reset by hand because members are otherwise destroyed after this body, when the renderer would
// already be gone.
RenderDevice::Impl::~Impl() {
    // Textures go before their renderer, the renderer before its window or surface.
    backdrop.reset();
    texts.reset();
    textures.reset();
    if (view) {
        SDL_DestroyTexture(view);
    }
    if (renderer) {
        SDL_DestroyRenderer(renderer);
    }
    if (surface) {
        SDL_FreeSurface(surface);
    }
    if (window) {
        SDL_DestroyWindow(window);
    }
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// Fits the layout to the renderer's current output size and makes the view match it. When the size
// cannot be read, the old layout and view stay in use.
bool RenderDevice::Impl::relayout() {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) {
        return false;
    }
    layout = ViewScaler(width, height);
    int viewWidth = 0;
    int viewHeight = 0;
    // This runs every frame, so a view that already has the right size is kept.
    if (view && SDL_QueryTexture(view, nullptr, nullptr, &viewWidth, &viewHeight) == 0 &&
        viewWidth == layout.viewWidth() && viewHeight == layout.viewHeight()) {
        return true;
    }
    if (view) {
        SDL_DestroyTexture(view);
    }
    // Assigned at once, so after a failure the member is null and does not point at the destroyed
    // texture.
    view = SDL_CreateTexture(renderer, kReadFormat, SDL_TEXTUREACCESS_TARGET, layout.viewWidth(),
                             layout.viewHeight());
    if (!view) {
        return false;
    }
    // Nearest scaling keeps the enlarged pixels hard-edged.
    SDL_SetTextureScaleMode(view, SDL_ScaleModeNearest);
    // The view replaces what lies under it, so alpha left in its pixels cannot let the black clear
    // show through.
    SDL_SetTextureBlendMode(view, SDL_BLENDMODE_NONE);
    return true;
}

// The world into its view, the view scaled up into the window, the wire over it.
void RenderDevice::Impl::drawView() {
    SDL_SetRenderTarget(renderer, view);
    setDrawColour(renderer, clear);
    SDL_RenderClear(renderer);
    // Passes keep the order of the drawWorld calls: a later pass covers an earlier one whatever
    // their sorting orders.
    for (const WorldPass& pass : world) {
        for (const WorldDraw& draw : pass.sprites) {
            drawSprite(pass.camera, draw);
        }
    }
    SDL_SetRenderTarget(renderer, nullptr);
    // The bars beside the view.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer);
    // A whole multiple of the view's size: at scale 3 each view pixel fills a 3 by 3 block.
    const SDL_Rect shown{layout.offsetX(), layout.offsetY(), layout.viewWidth() * layout.scale(),
                         layout.viewHeight() * layout.scale()};
    SDL_RenderCopy(renderer, view, nullptr, &shown);
    // Clipped to the world's view, so the wire never runs over the bars beside it.
    SDL_RenderSetClipRect(renderer, &shown);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (const WireLine& line : wire) {
        setDrawColour(renderer, line.colour);
        SDL_RenderDrawLineF(renderer, line.from.x, line.from.y, line.to.x, line.to.y);
        ++drawCalls;
    }
    // The clip is lifted because canvas draws may also reach over the bars.
    SDL_RenderSetClipRect(renderer, nullptr);
}

// Draws one sprite into the view, in view pixels. Transparent, empty and out-of-view sprites
// return before any SDL drawing call and are not counted.
void RenderDevice::Impl::drawSprite(const Camera2D& camera, const WorldDraw& draw) {
    const Sprite& sprite = draw.sprite;
    if (invisible(draw.color)) {
        return;
    }
    // A sprite without a texture draws nothing here, whereas a canvas draw without one becomes a
    // plain fill.
    SDL_Texture* texture =
        sprite.valid() ? textures->texture(sprite.texture, draw.material) : nullptr;
    if (!texture) {
        return;
    }
    const float ppu = layout.pixelsPerUnit(camera);
    const Vec2 worldSize = sprite.worldSize();
    // The sign of the scale only mirrors, so the size uses its absolute value.
    const float width = ViewScaler::snapToPixel(std::abs(draw.scale.x) * worldSize.x * ppu);
    const float height = ViewScaler::snapToPixel(std::abs(draw.scale.y) * worldSize.y * ppu);
    if (width <= 0.0f || height <= 0.0f) {
        return;
    }
    // A flip and a negative scale cancel out: flipX with scale.x = -1 is drawn unmirrored.
    const bool mirrorX = draw.flipX != (draw.scale.x < 0.0f);
    const bool mirrorY = draw.flipY != (draw.scale.y < 0.0f);
    // A mirrored sprite turns around its pivot, so the pivot moves to the rect's other side.
    const float pivotX = mirrorX ? 1.0f - sprite.pivot.x : sprite.pivot.x;
    const float pivotY = mirrorY ? 1.0f - sprite.pivot.y : sprite.pivot.y;
    // The sprite's pivot counts up from its bottom edge, SDL's counts down from the top. A 32 by
    // 16 target with pivot (0.25, 0), mirrored in x, turns around (0.75 * 32, 1 * 16) = (24, 16).
    const SDL_FPoint pivot{pivotX * width, (1.0f - pivotY) * height};
    const Vec2 anchor = layout.worldToView(camera, draw.position);
    // Size and corner are snapped separately, so rounding never makes a sprite's size change as it
    // moves.
    const SDL_FRect target{ViewScaler::snapToPixel(anchor.x - pivot.x),
                           ViewScaler::snapToPixel(anchor.y - pivot.y), width, height};
    const double clockwise = -draw.rotationDegrees;
    // An unturned sprite is tested by its exact rect; a turned one reaches beyond it and needs the
    // larger box.
    const SDL_FRect reached = clockwise == 0.0 ? target : turnedBounds(target, pivot, clockwise);
    if (outside(reached, static_cast<float>(layout.viewWidth()),
                static_cast<float>(layout.viewHeight()))) {
        return;
    }
    const SDL_Rect source{sprite.x, sprite.y, sprite.w, sprite.h};
    const int flip = (mirrorX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE) |
                     (mirrorY ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    Color tint = draw.color;
    // The flash ignores the sprite's tint but keeps its alpha, so a fading sprite still fades
    // while it flashes.
    if (draw.material == Material::FlashWhite) {
        tint = Color::white();
        tint.a = draw.color.a;
    }
    setColourMod(texture, tint);
    // SDL turns clockwise on a y-down screen; the world's angles turn the other way.
    SDL_RenderCopyExF(renderer, texture, &source, &target, clockwise, &pivot,
                      static_cast<SDL_RendererFlip>(flip));
    ++drawCalls;
}

// Converted to window pixels at once with the current layout, so endFrame needs no camera for the
// wire.
void RenderDevice::Impl::addWireLine(const Camera2D& camera, Vec2 from, Vec2 to, Color colour) {
    const Vec2 a = layout.worldToWindow(camera, from);
    const Vec2 b = layout.worldToWindow(camera, to);
    wire.push_back({{a.x, a.y}, {b.x, b.y}, colour});
}

bool RenderDevice::Impl::outsideWindow(const SDL_FRect& rect) const {
    const Vec2 size = layout.windowSize();
    return outside(rect, size.x, size.y);
}

// True for translucent draws too, as long as they show at all; lastOpaqueCover() adds the test for
// opacity, while drawBackdrop() also accepts the translucent layers above it.
bool RenderDevice::Impl::coversWindow(const ScreenDraw& draw) const {
    const SDL_FRect target = windowRect(layout, draw.rect);
    const Vec2 size = layout.windowSize();
    return !invisible(draw.color) && target.x <= 0.0f && target.y <= 0.0f &&
           target.x + target.w >= size.x && target.y + target.h >= size.y;
}

// The last canvas draw that hides the whole window: the world and every canvas draw before it
// cannot show.
std::optional<std::size_t> RenderDevice::Impl::lastOpaqueCover() const {
    // Searched from the back, so the latest cover wins and the most is skipped. The decrement sits
    // in the condition because an unsigned index cannot go below 0.
    for (std::size_t i = ui.size(); i-- > 0;) {
        const auto* draw = std::get_if<ScreenDraw>(&ui[i]);
        // A plain fill is opaque by its alpha alone; a sprite's own pixels must be opaque as well.
        if (draw && colourByte(draw->color.a) == SDL_ALPHA_OPAQUE && coversWindow(*draw) &&
            (!draw->sprite.valid() || textures->opaque(draw->sprite))) {
            return i;
        }
    }
    return std::nullopt;
}

// Draws the window-covering layers from the opaque cover on, through the cache when they hold a
// picture, and says where the rest of the canvas draws begin.
std::size_t RenderDevice::Impl::drawBackdrop(std::size_t from) {
    std::vector<ScreenDraw> layers;
    // The run ends at the first text or the first box that leaves part of the window free. With a
    // sky, a veil, a button and another veil, only the first two are layers. The draw at `from`
    // always qualifies, so the run is never empty.
    for (std::size_t i = from; i < ui.size(); ++i) {
        const auto* draw = std::get_if<ScreenDraw>(&ui[i]);
        if (!draw || !coversWindow(*draw)) {
            break;
        }
        layers.push_back(*draw);
    }
    // Plain fills alone skip the cache: returning `from` makes endFrame draw them one by one.
    if (std::none_of(layers.begin(), layers.end(),
                     [](const ScreenDraw& layer) { return layer.sprite.valid(); })) {
        return from;
    }
    // Counted now, because the layers may be moved away below.
    const std::size_t after = from + layers.size();
    const Vec2 size = layout.windowSize();
    const auto width = static_cast<int>(size.x);
    const auto height = static_cast<int>(size.y);
    // The cached picture is used again only for the same layers at the same window size.
    if (!backdrop->holds(layers, width, height)) {
        SDL_Texture* into = backdrop->prepare(width, height, windowFormat());
        // Without a texture to compose into, endFrame draws the layers directly.
        if (!into) {
            return from;
        }
        // Composing is not the frame's drawing: the frame issues the one copy.
        const int issued = drawCalls;
        SDL_SetRenderTarget(renderer, into);
        // The texture has the window's size, so drawUi's window coordinates fit it unchanged.
        for (const ScreenDraw& layer : layers) {
            drawUi(layer);
        }
        // Back to the window before the copy, which would otherwise go into the cached texture
        // itself.
        SDL_SetRenderTarget(renderer, nullptr);
        drawCalls = issued;
        // Remembered only after composing, so the record describes what the texture holds.
        backdrop->remember(std::move(layers));
    }
    SDL_RenderCopy(renderer, backdrop->texture(), nullptr, nullptr);
    ++drawCalls;
    return after;
}

// The pixel format for the backdrop: the offscreen surface's, else the window's, else kReadFormat
// when SDL does not know it.
Uint32 RenderDevice::Impl::windowFormat() const {
    if (surface) {
        return surface->format->format;
    }
    const Uint32 format =
        window ? SDL_GetWindowPixelFormat(window) : static_cast<Uint32>(SDL_PIXELFORMAT_UNKNOWN);
    return format != SDL_PIXELFORMAT_UNKNOWN ? format : kReadFormat;
}

// Draws a canvas box: a tinted sprite stretched over it or, without a sprite, a fill. It draws
// into the current target, which is the window or the backdrop being composed.
void RenderDevice::Impl::drawUi(const ScreenDraw& draw) {
    const SDL_FRect target = windowRect(layout, draw.rect);
    if (invisible(draw.color) || outsideWindow(target)) {
        return;
    }
    if (!draw.sprite.valid()) {
        // The renderer keeps its blend mode between calls, so a translucent fill sets it here and
        // does not rely on an earlier draw.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        setDrawColour(renderer, draw.color);
        SDL_RenderFillRectF(renderer, &target);
        ++drawCalls;
        return;
    }
    SDL_Texture* texture = textures->texture(draw.sprite.texture, Material::Normal);
    if (!texture) {
        return;
    }
    const SDL_Rect source{draw.sprite.x, draw.sprite.y, draw.sprite.w, draw.sprite.h};
    setColourMod(texture, draw.color);
    SDL_RenderCopyF(renderer, texture, &source, &target);
    ++drawCalls;
}

void RenderDevice::Impl::drawUi(const TextDraw& draw) {
    if (invisible(draw.color)) {
        return;
    }
    const SDL_FRect box = windowRect(layout, draw.rect);
    // Points become window pixels first, then a size the font renders crisply: 20 points at a
    // canvas scale of 1.5 ask for 30.
    int pixelSize = FontTextCache::crispPixelSize(
        static_cast<int>(std::lround(draw.pointSize * layout.canvasScale())));
    const int wrapWidth = static_cast<int>(std::lround(box.w));
    FontTextCache::Rendered text =
        texts->render(draw.text, pixelSize, draw.color, wrapWidth, draw.align);
    // Steps down by one font grid at a time and renders again until the text is no taller than its
    // box. It stops at the grid size, so text that is still too tall is drawn overflowing. The
    // wrap width stays the same, so smaller letters can also need fewer lines.
    while (draw.shrinkToFit && text.texture && static_cast<float>(text.height) > box.h &&
           pixelSize > FontTextCache::kFontGrid) {
        pixelSize -= FontTextCache::kFontGrid;
        text = texts->render(draw.text, pixelSize, draw.color, wrapWidth, draw.align);
    }
    if (!text.texture) {
        return;
    }
    const auto width = static_cast<float>(text.width);
    const auto height = static_cast<float>(text.height);
    // The rendered text can be narrower than its box: 120 pixels in a box of 200 start 40 in when
    // centred and 80 in when right-aligned.
    float left = box.x;
    if (draw.align == TextDraw::Align::Center) {
        left += (box.w - width) / 2.0f;
    } else if (draw.align == TextDraw::Align::Right) {
        left += box.w - width;
    }
    // Whole window pixels keep the glyphs as sharp as they were rendered.
    const SDL_Rect target{
        static_cast<int>(ViewScaler::snapToPixel(left)),
        static_cast<int>(ViewScaler::snapToPixel(box.y + (box.h - height) / 2.0f)), text.width,
        text.height};
    // Wrapped lines may run above and below the box: only where they land counts.
    if (outsideWindow(
            {static_cast<float>(target.x), static_cast<float>(target.y), width, height})) {
        return;
    }
    // Only the alpha is set here, as the colour already went into render().
    SDL_SetTextureAlphaMod(text.texture, colourByte(draw.color.a));
    SDL_RenderCopy(renderer, text.texture, nullptr, &target);
    ++drawCalls;
}

RenderDevice::RenderDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defaulted here, where Impl is complete, because unique_ptr must see its destructor to delete it.
RenderDevice::~RenderDevice() = default;

const std::string& RenderDevice::lastError() {
    return errorText();
}

// Each step stores its handle in `impl` straight away, so an early return releases what was made
// so far.
std::unique_ptr<RenderDevice> RenderDevice::createWindow(const std::string& title, int width,
                                                         int height, bool fullscreen) {
    auto impl = std::make_unique<Impl>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return fail("no video");
    }
    impl->videoStarted = true;
    const Uint32 windowFlags =
        SDL_WINDOW_RESIZABLE | (fullscreen ? kFullscreenFlag : kWindowedFlag);
    impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    width, height, windowFlags);
    if (!impl->window) {
        return fail("cannot open a window");
    }
    impl->fullscreen = fullscreen;
    // Comes before SDL_CreateRenderer, since that call settles the driver.
    preferSoftwareDrawingWithoutGraphicsCard();
    // Drivers without vsync still draw; the game's own frame pacing covers them.
    impl->renderer = SDL_CreateRenderer(impl->window, kFirstRenderDriver,
                                        SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!impl->renderer) {
        // The second try gives up vsync but still asks for target textures, which the view and the
        // backdrop need.
        impl->renderer =
            SDL_CreateRenderer(impl->window, kFirstRenderDriver, SDL_RENDERER_TARGETTEXTURE);
    }
    if (!impl->renderer) {
        return fail("cannot draw into the window");
    }
    return finishSetup(std::move(impl));
}

// Draws in software into a surface, without a window or the video subsystem. On such a device
// refreshRate() is 0 and setFullscreen() does nothing.
std::unique_ptr<RenderDevice> RenderDevice::createOffscreen(int width, int height) {
    if (width > kLargestSide || height > kLargestSide) {
        // Written directly and not through fail(), because SDL has reported no error at this
        // point.
        errorText() = "cannot make an offscreen frame larger than " + std::to_string(kLargestSide) +
                      " pixels a side";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->surface = SDL_CreateRGBSurfaceWithFormat(
        0, width, height, SDL_BITSPERPIXEL(kOffscreenFormat), kOffscreenFormat);
    if (!impl->surface) {
        return fail("cannot make an offscreen frame");
    }
    impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
    if (!impl->renderer) {
        return fail("cannot draw offscreen");
    }
    return finishSetup(std::move(impl));
}

// The common end of both factories; it needs the renderer, which the caches and the view are made
// with.
std::unique_ptr<RenderDevice> RenderDevice::finishSetup(std::unique_ptr<Impl> impl) {
    impl->textures = std::make_unique<TextureStore>(impl->renderer);
    impl->texts = std::make_unique<FontTextCache>(impl->renderer);
    impl->backdrop = std::make_unique<BackdropCache>(impl->renderer);
    if (!impl->relayout()) {
        return fail("cannot make the world view");
    }
    return std::unique_ptr<RenderDevice>(new RenderDevice(std::move(impl)));
}

TextureId RenderDevice::loadTexture(const std::string& assetRelativePath) {
    return impl_->textures->load(assetRelativePath);
}

TextureId RenderDevice::createTexture(int width, int height,
                                      const std::vector<std::uint32_t>& rgba) {
    return impl_->textures->create(width, height, rgba);
}

Vec2 RenderDevice::textureSize(TextureId texture) const {
    return impl_->textures->size(texture);
}

// Refreshes the layout before anything is queued, so conversions made during the frame fit the
// current window. Draws still queued from an unfinished frame are dropped.
void RenderDevice::beginFrame(Color clear) {
    impl_->relayout();
    impl_->clear = clear;
    impl_->world.clear();
    impl_->wire.clear();
    impl_->ui.clear();
    impl_->drawCalls = 0;
}

// Sorts the caller's vector in place and keeps a copy until endFrame. The sort is stable: sprites
// with orders 2, 0, 2 come out as 0, 2, 2 with the two 2s in their given order, so equal sprites
// do not flicker over each other.
void RenderDevice::drawWorld(const Camera2D& camera, std::vector<WorldDraw>& sprites) {
    std::stable_sort(sprites.begin(), sprites.end(), [](const WorldDraw& a, const WorldDraw& b) {
        return a.sortingOrder < b.sortingOrder;
    });
    impl_->world.push_back({camera, sprites});
}

void RenderDevice::drawWire(const Camera2D& camera, const DebugShapes& shapes) {
    for (const DebugShapes::Segment& s : shapes.segments) {
        impl_->addWireLine(camera, s.from, s.to, s.colour);
    }
    constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
    for (const DebugShapes::Circle& c : shapes.circles) {
        // The circle starts at its rightmost point and advances 7.5 degrees a side; the 48th side
        // ends back at the start.
        Vec2 last = c.centre + Vec2{c.radius, 0.0f};
        for (int side = 1; side <= kWireCircleSides; ++side) {
            const float angle = kTurn * static_cast<float>(side) / kWireCircleSides;
            const Vec2 next = c.centre + Vec2{std::cos(angle), std::sin(angle)} * c.radius;
            impl_->addWireLine(camera, last, next, c.colour);
            last = next;
        }
    }
}

void RenderDevice::drawScreen(const ScreenDraw& draw) {
    impl_->ui.emplace_back(draw);
}

void RenderDevice::drawText(const TextDraw& draw) {
    impl_->ui.emplace_back(draw);
}

// Issues everything queued and presents it. The lists are empty afterwards, but drawCalls keeps
// this frame's count until the next beginFrame.
void RenderDevice::endFrame() {
    SDL_Renderer* renderer = impl_->renderer;
    SDL_SetRenderTarget(renderer, nullptr);
    // Under a canvas layer that hides the whole window, neither the world nor the bars can show.
    const std::optional<std::size_t> cover = impl_->lastOpaqueCover();
    if (!cover) {
        impl_->drawView();
    }
    impl_->world.clear();
    impl_->wire.clear();
    // The backdrop answers with the first draw it did not handle; without a cover all canvas draws
    // follow the world.
    const std::size_t first = cover ? impl_->drawBackdrop(*cover) : 0;
    for (std::size_t i = first; i < impl_->ui.size(); ++i) {
        std::visit([this](const auto& each) { impl_->drawUi(each); }, impl_->ui[i]);
    }
    impl_->ui.clear();
    SDL_RenderPresent(renderer);
}

int RenderDevice::drawCalls() const {
    return impl_->drawCalls;
}

// Gives 0 when there is no window or the display cannot be asked; SDL also reports 0 for a rate it
// does not know.
int RenderDevice::refreshRate() const {
    SDL_DisplayMode mode{};
    if (!impl_->window ||
        SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(impl_->window), &mode) != 0) {
        return 0;
    }
    return mode.refresh_rate;
}

Vec2 RenderDevice::windowSize() const {
    return impl_->layout.windowSize();
}

Vec2 RenderDevice::canvasSize() const {
    return impl_->layout.canvasSize();
}

Vec2 RenderDevice::windowToWorld(const Camera2D& camera, Vec2 windowPixel) const {
    return impl_->layout.windowToWorld(camera, windowPixel);
}

Vec2 RenderDevice::worldToWindow(const Camera2D& camera, Vec2 world) const {
    return impl_->layout.worldToWindow(camera, world);
}

Vec2 RenderDevice::windowToCanvas(Vec2 windowPixel) const {
    return impl_->layout.windowToCanvas(windowPixel);
}

Vec2 RenderDevice::canvasToWindow(Vec2 canvasPoint) const {
    return impl_->layout.canvasToWindow(canvasPoint);
}

float RenderDevice::worldHalfWidth(const Camera2D& camera) const {
    return impl_->layout.worldHalfWidth(camera);
}

void RenderDevice::setFullscreen(bool fullscreen) {
    if (!impl_->window) {
        return;
    }
    // The flag follows only a switch that SDL accepted, so fullscreen() does not report a refused
    // one.
    if (SDL_SetWindowFullscreen(impl_->window, fullscreen ? kFullscreenFlag : kWindowedFlag) == 0) {
        impl_->fullscreen = fullscreen;
    }
    impl_->relayout();
}

bool RenderDevice::fullscreen() const {
    return impl_->fullscreen;
}

// Lets conversions made before the next beginFrame use the new size already.
void RenderDevice::handleResize() {
    impl_->relayout();
}

// Copies the output row by row without padding, one value per pixel, red in the highest byte. The
// result is empty when SDL cannot read it.
std::vector<std::uint32_t> RenderDevice::readPixels() const {
    SDL_Renderer* renderer = impl_->renderer;
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) *
                                      static_cast<std::size_t>(height));
    // The target is remembered and put back, so a read in the middle of other drawing does not
    // redirect it.
    SDL_Texture* drawingInto = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, nullptr);
    if (SDL_RenderReadPixels(renderer, nullptr, kReadFormat, pixels.data(),
                             width * static_cast<int>(SDL_BYTESPERPIXEL(kReadFormat))) != 0) {
        pixels.clear();
    }
    SDL_SetRenderTarget(renderer, drawingInto);
    return pixels;
}

} // namespace sky
