#include "level/route_hint.hpp"
#include "platform/game_time.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/run_options.hpp"
#include "support/game_level.hpp"
#include "support/tiled_json.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sky {
namespace {

using nlohmann::json;
using test::GameLevel;
namespace tiled = test::tiled;

constexpr int kWidth = 48;
constexpr int kStartColumn = 10;
constexpr int kFloorRow = 5; // the row the player's feet stand in
constexpr int kHintColumn = 14;
constexpr int kRunFrames = 150;
constexpr float kStillEpsilon = 1e-4f;

// A cell's rectangle in the map's pixels, `columns` wide and two rows high, standing on the floor.
Rect cells(int column, int columns = 1) {
    return {static_cast<float>(column * tiled::kPixels),
            static_cast<float>((kFloorRow - 1) * tiled::kPixels),
            static_cast<float>(columns * tiled::kPixels), static_cast<float>(2 * tiled::kPixels)};
}

json hint(int id, const std::string& name, Rect pixels, json properties) {
    json o = tiled::rect(id, "RouteHint", pixels, name);
    o["properties"] = std::move(properties);
    return o;
}

json action(const std::string& name) {
    return tiled::property("action", "string", name);
}

// A long flat floor between two walls, nothing on it but the start and `objects`: running right
// the demo player has no reason to do anything but run.
json flatLevel(json objects) {
    const std::string open = "#" + std::string(kWidth - 2, '.') + "#";
    json all = json::array({tiled::startOn(kStartColumn, kFloorRow)});
    for (json& o : objects) {
        all.push_back(std::move(o));
    }
    return tiled::tiledMap({open, open, open, open, open, open, std::string(kWidth, '#')}, all,
                           "tiles_stage1");
}

RunOptions demo() {
    RunOptions options;
    options.autoplay = true;
    return options;
}

// The demo player on a level, watched frame by frame.
struct DemoRun {
    explicit DemoRun(json map) : level(std::move(map), nullptr, demo()) {
        level.frames(1);
        firstFrame = level.frame() + 1;
    }

    // Where the player stood and how fast it rose at the end of each frame played.
    void play(int frames) {
        for (int f = 0; f < frames; ++f) {
            level.frames(1);
            const GameObject& p = level.player();
            xs.push_back(p.transform().position().x);
            vys.push_back(p.getComponent<Rigidbody2D>()->velocity().y);
        }
    }
    const RouteHint& hint(const std::string& name) const {
        return *level.object(name).getComponent<RouteHint>();
    }
    // The index in xs of the first frame that ended with the player at or past x.
    int reached(float x) const {
        const auto at = std::find_if(xs.begin(), xs.end(), [x](float p) { return p >= x; });
        return at == xs.end() ? -1 : static_cast<int>(at - xs.begin());
    }
    int index(std::int64_t frame) const { return static_cast<int>(frame - firstFrame); }
    int longestStand() const {
        int longest = 0;
        int current = 0;
        for (std::size_t i = 1; i < xs.size(); ++i) {
            current = std::abs(xs[i] - xs[i - 1]) < kStillEpsilon ? current + 1 : 0;
            longest = std::max(longest, current);
        }
        return longest;
    }

