#pragma once

#include "tools/make_sounds/source_place.hpp"

#include <stdexcept>
#include <string>

namespace sky {

// A mistake in a sound source; its message starts with "file:line: ".
class SourceError : public std::runtime_error {
public:
    SourceError(const SourcePlace& place, const std::string& message)
        : std::runtime_error(place.describe() + ": " + message) {}
};

} // namespace sky
