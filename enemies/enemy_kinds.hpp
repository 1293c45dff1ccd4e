#pragma once

#include <array>
#include <string_view>

namespace sky {

// The enemy kinds by their card in the gallery: entry i is the prefab whose kills the key
// "Enemy " + i counts, and the name the gallery writes on its card.
inline constexpr std::array<std::string_view, 10> kEnemyKinds = {
    "Slime",   "Goblin", "Knight", "Frog",         "SpearGuard",
    "Crawler", "Bat",    "Bee",    "HornedGoblin", "PurpleSlime"};

} // namespace sky
