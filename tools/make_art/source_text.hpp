#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sky {

// A text source as numbered lines, read through SDL's file layer like every other asset.
class SourceText {
public:
    static SourceText read(const std::filesystem::path& file);

    const std::string& name() const { return name_; }
    const std::vector<std::string>& lines() const { return lines_; }
    // "file:line", the prefix of every fault found in this source.
    std::string where(int line) const;

private:
    std::string name_;
    std::vector<std::string> lines_;
};

} // namespace sky
