#pragma once

#include "platform/template.hpp"
#include "scenes/prefab_registry.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class DropScript;
class GameObject;
class SpriteLibrary;

// What a level may ask of a drop: more items would flood the level with bodies.
inline constexpr SettingRange kItemsRange{0.0, 50.0};

// maxItems is one more than the most items, so a drop needs minItems at most maxItems: the rule
// of every prefab that takes both.
std::optional<SettingProblem> itemsInOrder(const PrefabSettings& settings);

// The templates of dropped items, one per pick-up kind and named after its tag, so that a dropped
// potion is a "Ground potion(Clone)". A copy flies on its own body with no collider until the
// container that threw it gives it one.
class Loot {
public:
    explicit Loot(SpriteLibrary& sprites);

    // std::out_of_range for a tag that is no pick-up kind.
    const TemplateRef& item(std::string_view tag) const;
    std::vector<TemplateRef> items(const std::vector<std::string_view>& tags) const;
    // A drop that throws items from these, and a life or a potion in their place as the cards
    // allow.
    DropScript& addDrop(GameObject& object, const std::vector<std::string_view>& tags, int minItems,
                        int maxItems) const;

private:
    std::map<std::string, TemplateRef, std::less<>> items_;
};

} // namespace sky
