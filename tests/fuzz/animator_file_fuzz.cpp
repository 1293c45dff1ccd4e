// The readers of animation data, given any bytes as an animator file and as a sprite sheet:
// each reads the file or refuses it with a std::runtime_error naming the file and the field.
#include "fuzz_files.hpp"
#include "platform/animator_controller.hpp"
#include "platform/sprite_library.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace {

using nlohmann::json;

constexpr const char* kAnimator = "animators/fuzz.json";
constexpr const char* kSheet = "sprites/fuzz";
constexpr int kFramesPerPrefix = 3;
const json kFrameRect = {0, 0, 16, 16};

// A missing key and a value of another type both give an empty string, so callers need no type
// checks of their own.
std::string textOf(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

// A sheet holding every frame the animator names, so that loading it gets past the lookups to
// the checks of its own.
void addNamedFrames(const std::string& text, sky::SpriteLibrary& sprites) {
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // object, so the function returns without adding a sheet.
    const json animator = json::parse(text, nullptr, false);
    if (!animator.is_object() || !animator.contains("states") || !animator["states"].is_array()) {
        return;
    }
    const std::string top = textOf(animator, "sheet");
    std::map<std::string, json> sheets;
    for (const json& state : animator["states"]) {
        if (!state.is_object()) {
            continue;
        }
        const std::string own = textOf(state, "sheet");
        // A state's own sheet name wins over the top-level one. States that share a sheet add to
        // one entry, which is why sheets are registered only after the loop.
        json& frames = sheets[own.empty() ? top : own];
        const std::string prefix = textOf(state, "prefix");
        for (int i = 0; i < kFramesPerPrefix; ++i) {
            // A prefix of "run" yields run0, run1 and run2; a name met twice just overwrites the
            // same rectangle.
            frames[prefix + std::to_string(i)] = kFrameRect;
        }
        if (const auto list = state.find("frames"); list != state.end() && list->is_array()) {
            for (const json& frame : *list) {
                if (frame.is_string()) {
                    frames[frame.get<std::string>()] = kFrameRect;
                }
            }
        }
    }
    for (const auto& [sheet, frames] : sheets) {
        sprites.addSheet(sheet, {{"image", "fuzz.png"}, {"frames", frames}});
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path assets = sky::fuzz::scratchFolder() / "assets";
    std::filesystem::create_directories(assets / "animators");
    std::filesystem::create_directories(assets / "sprites");
    // libFuzzer calls this once before the first input, so the variable is set before any
    // SpriteLibrary exists; the 1 replaces a value already in the environment.
    setenv("SKYVALE_ASSETS", assets.c_str(), 1);
    return 0;
}

// The same bytes go to both files, and each reader has its own try block, so a refused sheet still
// lets the animator be tried. Only std::runtime_error counts as a refusal: anything else,
// including nlohmann's own exceptions, escapes and ends the run as a failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path assets = sky::fuzz::scratchFolder() / "assets";
    sky::fuzz::writeFile(assets / kAnimator, data, size);
    sky::fuzz::writeFile(assets / (std::string(kSheet) + ".json"), data, size);
    try {
        sky::SpriteLibrary sheets(nullptr);
        if (sheets.hasSheet(kSheet)) {
            sheets.frames(kSheet, "");
        }
    } catch (const std::runtime_error&) {
    }
    try {
        sky::SpriteLibrary sprites(nullptr);
        // Passing the size keeps zero bytes inside the input.
        addNamedFrames(std::string(reinterpret_cast<const char*>(data), size), sprites);
        sky::AnimatorController::load(kAnimator, sprites);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
