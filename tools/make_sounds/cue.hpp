#pragma once

#include "tools/make_sounds/output_settings.hpp"
#include "tools/make_sounds/patch.hpp"
#include "tools/make_sounds/patch_book.hpp"
#include "tools/make_sounds/rendered_sound.hpp"
#include "tools/make_sounds/source_reader.hpp"

#include <string>
#include <vector>

namespace sky {

// A short sound effect: layers of voices started at set times, with an optional echo.
class Cue {
public:
    static Cue parse(const SourceBlock& block, const PatchBook& patches);

    const std::string& name() const { return name_; }
    const SourcePlace& place() const { return place_; }

    RenderedSound render() const;

private:
    struct Layer {
        SourcePlace place;
        double start = 0.0;
        Patch patch;
    };

    Cue(std::string name, SourcePlace place);

    std::string name_;
    SourcePlace place_;
    OutputSettings output_;
    double wet_ = 0.3;
    std::vector<Layer> layers_;
};

} // namespace sky
