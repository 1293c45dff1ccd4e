#pragma once

#include "platform/component.hpp"

#include <string>
#include <string_view>

namespace sky {

class PrefabRegistry;
class SpriteLibrary;

inline constexpr std::string_view kPropsSheet = "sprites/props";

// The words on a sign, for whatever shows them when the player stands by it.
class SignMessage : public Component {
public:
    std::string text;
};

// The prefabs the levels place: the end gate, coins, gems, flames, signs and loose spikes. Their
// pictures come from kPropsSheet when a level is spawned, not when they are registered.
void registerLevelPrefabs(PrefabRegistry& prefabs, SpriteLibrary& sprites);

} // namespace sky
