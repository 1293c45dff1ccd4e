/*
 * Reads colour lines into a table from key to RGBA and a map from name to key. load takes each
 * line apart and passes it to add, which merge uses too, so both refuse a repeated key or name in
 * the same way. The two containers are filled together, and merge relies on that when it goes from
 * a name to its colour.
 */
#include "tools/make_art/palette.hpp"

#include "tools/make_art/art_error.hpp"
#include "tools/make_art/source_text.hpp"

#include <cctype>

namespace sky {
namespace {

constexpr std::size_t kRgbDigits = 6;
constexpr std::size_t kRgbaDigits = 8;
constexpr std::uint32_t kOpaque = 0xff;
constexpr int kBitsPerChannel = 8;

// isgraph needs a value in the range of unsigned char, hence the cast. It refuses spaces and
// control characters.
bool isKeyChar(char c) {
    return std::isgraph(static_cast<unsigned char>(c)) && c != Palette::kClear && c != '#';
}

// Six digits get full opacity appended, so ff8000 becomes 0xff8000ff; eight are taken as they
// stand. Each digit is checked first because stoul would accept a sign or leading space.
std::uint32_t parseHex(const std::string& digits, const std::string& where) {
    if (digits.size() != kRgbDigits && digits.size() != kRgbaDigits) {
        throw ArtError(where + ": a colour is #rrggbb or #rrggbbaa, got #" + digits);
    }
    for (const char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            throw ArtError(where + ": '" + std::string(1, c) + "' is not a hex digit");
        }
    }
    constexpr int kHex = 16;
    const auto value = static_cast<std::uint32_t>(std::stoul(digits, nullptr, kHex));
    return digits.size() == kRgbDigits ? (value << kBitsPerChannel) | kOpaque : value;
}

} // namespace

Palette Palette::load(const std::filesystem::path& file) {
    const SourceText text = SourceText::read(file);
    Palette palette;
    for (std::size_t i = 0; i < text.lines().size(); ++i) {
        const std::string where = text.where(static_cast<int>(i + 1));
        const std::string& line = text.lines()[i];
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        // Both searches start after the key, so ':' can itself be a key. The test for a space
        // right after it refuses keys of two characters.
        const std::size_t colon = line.find(':', first + 1);
        const std::size_t hash = line.find('#', first + 1);
        if (colon == std::string::npos || hash == std::string::npos || hash < colon ||
            first + 1 >= line.size() || line[first + 1] != ' ') {
            throw ArtError(where + ": expected \"K name: #rrggbb\"");
        }
        const char key = line[first];
        if (!isKeyChar(key)) {
            throw ArtError(where + ": '" + std::string(1, key) +
                           "' cannot be a key ('.' is transparent, '#' starts comments)");
        }
        const std::size_t nameStart = line.find_first_not_of(' ', first + 1);
        std::string name = line.substr(nameStart, colon - nameStart);
        while (!name.empty() && name.back() == ' ') {
            name.pop_back();
        }
        if (name.empty() || name.find(' ') != std::string::npos) {
            throw ArtError(where + ": a colour's name is one word");
        }
        // Trailing white space goes, a carriage return included, so that it does not count as
        // digits.
        std::string digits = line.substr(hash + 1);
        while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.back()))) {
            digits.pop_back();
        }
        palette.add(key, std::move(name), parseHex(digits, where), where);
    }
    return palette;
}

// Both checks come before either container changes, so a refused colour leaves the palette as it
// was.
void Palette::add(char key, std::string name, std::uint32_t rgba, const std::string& where) {
    auto& slot = colours_[static_cast<unsigned char>(key)];
    if (slot) {
        throw ArtError(where + ": key '" + std::string(1, key) + "' is used twice");
    }
    if (names_.contains(name)) {
        throw ArtError(where + ": colour name '" + name + "' is used twice");
    }
    slot = rgba;
    names_.emplace(std::move(name), key);
}

void Palette::merge(const Palette& other, const std::string& where) {
    for (const auto& [name, key] : other.names_) {
        add(key, name, *other.colours_[static_cast<unsigned char>(key)], where);
    }
}

// The bounds test makes characters of 128 and above unknown keys instead of reads past the table.
bool Palette::has(char key) const {
    const auto index = static_cast<unsigned char>(key);
    return index < colours_.size() && colours_[index].has_value();
}

// A key without a colour, '.' included, gives 0, whose alpha is 0 as well.
std::uint32_t Palette::rgba(char key) const {
    return has(key) ? *colours_[static_cast<unsigned char>(key)] : 0;
}

std::optional<char> Palette::keyOf(std::string_view name) const {
    const auto found = names_.find(name);
    if (found == names_.end()) {
        return std::nullopt;
    }
    return found->second;
}

} // namespace sky
