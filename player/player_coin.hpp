#pragma once

#include "platform/component.hpp"

namespace sky {

class Collider2D;
class Text;
class WorldSounds;

// The coins and gems the player picks up in a level. They are kept under
// "tempCoins" until the level is won; the counter shows them together with the
// banked total.
class PlayerCoin : public Component {
public:
    int Coin = 0;
    Text* coinText = nullptr;
    // A dark copy of the counter drawn behind it, so it always shows the same
    // number.
    Text* coinShadow = nullptr;

    void start() override;
    void onTriggerEnter(Collider2D& other) override;

private:
    void AddCoin(int coinAmount);
    void showTotal();

    WorldSounds* sound = nullptr;
};

} // namespace sky
