#include "platform/data_folder.hpp"

#include <SDL.h>
#include <stdexcept>
#include <string>
#include <system_error>

namespace sky {
namespace {

constexpr const char* kOrganization = "Skyvale";
constexpr const char* kApplication = "skyvale";

} // namespace

std::filesystem::path dataFolder(const std::optional<std::filesystem::path>& override) {
    if (override) {
        std::error_code error;
        std::filesystem::create_directories(*override, error);
        if (!std::filesystem::is_directory(*override)) {
            throw std::runtime_error("cannot make the data folder " + override->string() + ": " +
                                     (error ? error.message() : "a file is in the way"));
        }
        return *override;
    }
#ifdef __ANDROID__
    // The app's own internal storage: private to it, kept across updates, gone on uninstall.
    if (const char* internal = SDL_AndroidGetInternalStoragePath()) {
        return internal;
    }
    throw std::runtime_error(std::string("cannot find the data folder: ") + SDL_GetError());
#endif
    char* prefPath = SDL_GetPrefPath(kOrganization, kApplication);
    if (!prefPath) {
        throw std::runtime_error(std::string("cannot make the data folder: ") + SDL_GetError());
    }
    std::filesystem::path folder(prefPath);
    SDL_free(prefPath);
    // SDL ends the folder with a separator; drop it so messages show the folder's own name.
    return folder.has_filename() ? folder : folder.parent_path();
}

} // namespace sky
