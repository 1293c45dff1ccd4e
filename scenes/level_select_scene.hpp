#pragma once

namespace sky {
class World;
}

namespace sky::scenes {

// A plain "Menu": the unlocked levels as buttons; choosing one plays it.
void buildLevelSelectScene(World& world);

} // namespace sky::scenes
