// A portal's partner is another Portal of its map, named by Tiled's "object" property: anything
// else is refused with the file, the object and the field, by the check, by the level loader and
// by the game playing the file.
#include "platform/sprite_library.hpp"
#include "scenes/level_check.hpp"
#include "scenes/level_list.hpp"
#include "scenes/level_prefabs.hpp"
#include "scenes/prefab_registry.hpp"
#include "support/headless_world.hpp"
#include "support/run_command.hpp"
#include "support/tiled_json.hpp"

#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace sky {
namespace {

using nlohmann::json;
using namespace test::tiled;
using ::testing::HasSubstr;

// One name for the parsed map, the listed level and the file on disk, so that all three ways of
// reading it can produce the same error text.
constexpr const char* kFile = "portals.tmj";

json portal(int id, const std::string& name, Vec2 at, json properties) {
    return point(id, "Portal", at, name, std::move(properties));
}

// Two portals leading to each other and a coin beside them.
json pairMap() {
    // The "west" portal is at index 1, after the start, and has id 2. The coin gives the tests an
    // id that exists but belongs to the wrong kind of object.
    return tiledMap(
        {"..........", "..........", "##########"},
        {startOn(1, 1),
         portal(2, "west", {48, 32}, nlohmann::json::array({property("partner", "object", 3)})),
         portal(3, "east", {128, 32}, nlohmann::json::array({property("partner", "object", 2)})),
         point(4, "Bronze", {80, 16}, "coin")},
        "tiles_stage1");
}

// The unspoilt map has to pass, otherwise the refusals in the next test would not prove that the
// spoiled partner caused them.
TEST(PortalPartnerTest, APairOfPortalsPassesTheCheck) {
    test::HeadlessWorld scratch;
    PrefabRegistry prefabs;
    registerLevelPrefabs(prefabs, scratch.sprites);
    EXPECT_NO_THROW(prefabs.validate(parse(pairMap(), kFile)));
}

TEST(PortalPartnerTest, AMissingDanglingOrOtherPartnerIsRefusedEverywhere) {
    struct Case {
        std::string what;
        std::function<void(json&)> spoil;
        std::string problem;
    };
    // Returns a reference into the map, so that the edits below change the map itself.
    const auto west = [](json& m) -> json& { return m["layers"][1]["objects"][1]; };
    // A property left out and one set to 0 must give the same message: both mean that no partner
    // is named.
    const std::vector<Case> cases = {
        {"no partner property", [=](json& m) { west(m)["properties"] = json::array(); },
         "names no object, it must name a Portal"},
        {"a partner left empty", [=](json& m) { west(m)["properties"][0]["value"] = 0; },
         "names no object, it must name a Portal"},
        {"a partner the map has not", [=](json& m) { west(m)["properties"][0]["value"] = 9; },
         "no object 9 in the map"},
        {"a coin for a partner", [=](json& m) { west(m)["properties"][0]["value"] = 4; },
         "object 4 \"coin\" is a Bronze, it must name a Portal"},
    };
    test::HeadlessWorld scratch;
    PrefabRegistry prefabs;
    registerLevelPrefabs(prefabs, scratch.sprites);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so one case's damage does not carry over to the next.
        json map = pairMap();
        c.spoil(map);
        // This error is the yardstick: the check and the game further down must both repeat its
        // text.
        const LevelError e = errorOf([&] { prefabs.validate(parse(map, kFile)); });
        EXPECT_EQ(e.file(), kFile);
        EXPECT_EQ(e.object(), "object 2 \"west\"");
        EXPECT_EQ(e.field(), "property \"partner\"");
        EXPECT_THAT(e.what(), HasSubstr(c.problem));

        std::ostringstream out;
        std::ostringstream err;
        const LevelSource source = [&](const std::string&) { return map.dump(); };
        SpriteLibrary sprites(nullptr);
        EXPECT_EQ(checkLevels(listedLevels(LevelList({kFile}), source), prefabs, sprites, out, err),
                  kLevelsRefused);
        EXPECT_EQ(err.str(), std::string(e.what()) + "\n") << "--check-levels refuses the same";

        // A new folder for each case holds both the level file and the game's data, so no run sees
        // what an earlier one saved.
        test::TempFolder data;
        { std::ofstream(data.path() / kFile) << map.dump(); }
        // The stream that wrote the file was a temporary, closed at the end of its own statement,
        // so the whole map is on disk before the game opens it.
        const auto played =
            test::runSkyvale("--headless --max-seconds 1 --level-file " + data.quoted(kFile) +
                             " --data-dir " + data.quoted("store"));
        // The game has to exit with the same status that checkLevels() returns for a refused
        // level.
        EXPECT_EQ(played.status, kLevelsRefused) << played.out;
        // Only a substring is looked for, since the game may print other lines around the error.
        EXPECT_THAT(played.out, HasSubstr(e.what())) << "the game refuses it before it plays";
    }
}

} // namespace
} // namespace sky
