// Objects naming other objects of their map through Tiled's "object" properties: read, checked
// with the rest of the level, and handed to the prefab's link step once the level is spawned.
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/sprite_library.hpp"
#include "scenes/level_check.hpp"
#include "scenes/level_list.hpp"
#include "scenes/level_template.hpp"
#include "scenes/prefab_registry.hpp"
#include "scenes/spawned_objects.hpp"
#include "scenes/tiled_map.hpp"
#include "support/headless_world.hpp"
#include "support/tiled_json.hpp"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace sky {
namespace {

using nlohmann::json;
using namespace test::tiled;
using ::testing::HasSubstr;

constexpr int kGroundLayer = 6;

// What a Pointer's link found, and whether it was there before the object woke.
class Aim : public Component {
public:
    // Null both before any link and after a link that names nothing, so a test reads it together
    // with links to tell the two apart.
    GameObject* target = nullptr;
    // A count, not a flag, so that a second link on the same object shows up as 2.
    int links = 0;
    bool linkedBeforeAwake = false;

    // Records the order by looking back: had awake run first, links would still be 0 here and the
    // flag would stay false even after a later link.
    void awake() override { linkedBeforeAwake = links > 0; }
};

// A prefab that refers to another object, as a portal names its partner.
PrefabRegistry pointers() {
    PrefabRegistry prefabs;
    prefabs.add({"Pointer",
                 "Points at another object.",
                 {{"target", ObjectRef{}, "The object it points at."},
                  {"weight", 1, "A number, to give an object where it goes."}},
                 [](GameObject& o, const PrefabSettings&) { o.addComponent<Aim>(); },
                 [](GameObject& o, const PrefabSettings& s, const SpawnedObjects& spawned) {
                     Aim& aim = *o.getComponent<Aim>();
                     // A setting of 0 names no object, and the lookup has to give null for it; the
                     // "alone" pointer below depends on that.
                     aim.target = spawned.find(s.get<ObjectRef>("target"));
                     ++aim.links;
                 }});
    return prefabs;
}

// The value is the id of an object in the same map, not its name or its place in the list; 0
// stands for none.
json target(int id) {
    return property("target", "object", id);
}

// Two pointers naming each other, the first before the one it names, and one naming none.
json pairMap() {
    // The list order matters to the tests: the PlayerStart is at index 0, "a" at 1 and "b" at 2,
    // while their ids are 1, 2 and 3. Since "a" names an object listed after it, a link made while
    // the objects are still being spawned one by one would miss "b".
    return tiledMap({"......", "......", "######"},
                    {startOn(1, 1),
                     point(2, "Pointer", {48, 16}, "a", nlohmann::json::array({target(3)})),
                     point(3, "Pointer", {80, 16}, "b", nlohmann::json::array({target(2)})),
                     point(4, "Pointer", {16, 16}, "alone", nlohmann::json::array({target(0)}))},
                    "tiles_stage1");
}

TEST(ObjectLinkTest, EachLinkGetsTheSpawnedObjectItsSettingNamesBeforeAnythingWakes) {
    test::HeadlessWorld game;
    const PrefabRegistry prefabs = pointers();
    const TemplateRef level =
        buildLevelTemplate(parse(pairMap()), prefabs, game.sprites, kGroundLayer);
    GameObject& root = game.world.instantiate(*level, {});
    GameObject* a = root.findChild("a");
    GameObject* b = root.findChild("b");
    GameObject* alone = root.findChild("alone");
    // Stops here if a name was not found, because the loop below dereferences the objects.
    ASSERT_TRUE(a && b && alone);

    struct Case {
        GameObject* object;
        GameObject* target;
    };
    // Both directions are checked, so a forward and a backward reference each have to resolve, and
    // naming nothing has to give null.
    const Case cases[] = {{a, b}, {b, a}, {alone, nullptr}};
    // Runs past waking, and a second frame gives a link wrongly repeated with the frames the
    // chance to raise the count above 1.
    game.frames(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object->name());
        const Aim& aim = *c.object->getComponent<Aim>();
        EXPECT_EQ(aim.target, c.target);
        EXPECT_EQ(aim.links, 1) << "once, not again with the frames";
        EXPECT_TRUE(aim.linkedBeforeAwake);
    }
}

