#pragma once

#include "platform/component.hpp"

namespace sky {

// A sign whose text bubble shows while the player stands in the sign's trigger area.
class SignScript : public Component {
public:
    GameObject* message = nullptr;

    void start() override;
    void onTriggerEnter(Collider2D& other) override;
    void onTriggerExit(Collider2D& other) override;

private:
    void ShowMessage();

    // The player may have several colliders in the area; the bubble stays while any one is in.
    int playerColliders = 0;
};

} // namespace sky
