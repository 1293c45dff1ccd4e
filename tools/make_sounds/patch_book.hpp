#pragma once

#include "tools/make_sounds/patch.hpp"
#include "tools/make_sounds/setting.hpp"
#include "tools/make_sounds/source_reader.hpp"

#include <map>
#include <string>
#include <vector>

namespace sky {

// Every named patch of every source file. A patch may start from another with patch=NAME, and so
// may a cue's layer or a song's track, before their own settings change it.
class PatchBook {
public:
    void define(const SourceBlock& block);

    // Builds every patch once, so a mistake in one that nothing uses yet is still reported.
    void checkAll() const;

    // A patch from `settings`: the one named by patch=, if any, then each other setting in turn.
    Patch make(const std::vector<Setting>& settings, const SourcePlace& place) const;

private:
    struct Definition {
        SourcePlace place;
        std::vector<Setting> settings;
    };

    Patch build(const std::vector<Setting>& settings, const SourcePlace& place, int depth) const;

    std::map<std::string, Definition> definitions_;
};

} // namespace sky
