#pragma once

#include "platform/component.hpp"

#include <string>

namespace sky {

// A sign's words, on the sign's message object: shown on the HUD's sign board while the object is
// active, which is while the player stands by the sign.
class SignMessage : public Component {
public:
    std::string text;

    void onEnable() override;
    void onDisable() override;
};

} // namespace sky
