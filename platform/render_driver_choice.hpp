#pragma once

#include <filesystem>

namespace sky {

// Whether the machine has a graphics card the system can draw with: a DRM node under dri/, or
// NVIDIA's own device, below the given device folder.
bool graphicsCardPresent(const std::filesystem::path& devices);

// With no graphics card, SDL's first choice on Linux is OpenGL drawn by Mesa in software
// (llvmpipe): about 90 ms to start, as it loads LLVM and compiles shaders, and more of the CPU
// per frame than SDL's own software renderer drawing into the window's framebuffer. Picks the
// latter there, before the window's renderer is made; a renderer named in the environment
// (SDL_RENDER_DRIVER, SDL_FRAMEBUFFER_ACCELERATION) still wins. Nothing changes elsewhere.
void preferSoftwareDrawingWithoutGraphicsCard(const std::filesystem::path& devices = "/dev");

} // namespace sky
