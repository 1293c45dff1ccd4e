#include "enemies/bird_ai.hpp"
#include "enemies/enemy_kit.hpp"
#include "platform/debug_shapes.hpp"
#include "platform/random.hpp"
#include "platform/sprite_renderer.hpp"
#include "progress/progress_keys.hpp"
#include "support/enemy_scene.hpp"
#include "support/game_level.hpp"
#include "support/test_paths.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sky {
namespace {

constexpr float kFrame = GameTime::kFixedDeltaTime;
constexpr float kSpeed = 3.0f;
constexpr float kRange = 2.0f;
constexpr float kStep = kSpeed * kFrame; // one frame's flight
// Float room for a step's length and for a point's distance; arrivals are checked exactly.
constexpr float kRoom = 1e-4f;
constexpr std::uint64_t kSeed = 2024;
constexpr Vec2 kPlayerAt{0.0f, 0.0f};
constexpr Vec2 kBirdAt{1.0f, 1.5f};
// Enough flights to see it arrive and pick again and again.
constexpr int kFlights = 6;
constexpr int kMostFramesPerFlight = 600;

float distance(Vec2 a, Vec2 b) {
    return (a - b).length();
}

// Names the rows of a table after their `name`.
struct CaseName {
    template <class Info> std::string operator()(const Info& row) const { return row.param.name; }
};

// A bird and a player that the cases put wherever they need, frame by frame. The scene is
// started before the bird comes, so the bird's draws are the first the shared generator gives
// after the case seeds it.
class BirdScene : public test::EnemySceneTest {
protected:
    BirdAI* bird = nullptr;
    SpriteRenderer* sprite = nullptr;

    void addBird(Vec2 at, float range = kRange, float speed = kSpeed) {
        if (!player) {
            addPlayer(kPlayerAt);
        }
        frames(1);
        world.random().setSeed(kSeed);
        World::BuildScope build(world);
        GameObject& o = world.createObject("Bird");
        o.transform().setPosition(at);
        sprite = &o.addComponent<SpriteRenderer>();
        bird = &o.addComponent<BirdAI>();
        bird->FlySpeed = speed;
        bird->movementRange = range;
    }

    Vec2 birdAt() const { return bird->transform().position(); }
    Vec2 playerAt() const { return player->transform().position(); }