    GameLevel level;
    std::int64_t firstFrame = 0; // the frame xs[0] ends
    std::vector<float> xs;
    std::vector<float> vys;
};

// Each action, at the hint the player runs into on flat ground, does what its name says, and
// only there: without its hint the run would show none of it.
TEST(RouteHintTest, EachActionHappensWhereTheDemoComesIntoItsRectangle) {
    struct Case {
        std::string what;
        json properties;
        std::function<void(const DemoRun&)> check;
    };
    const int waitFrames = static_cast<int>(std::lround(0.5 / GameTime::kFixedDeltaTime));
    const std::vector<Case> cases = {
        {"jump", json::array({action("jump")}),
         [](const DemoRun& run) {
             const auto jumps = run.level.events("jump");
             ASSERT_EQ(jumps.size(), 1u);
             EXPECT_FALSE(jumps[0]["double"].get<bool>());
             const float edge = run.hint("hint").area().x;
             EXPECT_EQ(run.index(jumps[0]["frame"]), run.reached(edge) + 1)
                 << "pressed on the first frame inside";
         }},
        {"double", json::array({action("double")}),
         [](const DemoRun& run) {
             const auto jumps = run.level.events("jump");
             ASSERT_EQ(jumps.size(), 2u);
             EXPECT_TRUE(jumps[1]["double"].get<bool>());
             const int second = run.index(jumps[1]["frame"]);
             EXPECT_LE(run.vys[second - 1], 0.0f) << "at the top of the first jump";
             EXPECT_GT(run.vys[second - 2], 0.0f) << "and not later";
         }},
        {"wait", json::array({action("wait"), tiled::property("seconds", "float", 0.5)}),
         [waitFrames](const DemoRun& run) {
             EXPECT_EQ(run.longestStand(), waitFrames);
             EXPECT_GT(run.xs.back(), run.hint("hint").area().x + 2.0f) << "and runs on";
         }},
        {"strike", json::array({action("strike")}),
         [](const DemoRun& run) {
             // A strike on the ground holds the player still while it swings.
             EXPECT_GT(run.longestStand(), 0);
             EXPECT_TRUE(run.level.events("jump").empty());
         }},
        {"throw", json::array({action("throw")}),
         [](const DemoRun& run) {
             const auto thrown = run.level.events("potion_thrown");
             ASSERT_EQ(thrown.size(), 1u);
             const float edge = run.hint("hint").area().x;
             EXPECT_EQ(run.index(thrown[0]["frame"]), run.reached(edge) + 2)
                 << "a press let go the next frame";
         }},
        {"stop with nothing near", json::array({action("stop")}),
         [](const DemoRun& run) { EXPECT_EQ(run.longestStand(), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DemoRun run(flatLevel(json::array({hint(2, "hint", cells(kHintColumn), c.properties)})));
        run.play(kRunFrames);
        c.check(run);
    }

    SCOPED_TRACE("no hint");
    DemoRun plain(flatLevel(json::array()));
    plain.play(kRunFrames);
    EXPECT_EQ(plain.longestStand(), 0);
    EXPECT_TRUE(plain.level.events("jump").empty());
    EXPECT_TRUE(plain.level.events("potion_thrown").empty());
}

// A stop stands while an enemy or a container is within its reach, even one the demo would not
// strike (behind it here), and not while the nearest is farther.
TEST(RouteHintTest, AStopStandsWhileSomethingIsWithinItsReach) {
    struct Case {
        float reach;
        bool stands;
    };
    const Vec2 behind{static_cast<float>((kStartColumn - 2) * tiled::kPixels + 8),
                      static_cast<float>(kFloorRow * tiled::kPixels + 8)};
    for (const Case c : {Case{3.0f, true}, Case{1.0f, false}}) {
        SCOPED_TRACE(c.reach);
        DemoRun run(flatLevel(json::array(
            {hint(2, "hint", cells(kStartColumn - 1, 3),
                  json::array({action("stop"), tiled::property("reach", "float", c.reach)})),
             tiled::point(3, "Box", behind, "box")})));
        run.play(kRunFrames);
        if (c.stands) {
            EXPECT_EQ(run.longestStand(), kRunFrames - 1);
        } else {
            EXPECT_EQ(run.longestStand(), 0);
        }
    }
}

// A run left ends where the rectangle does, or at the object `until` names; the way back right
// through a hint fired only on the first visit does not turn it again, and a right hint met on
// the way left turns it round at once.
TEST(RouteHintTest, ARunLeftEndsAtTheEdgeOrTheTargetAndARightHintTurnsItRound) {
    const json once = tiled::property("everyVisit", "bool", false);
    const Rect aroundStart = cells(kStartColumn - 1, 3);
    const Vec2 mark{static_cast<float>(3 * tiled::kPixels + 8),
                    static_cast<float>(kFloorRow * tiled::kPixels)};
    struct Case {
        std::string what;
        json objects;
        float leftmost; // in tiles from the start
    };
    const std::vector<Case> cases = {
        {"to the edge", json::array({hint(2, "hint", aroundStart, {action("left"), once})}), -1.5f},
        {"to the target",
         json::array({hint(2, "hint", aroundStart,
                           {action("left"), once, tiled::property("until", "object", 3)}),
                      tiled::point(3, "Sign", mark, "mark")}),
         3.5f - kStartColumn - 0.5f},
        {"turned round",
         json::array({hint(2, "hint", aroundStart,
                           {action("left"), once, tiled::property("until", "object", 3)}),
                      tiled::point(3, "Sign", mark, "mark"),
                      hint(4, "back", cells(kStartColumn - 4), json::array({action("right")}))}),
         -3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DemoRun run(flatLevel(c.objects));
        run.play(2 * kRunFrames); // there and back
        const float start = run.xs.front();
        const float leftmost = *std::min_element(run.xs.begin(), run.xs.end());
        EXPECT_NEAR(leftmost - std::round(start), c.leftmost, 0.25f);
        EXPECT_GT(run.xs.back(), start + 5.0f) << "then it runs right for good";
    }
}

// The visit rule on its own: a hint fires as the body comes in, not while it stays, and again on
// the next visit unless it fires only on the first.
TEST(RouteHintTest, FiresOncePerVisitOrOnlyOnTheFirst) {
    GameLevel level(flatLevel(
        json::array({hint(2, "every", cells(kHintColumn), json::array()),
                     hint(3, "first", cells(kHintColumn),
                          json::array({tiled::property("everyVisit", "bool", false)}))})));
    level.frames(1);
    RouteHint& every = *level.object("every").getComponent<RouteHint>();
    RouteHint& first = *level.object("first").getComponent<RouteHint>();
    const Rect area = every.area();
    const Vec2 in{area.x + area.w / 2.0f, area.y + area.h / 2.0f};
    const Vec2 out{area.x - 1.0f, in.y};
    struct Step {
        Vec2 at;
        bool everyFires;
        bool firstFires;
    };
    const std::vector<Step> visits = {
        {out, false, false}, {in, true, true},  {in, false, false},
        {out, false, false}, {in, true, false}, {out, false, false},
    };
    for (std::size_t i = 0; i < visits.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(every.entered(visits[i].at), visits[i].everyFires);
        EXPECT_EQ(first.entered(visits[i].at), visits[i].firstFires);
    }
}

} // namespace
} // namespace sky
