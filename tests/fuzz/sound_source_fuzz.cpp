// make_sounds' reader of sound sources, given any bytes as the one source file of a folder: it
// reads its patches, cues and songs or refuses them with a SourceError naming the file and line.
#include "fuzz_files.hpp"
#include "tools/make_sounds/sound_library.hpp"
#include "tools/make_sounds/source_error.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = sky::fuzz::scratchFolder() / "sounds";
    std::filesystem::create_directories(folder);
    sky::fuzz::writeFile(folder / "fuzz.txt", data, size);
    try {
        sky::SoundLibrary::load(folder.string());
    } catch (const sky::SourceError&) {
    }
    return 0;
}
