/*
 * Draws small worlds into an offscreen device and reads single pixels back to see what landed
 * where. The fixture supplies the device, a world with a black main camera and the drawer; each
 * test adds its objects, calls draw once and compares pixels. No world frame runs in between, so
 * what is drawn is the state the test has just set up. Places given in world units are turned into
 * window pixels by the world's own view scaler.
 */
#include "platform/camera.hpp"
#include "platform/canvas.hpp"
#include "platform/image.hpp"
#include "platform/particle_system.hpp"
#include "platform/rect_transform.hpp"
#include "platform/render_device.hpp"
#include "platform/scene_drawer.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"

#include <gtest/gtest.h>

namespace sky {
namespace {

// Red is in the top byte and alpha in the lowest, so both colours are fully opaque.
constexpr std::uint32_t kRed = 0xFF0000FFu;
constexpr std::uint32_t kBlue = 0x0000FFFFu;

// A scene drawn headless into a 1280x720 software window; the view scaler decides the pixels.
class SceneDrawerTest : public ::testing::Test {
protected:
    std::unique_ptr<RenderDevice> device = RenderDevice::createOffscreen(1280, 720);
    World world;
    // Stays below device, since members are built in the order they are declared and this one is
    // built from it.
    SceneDrawer drawer{*device};

    void SetUp() override {
        ASSERT_NE(device, nullptr);
        GameObject& cam = world.createObject("Main Camera");
        cam.setTag(Camera::kMainTag);
        cam.addComponent<Camera>().backgroundColor = Color::black();
    }
    Sprite square(std::uint32_t colour) {
        Sprite s;
        s.texture = device->createTexture(2, 2, std::vector<std::uint32_t>(4, colour));
        s.w = 2;
        s.h = 2;
        return s;
    }
    // The row length here has to match the width the device was created with, or the index lands
    // on another pixel.
    std::uint32_t pixel(int x, int y) const {
        return device->readPixels()[static_cast<std::size_t>(y) * 1280 + x];
    }
};

TEST_F(SceneDrawerTest, ASpriteLandsWhereTheCameraSeesIt) {
    GameObject& box = world.createObject("box");
    box.transform().setPosition({1.0f, 0.0f});
    box.addComponent<SpriteRenderer>().sprite = square(kRed);
    drawer.draw(world);
    const ViewScaler& view = world.viewport();
    const Vec2 centre = view.worldToWindow(Camera::main(world)->view(), {1.0f, 0.0f});
    EXPECT_EQ(pixel(static_cast<int>(centre.x), static_cast<int>(centre.y)), kRed);
    // The mask drops alpha, so only the colour has to be black.
    EXPECT_EQ(pixel(static_cast<int>(centre.x) + 3 * view.scale(), static_cast<int>(centre.y)) &
                  0xFFFFFF00u,
              0u)
        << "nothing beyond the sprite's two view pixels";
}

TEST_F(SceneDrawerTest, HiddenSpritesAreNotDrawnAndUiGoesOnTop) {
    GameObject& hidden = world.createObject("hidden");
    hidden.addComponent<SpriteRenderer>().sprite = square(kRed);
    hidden.getComponent<SpriteRenderer>()->setEnabled(false);
    GameObject& canvas = world.createObject("HUD");
    canvas.addComponent<Canvas>();
    GameObject& panel = canvas.createChild("panel");
    RectTransform::place(panel.addComponent<RectTransform>(), {0.5f, 0.5f}, {}, {40.0f, 40.0f});
    panel.addComponent<Image>().color = {0.0f, 0.0f, 1.0f, 1.0f};
    drawer.draw(world);
    EXPECT_EQ(pixel(640, 360), kBlue);
    // The panel is 40 wide around x = 640 and so ends at 660; x = 670 is 10 pixels past its edge.
    EXPECT_EQ(pixel(640 + 30, 360) & 0xFFFFFF00u, 0u);
}

TEST_F(SceneDrawerTest, ParticlesWithoutASpriteAreColouredSquares) {
    GameObject& burst = world.createObject("hit");
    ParticleSystem& p = burst.addComponent<ParticleSystem>();
    p.burstCount = 1;
    // Equal minimum and maximum, no gravity and matching start and end values leave nothing to
    // chance or age: the one particle sits at the origin in plain blue.
    p.startSpeedMin = p.startSpeedMax = 0.0f;
    p.gravity = {0.0f, 0.0f};
    p.startColor = p.endColor = {0.0f, 0.0f, 1.0f, 1.0f};
    p.startSize = p.endSize = 1.0f;
    p.Play();
    drawer.draw(world);
    const Vec2 centre = world.viewport().worldToWindow(Camera::main(world)->view(), {0.0f, 0.0f});
    EXPECT_EQ(pixel(static_cast<int>(centre.x), static_cast<int>(centre.y)), kBlue);
}

} // namespace
} // namespace sky
