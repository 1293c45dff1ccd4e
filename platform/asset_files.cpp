#include "platform/asset_files.hpp"

#include <SDL.h>
#include <cstdlib>
#include <filesystem>

namespace sky {
namespace {

std::string findAssetRoot() {
#ifdef __ANDROID__
    // SDL's file layer reads a relative name from the assets packed into the APK.
    return "";
#endif
    if (const char* env = std::getenv("SKYVALE_ASSETS"); env && *env) {
        return std::string(env) + "/";
    }
    if (char* base = SDL_GetBasePath()) {
        const std::string folder(base);
        SDL_free(base);
        // The build's folder, then an install's: its share folder, found from the program's own
        // place so that any prefix works.
        for (const std::string& root :
             {folder + "assets/", folder + SKYVALE_INSTALLED_ASSETS "/"}) {
            if (std::filesystem::is_directory(root)) {
                return root;
            }
        }
    }
    return std::string(SKYVALE_SOURCE_DIR) + "/assets/";
}

} // namespace

std::string assetPath(std::string_view relative) {
    static const std::string root = findAssetRoot();
    return root + std::string(relative);
}

std::vector<unsigned char> readAsset(std::string_view relative) {
    std::vector<unsigned char> bytes;
    SDL_RWops* file = SDL_RWFromFile(assetPath(relative).c_str(), "rb");
    if (!file) {
        return bytes;
    }
    const Sint64 size = SDL_RWsize(file);
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        if (SDL_RWread(file, bytes.data(), 1, bytes.size()) != bytes.size()) {
            bytes.clear();
        }
    }
    SDL_RWclose(file);
    return bytes;
}

} // namespace sky
