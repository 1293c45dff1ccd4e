/*
 * Builds a simple level menu: camera, music, button sound and adverts, then a canvas with a button
 * for each unlocked level, in centred rows of six. The saved preferences decide both whether the
 * music plays and which levels appear. Pressing a button stores its level number in those
 * preferences and then asks for the "Game" scene.
 */
#include "scenes/level_select_scene.hpp"

#include "level/game_music.hpp"
#include "level/menu_sounds.hpp"
#include "menu/ads_manager.hpp"
#include "platform/audio_device.hpp"
#include "platform/audio_source.hpp"
#include "platform/camera.hpp"
#include "platform/game_object.hpp"
#include "platform/preferences.hpp"
#include "platform/sprite_library.hpp"
#include "platform/world.hpp"
#include "progress/progress_keys.hpp"
#include "scenes/level_list.hpp"
#include "scenes/sound_clips.hpp"
#include "scenes/ui_kit.hpp"

namespace sky::scenes {
namespace {

constexpr int kColumns = 6;
constexpr float kButtonSize = 120.0f;
// The distance between button centres, both across and down. Buttons 120 wide and 90 high are thus
// 30 apart in a row and 60 apart between rows.
constexpr float kButtonStep = 150.0f;

} // namespace

void buildLevelSelectScene(World& world) {
    world.setTimeScale(1.0f);
    GameObject& cam = world.createObject("Main Camera");
    cam.setTag(Camera::kMainTag);
    cam.addComponent<Camera>().backgroundColor = {0.18f, 0.22f, 0.42f, 1.0f};

    GameObject& music = world.createObject("Menu music");
    music.addComponent<AudioSource>();
    music.addComponent<GameMusic>().Songs = {soundClip(world, "menu_music")};
    // The music object is made either way and only switched off when the saved setting is 0.
    music.setActive(world.prefs().GetInt(progress::kMusic) != 0);
    GameObject& soundObject = world.createObject("Menu sounds");
    soundObject.addComponent<AudioSource>();
    auto& sounds = soundObject.addComponent<MenuSounds>();
    sounds.buttonClip = soundClip(world, "button");
    world.createObject("Ads").addComponent<AdsManager>();

    GameObject& canvas = ui::canvas(world, "Menu canvas", 0);
    ui::label(canvas, "Title", "Skyvale", {{0.5f, 0.0f}, {0.0f, 110.0f}, {800.0f, 110.0f}}, 96.0f);
    ui::label(canvas, "Subtitle", "Choose a level", {{0.5f, 0.0f}, {0.0f, 200.0f}, {800.0f, 50.0f}},
              36.0f);
    const Sprite picture = world.sprites().sprite("sprites/hud", "button_wide");
    // A bad level list makes this throw LevelError, which leaves the function with the world
    // already partly built.
    const int count = static_cast<int>(LevelList::load().size());
    int shown = 0;
    for (int level = 0; level < count; ++level) {
        // Only a stored 1 counts as unlocked. A skipped level takes no place in the grid, since
        // positions follow `shown` and not `level`.
        if (world.prefs().GetInt(progress::levelUnlockKey(level)) != 1) {
            continue;
        }
        // Centres a full row on the canvas: the first button gets 0 - 2.5, so x = -375, and the
        // sixth 5 - 2.5, so x = 375. The seventh starts again at -375, one row down at y = 470.
        const float column = static_cast<float>(shown % kColumns) - (kColumns - 1) / 2.0f;
        const float row = static_cast<float>(shown / kColumns);
        ++shown;
        ui::textButton(canvas, "Level" + std::to_string(level), picture, std::to_string(level),
                       {{0.5f, 0.0f},
                        {column * kButtonStep, 320.0f + row * kButtonStep},
                        {kButtonSize, 90.0f}},
                       [&world, &sounds, level] {
                           sounds.button();
                           world.prefs().SetInt(progress::kCurrentLevel, level);
                           world.loadSceneAsync("Game");
                       });
    }
}

} // namespace sky::scenes
