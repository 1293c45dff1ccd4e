/*
 * Makes one template per pick-up kind, keyed by its tag, and equips objects to throw copies of
 * them. The constructor fills the map once, and the lookups and addDrop then only read it. Apart
 * from that, itemsInOrder checks the two item counts in a prefab's settings.
 */
#include "scenes/loot.hpp"

#include "level/drop_script.hpp"
#include "platform/game_object.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "rules/layers.hpp"
#include "rules/tags.hpp"
#include "scenes/pickup_kinds.hpp"
#include "scenes/prefab_parts.hpp"

#include <stdexcept>
#include <utility>

namespace sky {

// Equal counts pass. With minItems 4 and maxItems 3 the problem is reported under minItems,
// starting "4 is above maxItems 3".
std::optional<SettingProblem> itemsInOrder(const PrefabSettings& settings) {
    const int fewest = settings.get<int>("minItems");
    const int bound = settings.get<int>("maxItems");
    if (fewest <= bound) {
        return std::nullopt;
    }
    return SettingProblem{"minItems", std::to_string(fewest) + " is above maxItems " +
                                          std::to_string(bound) +
                                          ": the fewest items may not exceed the most"};
}

// Each template copies its kind but only points to the library, which must therefore outlive all
// of them.
Loot::Loot(SpriteLibrary& sprites) {
    SpriteLibrary* library = &sprites;
    for (const PickupKind& kind : kPickupKinds) {
        items_.emplace(kind.tag, makeTemplate(kind.tag, [library, kind](GameObject& o) {
                           o.setTag(kind.tag);
                           o.setLayer(rules::kPickupLayer);
                           o.addComponent<Rigidbody2D>();
                           addPicture(o, *library, kPropsSheet, kind.frame, kMiddle).sortingOrder =
                               kItemSortingOrder;
                       }));
    }
}

// The reference points into this object's map, so it is good only as long as this Loot lives.
const TemplateRef& Loot::item(std::string_view tag) const {
    const auto found = items_.find(tag);
    if (found == items_.end()) {
        throw std::out_of_range("no pick-up is tagged \"" + std::string(tag) + "\"");
    }
    return found->second;
}

// Keeps the order and repeats of `tags`: a tag given twice yields two entries.
std::vector<TemplateRef> Loot::items(const std::vector<std::string_view>& tags) const {
    std::vector<TemplateRef> list;
    for (const std::string_view tag : tags) {
        list.push_back(item(tag));
    }
    return list;
}

DropScript& Loot::addDrop(GameObject& object, const std::vector<std::string_view>& tags,
                          int minItems, int maxItems) const {
    // Looked up before the component is added, so an unknown tag in the list throws while the
    // object is still untouched.
    std::vector<TemplateRef> thrown = items(tags);
    auto& drop = object.addComponent<DropScript>();
    drop.loot = std::move(thrown);
    drop.minItems = minItems;
    drop.maxItems = maxItems;
    // The life and the potion are set whatever `tags` holds, so a caller need not list them.
    drop.life = item(tags::kLife);
    drop.potion = item(tags::kGroundPotion);
    return drop;
}

} // namespace sky
