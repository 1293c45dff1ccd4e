#pragma once

#include "platform/game_object.hpp"
#include "platform/world.hpp"

namespace sky {

// The screen-wide canvas of an overlay a provider shows over every scene (adverts, the
// achievements): drawn above a held screen and kept across scene loads. `kept` remembers it, so
// the canvas is made once and made again only if a world teardown took it.
GameObject& keptOverlayCanvas(World& world, GameObject::Id& kept, const char* name,
                              int sortingOrder);

} // namespace sky
