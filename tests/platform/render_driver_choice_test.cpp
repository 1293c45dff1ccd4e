#include "platform/render_driver_choice.hpp"
#include "support/run_command.hpp"

#include <SDL.h>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Without a graphics card the window draws through SDL's software renderer instead of OpenGL
// rasterised in software, unless the environment names a renderer.

namespace sky {
namespace {

using test::TempFolder;

struct DeviceCase {
    // Becomes part of the test's name, so it uses letters alone and differs in each case.
    const char* name;
    std::vector<std::string> files; // under the device folder
    bool card;
};

const DeviceCase kDeviceCases[] = {
    {"NoDevicesAtAll", {}, false},
    {"AnEmptyDriFolder", {"dri/"}, false},
    {"ARenderNode", {"dri/renderD128"}, true},
    {"ACardNodeOnly", {"dri/card0"}, true},
    {"NvidiasOwnDevice", {"nvidiactl"}, true},
    {"OtherDevicesOnly", {"null", "input/event0"}, false},
};

// A trailing slash makes a folder, anything else an empty file along with its parent folders.
// Plain files are enough to count as device nodes here.
void make(const std::filesystem::path& root, const std::string& file) {
    const std::filesystem::path path = root / file;
    if (file.ends_with('/')) {
        std::filesystem::create_directories(path);
        return;
    }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream{path};
}

class GraphicsCardTest : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(GraphicsCardTest, IsFoundByItsDeviceNode) {
    TempFolder devices;
    for (const std::string& file : GetParam().files) {
        make(devices.path(), file);
    }
    EXPECT_EQ(graphicsCardPresent(devices.path()), GetParam().card);
}

INSTANTIATE_TEST_SUITE_P(Cases, GraphicsCardTest, ::testing::ValuesIn(kDeviceCases),
                         [](const auto& each) { return std::string(each.param.name); });

std::string hint(const char* name) {
    // A hint that is not set comes back null, which a string must not be built from.
    const char* value = SDL_GetHint(name);
    return value ? value : "";
}

// The hints are SDL's, for the whole process: each case leaves them as it found them.
class RendererHintTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Resetting a hint returns it to its environment variable's value, so the variable goes
        // first.
        unsetenv("SDL_RENDER_DRIVER");
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    }
    // Empty, which means no card, until a test puts a node into it.
    TempFolder devices;
};

TEST_F(RendererHintTest, WithoutACardTheSoftwareRendererDrawsIntoTheWindowsOwnFramebuffer) {
    preferSoftwareDrawingWithoutGraphicsCard(devices.path());
    EXPECT_EQ(hint(SDL_HINT_RENDER_DRIVER), "software");
    // The value 0 keeps SDL from backing the window's framebuffer with an accelerated renderer.
    EXPECT_EQ(hint(SDL_HINT_FRAMEBUFFER_ACCELERATION), "0");
}

TEST_F(RendererHintTest, WithACardSdlChoosesAsBefore) {
    make(devices.path(), "dri/renderD128");
    preferSoftwareDrawingWithoutGraphicsCard(devices.path());
    EXPECT_EQ(hint(SDL_HINT_RENDER_DRIVER), "");
    EXPECT_EQ(hint(SDL_HINT_FRAMEBUFFER_ACCELERATION), "");
}

TEST_F(RendererHintTest, ARendererNamedInTheEnvironmentWins) {
    setenv("SDL_RENDER_DRIVER", "opengl", 1);
    preferSoftwareDrawingWithoutGraphicsCard(devices.path());
    // The folder is empty, so without the variable this would be the software renderer.
    EXPECT_EQ(hint(SDL_HINT_RENDER_DRIVER), "opengl");
}

} // namespace
} // namespace sky