// ---------------------------------------------------------------- refused references

TEST(ObjectReferenceErrorsTest, ValidateAndCheckLevelsNameFileObjectAndField) {
    // Each spoil breaks one thing in a fresh pairMap(); the three strings after it are what the
    // error must then report.
    struct Case {
        std::string what;
        std::function<void(json&)> spoil;
        std::string object;
        std::string field;
        std::string problem;
    };
    // Layer 1 holds the objects, and index 1 is "a". The return type is spelled out because a
    // plain lambda would return a copy, and the spoiling would then never reach the map.
    const auto a = [](json& m) -> json& { return m["layers"][1]["objects"][1]; };
    const auto aTarget = [a](json& m) -> json& { return a(m)["properties"][0]; };
    const std::string aLabel = "object 2 \"a\"";
    const std::string targetField = "property \"target\"";
    // The id beyond an int is 2147483648, one more than the largest allowed, so it must be
    // range-checked before it is narrowed. In the last case "b" takes id 2, which also leaves the
    // target 3 of "a" without an object; the expected error names "b" and its id, so duplicate ids
    // have to be reported ahead of dangling references.
    const std::vector<Case> cases = {
        {"an id no object has", [=](json& m) { aTarget(m)["value"] = 9; }, aLabel, targetField,
         "no object 9 in the map"},
        {"its own id", [=](json& m) { aTarget(m)["value"] = 2; }, aLabel, targetField,
         "object 2 is this object itself"},
        {"the PlayerStart", [=](json& m) { aTarget(m)["value"] = 1; }, aLabel, targetField,
         "object 1 is the PlayerStart, which spawns nothing"},
        {"a string", [=](json& m) { aTarget(m)["value"] = "3"; }, aLabel, targetField,
         "declared object, the value is string"},
        {"a fraction", [=](json& m) { aTarget(m)["value"] = 3.5; }, aLabel, targetField,
         "declared object, the value is float"},
        {"a negative id", [=](json& m) { aTarget(m)["value"] = -3; }, aLabel, targetField,
         "expected 0 to 2147483647, got -3"},
        {"an id beyond an int", [=](json& m) { aTarget(m)["value"] = 2147483648u; }, aLabel,
         targetField, "expected 0 to 2147483647, got 2147483648"},
        {"an int for an object setting", [=](json& m) { aTarget(m)["type"] = "int"; }, aLabel,
         targetField, "expected object, got int"},
        {"an object for an int setting",
         [=](json& m) { a(m)["properties"].push_back(property("weight", "object", 3)); }, aLabel,
         "property \"weight\"", "expected int, got object"},
        {"two objects with one id", [](json& m) { m["layers"][1]["objects"][2]["id"] = 2; },
         "object 2 \"b\"", "id", "object 2 \"a\" has this id too"},
    };
    const PrefabRegistry prefabs = pointers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json map = pairMap();
        c.spoil(map);
        // Parsing happens inside the lambda, so a refusal counts whether reading the map or
        // validating it raises the error.
        const LevelError e = errorOf([&] { prefabs.validate(parse(map, "pair.tmj")); });
        EXPECT_EQ(e.file(), "pair.tmj");
        EXPECT_EQ(e.object(), c.object);
        EXPECT_EQ(e.field(), c.field);
        EXPECT_THAT(e.what(), HasSubstr(c.problem));

        std::ostringstream out;
        std::ostringstream err;
        // Hands over the spoilt map as text whatever name is asked for, so the check reads the
        // same content without a file on disk.
        const LevelSource source = [&](const std::string&) { return map.dump(); };
        SpriteLibrary sprites(nullptr);
        // The listed name must equal the one given to parse() above, since the two error texts are
        // compared whole.
        EXPECT_EQ(
            checkLevels(listedLevels(LevelList({"pair.tmj"}), source), prefabs, sprites, out, err),
            kLevelsRefused);
        // Comparing the whole stream also proves that one error gives one line and nothing else is
        // printed.
        EXPECT_EQ(err.str(), std::string(e.what()) + "\n") << "--check-levels refuses the same";
    }
}

} // namespace
} // namespace sky
