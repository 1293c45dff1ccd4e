// Portals played in the real game scene, frame by frame in game time: a map with a pair of them,
// the real player walking or put into one.
#include "level/camera_script.hpp"
#include "level/game_manager.hpp"
#include "level/portal_script.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/box_collider2d.hpp"
#include "platform/camera.hpp"
#include "platform/debug_shapes.hpp"
#include "platform/rigidbody2d.hpp"
#include "player/player_movement.hpp"
#include "progress/progress_keys.hpp"
#include "rules/game_codes.hpp"
#include "rules/layers.hpp"
#include "rules/tags.hpp"
#include "support/enemy_scene.hpp"
#include "support/game_level.hpp"
#include "support/tiled_json.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sky {
namespace {

using nlohmann::json;
using test::framesFor;
using namespace test::tiled;

constexpr int kWestId = 2;
constexpr int kEastId = 3;
constexpr const char* kWestName = "west door";
const std::string kEastName = "Portal " + std::to_string(kEastId); // left unnamed in the map
// Where the map puts the two doors' centres, the player starting at the origin (column 2).
constexpr Vec2 kWest{6.25f, 1.25f};
constexpr Vec2 kEast{28.25f, 1.25f};
constexpr float kNear = 1e-4f;
const int kCooldownFrames = framesFor(PortalScript::kCooldown);
// The routine that makes a portal ready again runs after the frame's physics step, so the stay
// check sees it ready in the next frame's step.
const int kReadyAgainFrames = kCooldownFrames + 1;

// A door of 1.5 x 2.5 tiles standing on the floor at `column`.
json door(int id, int column, const std::string& name, int partner, bool useOnPortal) {
    json o = rect(id, "Portal", {static_cast<float>(column * kPixels), 56.0f, 24.0f, 40.0f}, name);
    o["properties"] = {property("partner", "object", partner),
                       property("UseOnPortal", "bool", useOnPortal)};
    return o;
}

// Wide and deep enough that the camera, kept over the map, is never stopped by its edges here.
json pairMap(bool westFlips = true, bool eastFlips = true) {
    constexpr std::size_t kWidth = 70;
    constexpr std::size_t kSkyRows = 6;
    constexpr std::size_t kFloorRows = 8;
    std::vector<std::string> rows(kSkyRows, std::string(kWidth, '.'));
    rows.insert(rows.end(), kFloorRows, std::string(kWidth, '#'));
    return tiledMap(rows,
                    {startOn(2, 5), door(kWestId, 8, kWestName, kEastId, westFlips),
                     door(kEastId, 30, "", kWestId, eastFlips)},
                    "tiles_stage1");
}

class PortalTest : public ::testing::Test {
protected:
    explicit PortalTest(const json& map = pairMap()) : level(map) { level.frames(1); }

    test::GameLevel level;

    GameObject& player() { return level.player(); }
    Vec2 playerAt() { return player().transform().position(); }
    Vec2 cameraAt() { return Camera::main(level.world)->transform().position(); }
    PortalScript& portal(const std::string& name) {
        return *level.object(name).getComponent<PortalScript>();
    }
    void putPlayer(Vec2 at) { player().transform().setPosition(at); }
    // Frames until the next use, up to `most`; -1 if none came.
    int framesToNextUse(int most) {
        const std::size_t before = level.events("portal_used").size();
        for (int i = 1; i <= most; ++i) {
            level.frames(1);
            if (level.events("portal_used").size() > before) {
                return i;
            }
        }
        return -1;
    }
};

TEST_F(PortalTest, WalkingInCarriesThePlayerAndTheCameraToThePartnerAndStopsTheBody) {
    level.hold("right");
    ASSERT_GT(framesToNextUse(600), 0) << "the player never reached the west door";
    const std::vector<json> used = level.events("portal_used");
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0]["from"], kWestName);
    EXPECT_EQ(used[0]["to"], kEastName) << "an unnamed portal goes by its prefab and id";
    EXPECT_EQ(used[0]["onPortal"], true);

    // The use comes in the physics step; the frame's own work then has nothing to add but the
    // camera's first step of following, and the run key still held moves nothing until the next
    // step.
    EXPECT_NEAR(playerAt().x, kEast.x, kNear);
    EXPECT_NEAR(playerAt().y, kEast.y, kNear);
    EXPECT_EQ(player().getComponent<Rigidbody2D>()->velocity().y, 0.0f);
    const CameraScript& follow = *Camera::main(level.world)->getComponent<CameraScript>();
    EXPECT_NEAR(cameraAt().x, kEast.x + follow.offset.x * follow.smoothSpeed, kNear);
    EXPECT_NEAR(cameraAt().y, kEast.y + follow.offset.y * follow.smoothSpeed, kNear)
        << "the camera jumps to the partner and follows on from there";
    EXPECT_TRUE(player().getComponent<PlayerMovement>()->onPortal);

    level.world.input().setKey("right", false);
    level.frames(framesFor(2.0f));
    EXPECT_NEAR(cameraAt().x, playerAt().x + follow.offset.x, 0.01f);
    EXPECT_NEAR(cameraAt().y, playerAt().y + follow.offset.y, 0.01f)
        << "the follow brings it back over the player";
}

