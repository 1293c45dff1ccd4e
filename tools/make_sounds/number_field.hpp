#pragma once

#include "tools/make_sounds/setting.hpp"

#include <cstddef>
#include <string_view>

namespace sky {

// A numeric setting of some struct with its allowed range; a whole one takes integers only.
template <typename Owner> struct NumberField {
    std::string_view key;
    double Owner::*member;
    double min;
    double max;
    bool whole = false;
};

// Sets the field the setting names; false when no field has that key.
template <typename Owner, std::size_t Count>
bool applyNumberField(Owner& owner, const NumberField<Owner> (&fields)[Count],
                      const Setting& setting) {
    for (const NumberField<Owner>& field : fields) {
        if (field.key == setting.key()) {
            owner.*field.member = field.whole ? setting.whole(static_cast<int>(field.min),
                                                              static_cast<int>(field.max))
                                              : setting.number(field.min, field.max);
            return true;
        }
    }
    return false;
}

} // namespace sky
