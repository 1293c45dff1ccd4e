#pragma once

#include <stdexcept>
#include <string>

namespace sky {

// A fault in an art source, already worded as "file:line: what is wrong" for the person editing.
class ArtError : public std::runtime_error {
public:
    explicit ArtError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace sky
