// make_art's reader of sheet sources, given any bytes as a .sheet beside the shipped palettes and
// maps: it reads the sheet or refuses it with an ArtError naming the file and the line.
#include "fuzz_files.hpp"
#include "tools/make_art/art_error.hpp"
#include "tools/make_art/sheet_reader.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace {

const std::filesystem::path& folder() {
    static const std::filesystem::path art = sky::fuzz::scratchFolder() / "art";
    return art;
}

} // namespace

// The palettes and maps a sheet may name, copied by the build beside the target.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::filesystem::create_directories(folder());
    for (const auto& entry :
         std::filesystem::directory_iterator(sky::fuzz::besideTarget("art_source_includes"))) {
        std::filesystem::copy_file(entry.path(), folder() / entry.path().filename());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path sheet = folder() / "fuzz.sheet";
    sky::fuzz::writeFile(sheet, data, size);
    try {
        sky::SheetReader::read(sheet);
    } catch (const sky::ArtError&) {
    }
    return 0;
}
