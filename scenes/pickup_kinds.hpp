#pragma once

#include "rules/tags.hpp"

#include <array>

namespace sky {

// What can be picked up, placed in a level or dropped from a container or an enemy: the prefab
// that places it, its tag (which says what touching it does), the template name of its dropped
// copies, and its picture on the props sheet.
struct PickupKind {
    const char* prefab;
    const char* tag;
    const char* frame;
    const char* what;
};

inline constexpr std::array kPickupKinds{
    PickupKind{"Bronze", tags::kBronze, "coin_bronze_0", "A bronze coin"},
    PickupKind{"Silver", tags::kSilver, "coin_silver_0", "A silver coin"},
    PickupKind{"RedGem", tags::kRedGem, "gem_red", "A red gem"},
    PickupKind{"GreenGem", tags::kGreenGem, "gem_green", "A green gem"},
    PickupKind{"BlueGem", tags::kBlueGem, "gem_blue", "A blue gem"},
    PickupKind{"Life", tags::kLife, "heart_pickup", "A heart that gives back a life"},
    PickupKind{"GroundPotion", tags::kGroundPotion, "potion_pickup", "A potion to carry and throw"},
};

} // namespace sky
