#pragma once

#include "platform/audio_device.hpp"
#include "platform/world.hpp"

#include <string>
#include <vector>

namespace sky::scenes {

// A sound the build made, by name ("jump_1" is sounds/jump_1.ogg); none without a sound device.
inline ClipId soundClip(World& world, const std::string& name) {
    AudioDevice* audio = world.audio();
    return audio ? audio->loadClip("sounds/" + name + ".ogg") : ClipId{};
}

// stem_1 to stem_count.
inline std::vector<ClipId> soundClips(World& world, const std::string& stem, int count) {
    std::vector<ClipId> list;
    for (int i = 1; i <= count; ++i) {
        list.push_back(soundClip(world, stem + "_" + std::to_string(i)));
    }
    return list;
}

} // namespace sky::scenes
