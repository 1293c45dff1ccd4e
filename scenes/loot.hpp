#pragma once

#include "platform/template.hpp"

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class SpriteLibrary;

// The templates of dropped items, one per pick-up kind and named after its tag, so that a dropped
// potion is a "Ground potion(Clone)". A copy flies on its own body with no collider until the
// container that threw it gives it one.
class Loot {
public:
    explicit Loot(SpriteLibrary& sprites);

    // std::out_of_range for a tag that is no pick-up kind.
    const TemplateRef& item(std::string_view tag) const;
    std::vector<TemplateRef> items(std::initializer_list<std::string_view> tags) const;

private:
    std::map<std::string, TemplateRef, std::less<>> items_;
};

} // namespace sky
