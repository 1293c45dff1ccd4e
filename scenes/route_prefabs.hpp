#pragma once

namespace sky {

class PrefabRegistry;

// The route hints, rectangles of the map that only the demo player reads.
void registerRoutePrefabs(PrefabRegistry& prefabs);

} // namespace sky
