// compact_json SOURCES OUTPUT: the data files under SOURCES as the game ships them, under OUTPUT.
// Every JSON file (.json, and Tiled's maps, .tmj) is written without its indentation, and each
// tile layer of a map in Tiled's compact form: base64 of its cells, compressed with zlib. Nothing
// else changes: the keys keep their order and every value is the same, so the game reads the
// same level from either. A file that is not JSON, or a layer that is not plain CSV cells, goes
// across as it is, so the game refuses it with the same words as the source.
#include "scenes/tile_layer_data.hpp"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr int kUsageError = 2;
constexpr sky::TileCompression kShippedCompression = sky::TileCompression::Zlib;

bool isJsonFile(const fs::path& file) {
    return file.extension() == ".json" || file.extension() == ".tmj";
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error(file.string() + ": cannot be read");
    }
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out.flush()) {
        throw std::runtime_error(file.string() + ": cannot be written");
    }
}

// Whether a layer holds CSV cells, each a tile id with its flips; they go into `cells`.
bool csvCells(const Json& layer, std::vector<std::uint32_t>& cells) {
    if (layer.value("encoding", "csv") != "csv" || !layer.value("compression", "").empty() ||
        !layer.contains("data") || !layer["data"].is_array()) {
        return false;
    }
    cells.clear();
    for (const Json& cell : layer["data"]) {
        if (!cell.is_number_unsigned() ||
            cell.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
            return false;
        }
        cells.push_back(cell.get<std::uint32_t>());
    }
    return true;
}

// Tile layers wherever they are, inside groups too.
void compactTileLayers(Json& layers) {
    if (!layers.is_array()) {
        return;
    }
    std::vector<std::uint32_t> cells;
    for (Json& layer : layers) {
        if (!layer.is_object()) {
            continue;
        }
        if (layer.contains("layers")) {
            compactTileLayers(layer["layers"]);
        }
        if (layer.value("type", "") != "tilelayer" || !csvCells(layer, cells)) {
            continue;
        }
        for (const auto& [name, kind] : sky::kTileCompressionNames) {
            if (kind == kShippedCompression) {
                layer["compression"] = name;
            }
        }
        layer["encoding"] = sky::kBase64Encoding;
        layer["data"] = sky::encodeTileData(cells, kShippedCompression);
    }
}

std::string shippedText(const fs::path& file, const std::string& text) {
    if (!isJsonFile(file)) {
        return text;
    }
    try {
        Json document = Json::parse(text);
        if (file.extension() == ".tmj" && document.is_object() && document.contains("layers")) {
            compactTileLayers(document["layers"]);
        }
        return document.dump();
    } catch (const Json::exception&) {
        return text;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: compact_json SOURCES OUTPUT\n");
        return kUsageError;
    }
    const fs::path sources = argv[1];
    const fs::path output = argv[2];
    try {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sources)) {
            if (!entry.is_regular_file()) {
                continue;
            }
            const fs::path relative = fs::relative(entry.path(), sources);
            writeFile(output / relative, shippedText(relative, readFile(entry.path())));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "compact_json: %s\n", e.what());
        return 1;
    }
    return 0;
}
