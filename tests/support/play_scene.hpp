#pragma once

#include "level/camera_shake.hpp"
#include "level/game_manager.hpp"
#include "level/potion_sounds.hpp"
#include "level/sound_manager.hpp"
#include "level/world_sounds.hpp"
#include "platform/audio_device.hpp"
#include "platform/audio_source.hpp"
#include "platform/box_collider2d.hpp"
#include "platform/camera.hpp"
#include "platform/game_time.hpp"
#include "platform/preferences.hpp"
#include "platform/world.hpp"
#include "progress/progress_reset.hpp"
#include "rules/layers.hpp"
#include "rules/tags.hpp"
#include "support/headless_world.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sky::test {

// A headless game scene for the components of a level: a store holding the first-run values
// with sound on, a simulated sound device, every cue player with one clip per cue (so the clip on
// a source names the cue), the main camera with its shake, and the level manager (with no levels).
class PlaySceneTest : public ::testing::Test, public HeadlessWorld {
protected:
    static constexpr int kGroundLayer = rules::kGroundLayer;
    static constexpr int kPlayerLayer = rules::kPlayerLayer;
    static constexpr int kEnemyLayer = rules::kEnemyLayer;
    static constexpr int kContainerLayer = rules::kContainerLayer;
    static constexpr int kPumpLayer = rules::kPumpLayer;
    static constexpr int kPickupLayer = rules::kPickupLayer;
    static constexpr int kDeadPlayerLayer = rules::kDeadPlayerLayer;
    PlaySceneTest() : HeadlessWorld(7) {}

    SoundManager* playerSounds = nullptr;
    WorldSounds* worldSounds = nullptr;
    PotionSounds* potionSounds = nullptr;
    CameraShake* shake = nullptr;
    GameManager* manager = nullptr;

    void SetUp() override {
        progress::resetProgress(prefs);
        World::BuildScope build(world);
        playerSounds = &cuePlayer<SoundManager>(tags::kPlayerSounds);
        playerSounds->jumpClips = {clip()};
        playerSounds->attackClips = {clip()};
        playerSounds->hurtClips = {clip()};
        playerSounds->throwPotionClip = clip();
        worldSounds = &cuePlayer<WorldSounds>(tags::kWorldSounds);
        for (ClipId* c :
             {&worldSounds->coinsClip, &worldSounds->gemsClip, &worldSounds->flameClip,
              &worldSounds->pickUpHeart, &worldSounds->pickUpPotion, &worldSounds->openChest}) {
            *c = clip();
        }
        potionSounds = &cuePlayer<PotionSounds>(tags::kPotionSounds);
        potionSounds->clips = {clip()};
        GameObject& cam = world.createObject("Main Camera");
        cam.setTag(Camera::kMainTag);
        cam.addComponent<Camera>();
        shake = &cam.addComponent<CameraShake>();
        GameObject& m = world.createObject("Game manager");
        m.setTag(tags::kManager);
        manager = &m.addComponent<GameManager>();
    }

    static AudioSource& sourceOf(const Component& cuePlayer) {
        return *cuePlayer.getComponent<AudioSource>();
    }

    // A solid floor on the ground layer whose top is at `top`, from x = left to x = right.
    GameObject& addFloor(float left, float right, float top = 0.0f) {
        constexpr float kThickness = 1.0f;
        World::BuildScope build(world);
        GameObject& o = world.createObject("Floor");
        o.setLayer(kGroundLayer);
        o.transform().setPosition({(left + right) / 2.0f, top - kThickness / 2.0f});
        o.addComponent<BoxCollider2D>().size = {right - left, kThickness};
        return o;
    }

private:
    template <class T> T& cuePlayer(const char* tag) {
        GameObject& o = world.createObject(tag);
        o.setTag(tag);
        o.addComponent<AudioSource>();
        return o.addComponent<T>();
    }
};

} // namespace sky::test
