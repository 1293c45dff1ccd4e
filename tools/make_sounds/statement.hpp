#pragma once

#include "tools/make_sounds/source_place.hpp"

#include <string>
#include <vector>

namespace sky {

// One line of a sound source split into words, comments removed.
struct Statement {
    SourcePlace place;
    std::vector<std::string> words;

    // The word after the first, as in `cue NAME key=value ...`, which must be there.
    const std::string& name() const;
};

} // namespace sky
