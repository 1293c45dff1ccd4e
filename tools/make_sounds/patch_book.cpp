/*
 * Stores named patches as unbuilt lists of settings and builds them on demand, following patch=
 * from one to the next. Since names are looked up only while building, patches may be defined in
 * any order, but all must be defined before checkAll or make is called.
 */
#include "tools/make_sounds/patch_book.hpp"

#include "tools/make_sounds/source_error.hpp"

namespace sky {
namespace {

// Deeper than any sensible chain of patches: past it, patches must name each other in a circle.
constexpr int kDeepestChain = 16;

} // namespace

void PatchBook::define(const SourceBlock& block) {
    const Statement& header = block.header;
    const std::string& name = header.name();
    Definition definition{header.place, Setting::parseAll(header, 2)};
    // Body lines follow the header's settings, so a key given again in the body wins.
    for (const Statement& line : block.body) {
        const std::vector<Setting> more = Setting::parseAll(line, 0);
        definition.settings.insert(definition.settings.end(), more.begin(), more.end());
    }
    // A name already taken keeps its first definition, whose place goes into the error.
    const auto [existing, added] = definitions_.emplace(name, definition);
    if (!added) {
        throw SourceError(header.place, "patch '" + name + "' is already defined at " +
                                            existing->second.place.describe());
    }
}

void PatchBook::checkAll() const {
    for (const auto& [name, definition] : definitions_) {
        build(definition.settings, definition.place, 0);
    }
}

Patch PatchBook::make(const std::vector<Setting>& settings, const SourcePlace& place) const {
    return build(settings, place, 0);
}

Patch PatchBook::build(const std::vector<Setting>& settings, const SourcePlace& place,
                       int depth) const {
    // A patch that names itself would recurse without end; here it stops at depth 17.
    if (depth > kDeepestChain) {
        throw SourceError(place, "patches name each other in a circle");
    }
    Patch patch;
    const Setting* base = nullptr;
    // The base is found in a pass of its own because it replaces the whole patch: cutoff=500
    // written before patch= still holds.
    for (const Setting& setting : settings) {
        if (setting.key() != "patch") {
            continue;
        }
        if (base != nullptr) {
            setting.fail("only one patch= may be given");
        }
        base = &setting;
        const auto found = definitions_.find(setting.value());
        if (found == definitions_.end()) {
            setting.fail("no patch is called '" + setting.value() + "'");
        }
        patch = build(found->second.settings, found->second.place, depth + 1);
    }
    for (const Setting& setting : settings) {
        if (setting.key() != "patch" && !patch.apply(setting)) {
            setting.fail("unknown setting '" + setting.key() + "'");
        }
    }
    return patch;
}

} // namespace sky