    // Frames until the bird stands on its target, the player moved by `playerStep` before each;
    // every frame it flies a full step straight at the target, which stays where it was picked,
    // and the last lands on it exactly. Returns the frames flown.
    int flyToTarget(Vec2 playerStep = {}) {
        const Vec2 target = bird->target();
        const Vec2 from = birdAt();
        int flown = 0;
        while (birdAt() != target && flown < kMostFramesPerFlight) {
            const Vec2 before = birdAt();
            player->transform().setPosition(playerAt() + playerStep);
            frames(1);
            ++flown;
            EXPECT_EQ(bird->target(), target) << "the target moved in flight, frame " << flown;
            const float moved = distance(birdAt(), before);
            if (birdAt() != target) {
                EXPECT_NEAR(moved, kStep, kRoom) << "frame " << flown;
            } else {
                EXPECT_LE(moved, kStep + kRoom) << "it jumped onto its target";
            }
            // On the line from where it set off to the target: nothing bends the flight.
            EXPECT_NEAR(distance(from, birdAt()) + distance(birdAt(), target),
                        distance(from, target), kRoom)
                << "frame " << flown;
        }
        EXPECT_EQ(birdAt(), target) << "it never arrived";
        return flown;
    }
};

// ---------------------------------------------------------------- flights

// The first frame picks; each target is the player's position of that moment plus a point of
// the shared generator's unit disc times the range; the bird flies there in whole steps, lands
// on it exactly, and stands the next frame while it picks the next one.
TEST_F(BirdScene, ArrivesExactlyOnEachTargetAndPicksTheNextInTheFollowingFrame) {
    addBird(kBirdAt);
    Random probe(kSeed);
    frames(1);
    EXPECT_EQ(birdAt(), kBirdAt) << "it moved in the frame it picked its first target";
    for (int flight = 0; flight < kFlights; ++flight) {
        SCOPED_TRACE(testing::Message() << "flight " << flight);
        const Vec2 want = playerAt() + probe.insideUnitCircle() * kRange;
        EXPECT_FLOAT_EQ(bird->target().x, want.x);
        EXPECT_FLOAT_EQ(bird->target().y, want.y);
        EXPECT_LE(distance(bird->target(), playerAt()), kRange + kRoom);
        const Vec2 from = birdAt();
        const int flown = flyToTarget();
        EXPECT_EQ(flown, static_cast<int>(std::ceil(distance(from, want) / kStep - kRoom)));
        const Vec2 arrived = birdAt();
        frames(1);
        EXPECT_EQ(birdAt(), arrived) << "it moved in the frame it picked";
        EXPECT_NE(bird->target(), arrived) << "it did not pick a new target";
    }
}

// The player runs off while the bird flies: its target stays where it was picked, the flight
// stays straight, and only the next target is drawn around where the player has got to.
TEST_F(BirdScene, ARunningPlayerDoesNotBendTheFlight) {
    constexpr Vec2 kRun{kStep, 0.0f}; // as fast as the bird flies: it never catches up
    addBird(kBirdAt);
    Random probe(kSeed);
    frames(1);
    for (int flight = 0; flight < kFlights; ++flight) {
        SCOPED_TRACE(testing::Message() << "flight " << flight);
        const Vec2 want = playerAt() + probe.insideUnitCircle() * kRange;
        EXPECT_FLOAT_EQ(bird->target().x, want.x);
        EXPECT_FLOAT_EQ(bird->target().y, want.y);
        flyToTarget(kRun);
        player->transform().setPosition(playerAt() + kRun);
        frames(1);
    }
    EXPECT_GT(distance(birdAt(), playerAt()), kRange) << "the case never outran the bird";
}

// With no range the target is the player's position of the moment, every time: the bird keeps
// flying to where the player was, and stands on a player who stands.
TEST_F(BirdScene, WithNoRangeItFliesToThePlayersPositionOfTheMomentAgainAndAgain) {
    constexpr Vec2 kWalk{0.01f, 0.005f}; // slower than the bird, so it catches up
    addBird(kBirdAt, 0.0f);
    frames(1);
    for (int flight = 0; flight < kFlights; ++flight) {
        SCOPED_TRACE(testing::Message() << "flight " << flight);
        EXPECT_EQ(bird->target(), playerAt());
        flyToTarget(kWalk);
        player->transform().setPosition(playerAt() + kWalk);
        frames(1);
    }
    constexpr int kStill = 5;
    for (int i = 0; i < kStill; ++i) {
        frames(1);
        EXPECT_EQ(birdAt(), playerAt());
        EXPECT_EQ(bird->target(), playerAt());
    }
}

// A pause holds the bird where it is, on course for the same target; it flies on at full steps
// when the game goes on.
TEST_F(BirdScene, APauseHoldsItOnItsCourse) {
    constexpr int kFramesBeforePause = 3;
    constexpr int kPausedFrames = 90;
    addBird(kBirdAt, kRange, kSpeed);
    frames(1 + kFramesBeforePause);
    const Vec2 target = bird->target();
    ASSERT_GT(distance(birdAt(), target), 2.0f * kStep) << "pick a seed that flies farther";
    const Vec2 held = birdAt();
    world.setTimeScale(0.0f);
    for (int i = 0; i < kPausedFrames; ++i) {
        frames(1);
        EXPECT_EQ(birdAt(), held);
        EXPECT_EQ(bird->target(), target);
    }
    world.setTimeScale(1.0f);
    frames(1);
    EXPECT_NEAR(distance(birdAt(), held), kStep, kRoom);
    EXPECT_EQ(bird->target(), target);
}

// ---------------------------------------------------------------- facing

struct FacingCase {
    const char* name;
    Vec2 player; // from the bird; with no range, the target itself
    bool flippedBefore;
    bool flipped;
};

class BirdFacingTest : public BirdScene, public ::testing::WithParamInterface<FacingCase> {};

// It faces its target in the frame it picks it and all the way there; only a target to its
// left mirrors it, one straight above or below shows it as drawn.
TEST_P(BirdFacingTest, FacesTheWayItFlies) {
    const FacingCase& c = GetParam();
    addPlayer(kBirdAt + c.player);
    addBird(kBirdAt, 0.0f);
    sprite->flipX = c.flippedBefore;
    frames(1);
    EXPECT_EQ(sprite->flipX, c.flipped) << "in the frame it picked";
    const Vec2 target = bird->target();
    for (int i = 0; i < kMostFramesPerFlight && distance(birdAt(), target) > kStep; ++i) {
        frames(1);
        EXPECT_EQ(sprite->flipX, c.flipped) << "in flight";
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, BirdFacingTest,
                         ::testing::Values(FacingCase{"straightAbove", {0.0f, 2.0f}, true, false},
                                           FacingCase{"straightBelow", {0.0f, -2.0f}, true, false},
                                           FacingCase{"toTheLeft", {-2.0f, 0.5f}, false, true},
                                           FacingCase{
                                               "toTheLeftAndBelow", {-0.25f, -3.0f}, false, true},
                                           FacingCase{"toTheRight", {2.0f, -0.5f}, true, false}),
                         CaseName{});

// ---------------------------------------------------------------- the overlay

// The designer sees the disc its targets are drawn from, around the player, and its course.
TEST_F(BirdScene, TheOverlayShowsItsRangeAroundThePlayerAndItsCourse) {
    addPlayer({3.0f, -1.0f});
    addBird(kBirdAt);
    frames(2);
    DebugShapes shapes;
    collectDebugShapes(world, shapes);
    const auto range = std::find_if(
        shapes.circles.begin(), shapes.circles.end(), [&](const DebugShapes::Circle& circle) {
            return circle.centre == playerAt() && circle.radius == kRange;
        });
    EXPECT_NE(range, shapes.circles.end()) << "no disc of its range around the player";
    const auto course = std::find_if(shapes.segments.begin(), shapes.segments.end(),
                                     [&](const DebugShapes::Segment& s) {
                                         return s.from == birdAt() && s.to == bird->target();
                                     });
    EXPECT_NE(course, shapes.segments.end()) << "no line from it to its target";
}

// ---------------------------------------------------------------- a flock in a level

using nlohmann::json;
using test::GameLevel;

constexpr int kRunFrames = 150;    // the player runs off, faster than most birds fly
constexpr int kStandFrames = 1500; // then stands, and the flock gathers round
// Picks each bird makes round a player who stands, long after it stopped.
constexpr int kLeastPicksRound = 2;

json flockMap() {
    std::ifstream file(std::string(test::sourceDir()) + "/tests/e2e/levels/birds.tmj");
    return json::parse(file);
}

constexpr int kFlockSize = 20;
// The bird counts as on its target this close to it, as its flight does: a player who barely
// stirs gives a bird with no range a new target this near, and it picks again where it is.
constexpr float kArrived = 0.00001f;

// What is seen of one bird: where the flight it is on began, its target, and where the player
// stood when it picked that target and the one before.
struct Flight {
    Vec2 from;
    Vec2 target;
    Vec2 playerAtPick;
    Vec2 playerAtPickBefore;
    bool fromPlacement = true; // its first flight sets off from where the map put it
    Vec2 at;                   // where it is
    bool arrived = false;      // on its target: the next frame it picks
};

// Twenty birds of every speed and range around the real player, who runs off and then stands.
// A target is drawn around the player of the moment, so each flight runs between two points
// that were within range of where the player stood when they were picked. The bird is on the
// straight line between them, so it is never farther from the player than its range plus how far
// the player has got from those two places: while the player stands that is the range itself,
// with no frame's flight to spare; a running player leaves the birds behind by as much as it ran.
TEST(BirdFlockTest, CirclesThePlayerAndNeverLeavesItsRangeBeyondWhatThePlayerRan) {
    GameLevel level(flockMap());
    // Hurt once by the slime at most, the player lives through the case.
    level.prefs.SetFloat(progress::kInvincibility, 100.0f);
    level.frames(2); // the level spawns, then the birds start and pick their first targets
    const auto playerAt = [&] { return level.player().transform().position(); };
    std::vector<const BirdAI*> birds;
    std::map<const BirdAI*, Flight> flights;
    for (int i = 1; i <= kFlockSize; ++i) {
        const BirdAI* bird = level.object("bird " + std::to_string(i)).getComponent<BirdAI>();
        ASSERT_NE(bird, nullptr);
        birds.push_back(bird);
        const Vec2 at = bird->transform().position();
        flights[bird] = {at,
                         bird->target(),
                         playerAt(),
                         playerAt(),
                         true,
                         at,
                         distance(at, bird->target()) < kArrived};
    }
    std::map<const BirdAI*, int> picksRoundAStill;
    std::map<const BirdAI*, int> framesHeldToRange;
    float ranFarthest = 0.0f;
    for (int frame = 0; frame < kRunFrames + kStandFrames; ++frame) {
        level.world.input().setKey("left", frame < kRunFrames);
        const Vec2 playerBefore = playerAt();
        level.frames(1);
        const Vec2 player = playerAt();
        const bool still = distance(player, playerBefore) < kRoom;
        for (const BirdAI* bird : birds) {
            SCOPED_TRACE(bird->gameObject().name());
            const float range = bird->movementRange;
            Flight& flight = flights[bird];
            const Vec2 at = bird->transform().position();
            if (flight.arrived) {
                EXPECT_EQ(at, flight.at) << "it moved in the frame it picked";
                EXPECT_LE(distance(bird->target(), player), range + kRoom);
                flight = {at, bird->target(), player, flight.playerAtPick, false, at, false};
                picksRoundAStill[bird] += still ? 1 : 0;
            } else {
                EXPECT_EQ(bird->target(), flight.target) << "it picked before it arrived";
            }
            flight.at = at;
            flight.arrived = distance(at, bird->target()) < kArrived;
            const float ran = std::max(distance(player, flight.playerAtPick),
                                       distance(player, flight.playerAtPickBefore));
            ranFarthest = std::max(ranFarthest, ran);
            const float allowed = flight.fromPlacement
                                      ? std::max(distance(flight.from, player),
                                                 range + distance(player, flight.playerAtPick))
                                      : range + ran;
            EXPECT_LE(distance(at, player), allowed + kRoom) << "frame " << level.frame();
            framesHeldToRange[bird] += !flight.fromPlacement && ran < kRoom ? 1 : 0;
        }
    }
    EXPECT_GT(ranFarthest, 5.0f) << "the player never ran off";
    for (const BirdAI* bird : birds) {
        SCOPED_TRACE(bird->gameObject().name());
        EXPECT_GE(picksRoundAStill[bird], kLeastPicksRound) << "it stopped circling";
        EXPECT_GT(framesHeldToRange[bird], 0) << "never seen round a player who stands";
    }
}

} // namespace
} // namespace sky
