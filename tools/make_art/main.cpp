// make_art: builds the game's sprite sheets from the text sources in assets/art.
//   make_art SOURCE_FOLDER OUTPUT_FOLDER [--preview FOLDER [--scale N]]
// Each SOURCE_FOLDER/NAME.sheet becomes OUTPUT_FOLDER/NAME.png and NAME.json; a preview writes
// enlarged copies for looking at. A fault in a source stops it with "file:line: what".

#include "tools/make_art/art_error.hpp"
#include "tools/make_art/sheet_packer.hpp"
#include "tools/make_art/sheet_reader.hpp"
#include "tools/make_art/sheet_writer.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kDefaultPreviewScale = 4;

int usage() {
    std::fprintf(stderr,
                 "usage: make_art SOURCE_FOLDER OUTPUT_FOLDER [--preview FOLDER [--scale N]]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2) {
        return usage();
    }
    const fs::path sources = args[0];
    const fs::path output = args[1];
    fs::path preview;
    int scale = kDefaultPreviewScale;
    // Options come as a flag and its value, so a flag at the end without one is a usage error.
    for (std::size_t i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) {
            return usage();
        }
        if (args[i] == "--preview") {
            preview = args[i + 1];
        } else if (args[i] == "--scale") {
            // atoi gives 0 for text that does not start with a number, and that becomes 1 here.
            scale = std::max(1, std::atoi(args[i + 1].c_str()));
        } else {
            return usage();
        }
    }
    try {
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(sources)) {
            if (entry.path().extension() == ".sheet") {
                files.push_back(entry.path());
            }
        }
        // A directory is listed in no fixed order. Sorting keeps the order of the work, and so
        // which fault is met first, the same on each run.
        std::sort(files.begin(), files.end());
        if (files.empty()) {
            throw sky::ArtError(sources.string() + ": no .sheet sources here");
        }
        // Folders are made only once there is at least one source to build.
        fs::create_directories(output);
        if (!preview.empty()) {
            fs::create_directories(preview);
        }
        // The writer needs the folder's own name, but a path such as art/sprites/ ends in an empty
        // part. Dropping that part leaves "sprites". Making the path absolute first lets "." give
        // the current folder's name.
        fs::path outputPath = fs::absolute(output).lexically_normal();
        if (!outputPath.has_filename()) {
            outputPath = outputPath.parent_path();
        }
        const std::string imageFolder = outputPath.filename().string();
        std::size_t frames = 0;
        // Each sheet is written before the next is read, so a fault in a later one leaves the
        // earlier sheets' output in place.
        for (const fs::path& file : files) {
            const sky::Sheet sheet = sky::SheetReader::read(file);
            const sky::SheetPacker packing(sheet);
            const sky::SheetWriter writer(sheet, packing);
            writer.write(output, imageFolder);
            if (!preview.empty()) {
                writer.writePreview(preview / (sheet.name + ".png"), scale);
            }
            frames += sheet.frames.size();
        }
        std::printf("make_art: %zu sheets, %zu frames into %s\n", files.size(), frames,
                    output.string().c_str());
    } catch (const std::exception& error) {
        // A fault ends with status 1, which callers can tell from the 2 of a usage error.
        std::fprintf(stderr, "make_art: %s\n", error.what());
        return 1;
    }
    return 0;
}