TEST_F(PortalTest, TheFallIsStoppedTheFaderClearsAndTheCuePlays) {
    level.prefs.SetInt(progress::kSound, 1);
    // The level's start has already cleared the fader: cover it again to see the use clear it.
    Animator& fader = *level.world.findComponentWithTag<Animator>(tags::kScreen);
    fader.Play("covered");
    putPlayer(kWest + Vec2{0.0f, 0.5f});
    player().getComponent<Rigidbody2D>()->setVelocity({0.0f, -8.0f});
    level.frames(1);
    ASSERT_EQ(level.events("portal_used").size(), 1u);
    EXPECT_EQ(player().getComponent<Rigidbody2D>()->velocity(), (Vec2{0.0f, 0.0f}))
        << "a falling player arrives standing still";
    EXPECT_EQ(fader.currentState(), "clear");
    const AudioSource& cue = *level.object(kWestName).getComponent<AudioSource>();
    EXPECT_TRUE(cue.isPlaying()) << "the door the player went through sounds";
    EXPECT_EQ(cue.clip, portal(kWestName).useSound);
    EXPECT_NE(cue.clip, ClipId{}) << "the built cue is there";
}

// Nothing but the player: an enemy, a thrown potion, a dropped coin pass through, and the
// portal stays ready for the player.
TEST_F(PortalTest, OnlyThePlayerIsCarried) {
    struct Case {
        const char* what;
        const char* tag;
        int layer;
    };
    const Case cases[] = {
        {"an enemy", "", rules::kEnemyLayer},
        {"a thrown potion", "", rules::kThrownPotionLayer},
        {"a dropped coin", tags::kBronze, rules::kPickupLayer},
        {"a potion pick-up", tags::kGroundPotion, rules::kPickupLayer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* thing = nullptr;
        {
            World::BuildScope build(level.world);
            thing = &level.world.createObject(c.what);
            if (*c.tag) {
                thing->setTag(c.tag);
            }
            thing->setLayer(c.layer);
            thing->transform().setPosition(kWest);
            RigidbodySettings body;
            body.gravityScale = 0.0f;
            thing->addComponent<Rigidbody2D>(body);
            thing->addComponent<BoxCollider2D>().size = {0.5f, 0.5f};
        }
        level.frames(framesFor(0.5f));
        EXPECT_TRUE(level.events("portal_used").empty());
        EXPECT_NEAR(thing->transform().position().x, kWest.x, kNear);
        EXPECT_TRUE(portal(kWestName).readyToUse);
        level.world.destroy(*thing);
        level.frames(1);
    }
}

// After a use both doors refuse the player for 3 s of game time, whichever he stands in; one
// still standing in a door when it is ready again goes through it, the stay check running every
// physics step. A pause holds the cooldown.
TEST_F(PortalTest, BothDoorsRefuseForThreeSecondsAndAPlayerStillInsideIsSentOn) {
    struct Case {
        const char* what;
        Vec2 standIn;
        int pauseFrames;
        std::string from;
    };
    const Case cases[] = {
        {"standing on in the door he came out of", kEast, 0, kEastName},
        {"walking back into the door he went in by", kWest, 0, kWestName},
        {"with a second of pause in between", kEast, framesFor(1.0f), kEastName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::GameLevel fresh(pairMap());
        fresh.frames(1);
        fresh.player().transform().setPosition(kWest);
        fresh.frames(1);
        ASSERT_EQ(fresh.events("portal_used").size(), 1u);
        const std::int64_t usedAt = fresh.firstFrameOf("portal_used");
        GameManager& manager = *fresh.world.findComponentWithTag<GameManager>(tags::kManager);
        const int waited = kReadyAgainFrames - 1 + c.pauseFrames;
        for (int i = 0; i < waited; ++i) {
            fresh.player().transform().setPosition(c.standIn);
            if (i == 10 && c.pauseFrames > 0) {
                manager.PauseManager(rules::kPause);
            }
            if (i == 10 + c.pauseFrames && c.pauseFrames > 0) {
                manager.PauseManager(rules::kResume);
            }
            fresh.frames(1);
        }
        EXPECT_EQ(fresh.events("portal_used").size(), 1u) << "a door let him through early";
        fresh.player().transform().setPosition(c.standIn);
        fresh.frames(1);
        const std::vector<json> used = fresh.events("portal_used");
        ASSERT_EQ(used.size(), 2u) << "the door he stood in never sent him on";
        EXPECT_EQ(used[1]["frame"].get<std::int64_t>() - usedAt, waited + 1);
        EXPECT_EQ(used[1]["from"], c.from);
    }
}

// UseOnPortal flips the player's flag on each use through that door, and only then.
TEST(PortalFlagTest, EachUseThroughAFlippingDoorFlipsOnPortal) {
    struct Case {
        const char* what;
        bool westFlips;
        bool eastFlips;
        bool afterThere;
        bool afterBack;
    };
    const Case cases[] = {
        {"both flip: there sets it, back restores it", true, true, true, false},
        {"neither flips", false, false, false, false},
        {"only the way there flips", true, false, true, true},
        {"only the way back flips", false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::GameLevel level(pairMap(c.westFlips, c.eastFlips));
        level.frames(1);
        const PlayerMovement& movement = *level.player().getComponent<PlayerMovement>();
        level.player().transform().setPosition(kWest);
        level.frames(1);
        EXPECT_EQ(movement.onPortal, c.afterThere);
        // Standing on in the east door sends him back once it is ready.
        level.frames(kReadyAgainFrames);
        const std::vector<json> used = level.events("portal_used");
        ASSERT_EQ(used.size(), 2u);
        EXPECT_EQ(movement.onPortal, c.afterBack);
        EXPECT_EQ(used[0]["onPortal"], c.afterThere);
        EXPECT_EQ(used[1]["onPortal"], c.afterBack);
        EXPECT_NEAR(level.player().transform().position().x, kWest.x, kNear);
    }
}

TEST_F(PortalTest, TheOverlayJoinsThePairedDoors) {
    DebugShapes shapes;
    collectDebugShapes(level.world, shapes);
    const auto joins = [&](Vec2 from, Vec2 to) {
        return std::any_of(
            shapes.segments.begin(), shapes.segments.end(), [&](const DebugShapes::Segment& s) {
                return std::abs(s.from.x - from.x) < kNear && std::abs(s.to.x - to.x) < kNear;
            });
    };
    EXPECT_TRUE(joins(kWest, kEast));
    EXPECT_TRUE(joins(kEast, kWest));
}

// The flyers hold still while the doors have set the player's onPortal, whatever the player does
// beside them, and take up the chase once a use through a door has cleared it again.
TEST(PortalFlyersTest, TheFlyersHoldStillWhileOnPortalIsSetAndChaseOnceItClears) {
    json map = pairMap();
    map["layers"][1]["objects"].push_back(
        point(4, "Bat", {36 * kPixels + 8, 3 * kPixels + 8}, "bat"));
    map["layers"][1]["objects"].push_back(point(5, "Bee", {37 * kPixels + 8, kPixels + 8}, "bee"));
    test::GameLevel level(map);
    level.frames(1);
    const PlayerMovement& movement = *level.player().getComponent<PlayerMovement>();
    const auto at = [&level](const char* name) {
        return level.object(name).transform().position();
    };
    const Vec2 beside = kEast + Vec2{4.0f, 0.0f};

    level.player().transform().setPosition(kWest);
    level.frames(1);
    ASSERT_TRUE(movement.onPortal);
    level.player().transform().setPosition(beside);
    const Vec2 batBefore = at("bat");
    const Vec2 beeBefore = at("bee");
    level.frames(framesFor(2.0f));
    EXPECT_EQ(at("bat"), batBefore);
    EXPECT_EQ(at("bee"), beeBefore);
    EXPECT_TRUE(level.events("enemy_attack").empty());

    // Back through the east door once it is ready again: the flag clears.
    level.frames(kReadyAgainFrames);
    level.player().transform().setPosition(kEast);
    level.frames(1);
    ASSERT_FALSE(movement.onPortal);
    level.player().transform().setPosition(beside);
    level.frames(framesFor(2.0f));
    EXPECT_NE(at("bat"), batBefore);
    EXPECT_NE(at("bee"), beeBefore);
    EXPECT_FALSE(level.events("enemy_attack").empty());
}

} // namespace
} // namespace sky
