#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sky {

// Colours named once and keyed by one character each, so pixel maps stay readable as text.
// '.' is always transparent and cannot be redefined.
class Palette {
public:
    static constexpr char kClear = '.';

    // Reads "K name: #rrggbb" (or #rrggbbaa) lines; '#' starts a comment line.
    static Palette load(const std::filesystem::path& file);

    // Adds every colour of `other`; a key or name the two share is a fault, reported at `where`.
    void merge(const Palette& other, const std::string& where);

    bool has(char key) const;
    std::uint32_t rgba(char key) const;
    std::optional<char> keyOf(std::string_view name) const;

private:
    void add(char key, std::string name, std::uint32_t rgba, const std::string& where);

    std::array<std::optional<std::uint32_t>, 128> colours_{};
    std::map<std::string, char, std::less<>> names_;
};

} // namespace sky
