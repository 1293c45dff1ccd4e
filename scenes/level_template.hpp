#pragma once

#include "platform/template.hpp"

#include <string_view>

namespace sky {

class GameObject;
class PrefabRegistry;
class SpriteLibrary;
struct TiledMap;

// Sheets are named by their path under the asset root; a map's "tiles" names one in this folder.
inline constexpr std::string_view kSpriteFolder = "sprites/";

// Gives a tile-high object a trigger along its floor, `width` tiles wide and tagged Spikes: only
// the points hurt, not the air above them.
void addSpikesArea(GameObject& object, float width);

// The level as one template, spawned at the origin where the player starts. The root is named
// after the file; under it a picture per tile, a collider per horizontal run of solid tiles (on
// `groundLayer`), a trigger per run of spikes, an object per map object, built by its prefab, a
// trigger under the whole map for falling out of it, and the map's extent for the camera. Pits
// (columns with nothing on the map's bottom) are shaded dark where the sheet has the frames. Once
// all are built, before any wakes, each prefab's link step runs on its objects. The map is
// validated, and every tile's frame looked up, before this returns (LevelError).
TemplateRef buildLevelTemplate(const TiledMap& map, const PrefabRegistry& prefabs,
                               SpriteLibrary& sprites, int groundLayer);

} // namespace sky
