#pragma once

#include "platform/game_object.hpp"

namespace sky {

class World;

// A line over every scene, kept across scene loads, that tells the player their progress cannot
// be saved right now. It stays while the store's commits fail and goes once one works.
class SaveNotice {
public:
    static constexpr const char* kObjectName = "SaveNotice";
    static constexpr const char* kText = "Progress cannot be saved right now";

    // Called by the runtime after every frame's commit, before drawing.
    void update(World& world, bool savingBlocked);

private:
    static constexpr GameObject::Id kNoObject = 0;

    void build(World& world);

    GameObject::Id notice_ = kNoObject;
};

} // namespace sky
