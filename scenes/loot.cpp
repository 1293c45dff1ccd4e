#include "scenes/loot.hpp"

#include "platform/game_object.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "rules/layers.hpp"
#include "scenes/pickup_kinds.hpp"
#include "scenes/prefab_parts.hpp"

#include <stdexcept>

namespace sky {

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

const TemplateRef& Loot::item(std::string_view tag) const {
    const auto found = items_.find(tag);
    if (found == items_.end()) {
        throw std::out_of_range("no pick-up is tagged \"" + std::string(tag) + "\"");
    }
    return found->second;
}

std::vector<TemplateRef> Loot::items(std::initializer_list<std::string_view> tags) const {
    std::vector<TemplateRef> list;
    for (const std::string_view tag : tags) {
        list.push_back(item(tag));
    }
    return list;
}

} // namespace sky
