/*
 * Looks for signs of a graphics card under a device folder and, on Linux outside Android, hints
 * SDL towards software drawing when it finds none.
 */
#include "platform/render_driver_choice.hpp"

#include <SDL.h>
#include <system_error>

namespace sky {

bool graphicsCardPresent(const std::filesystem::path& devices) {
    // Passing an error_code keeps these lookups from throwing: a folder that cannot be read counts
    // as one without a card.
    std::error_code failed;
    if (std::filesystem::exists(devices / "nvidiactl", failed)) {
        return true;
    }
    const std::filesystem::path dri = devices / "dri";
    if (!std::filesystem::is_directory(dri, failed)) {
        return false;
    }
    // An empty folder's iterator equals the end iterator at once.
    return std::filesystem::directory_iterator(dri, failed) !=
           std::filesystem::directory_iterator();
}

#if defined(__linux__) && !defined(__ANDROID__)
void preferSoftwareDrawingWithoutGraphicsCard(const std::filesystem::path& devices) {
    if (graphicsCardPresent(devices)) {
        return;
    }
    // Normal priority: SDL keeps the environment's value over these.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}
#else
void preferSoftwareDrawingWithoutGraphicsCard(const std::filesystem::path&) {}
#endif

} // namespace sky
