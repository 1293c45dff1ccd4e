#pragma once

#include "platform/component.hpp"

#include <vector>

namespace sky {

class Collider2D;
class Image;
class WorldSounds;
struct Collision2D;

// The player's stock of potions, shown as a row of icons, and the pick-ups that refill it. The
// stock is not saved: each level starts with the stock set here.
class PlayerPotion : public Component {
public:
    std::vector<Image*> potion;        // four icons, left to right
    int totalPotion = 3;               // at level start, then what is carried
    GameObject* extraPotion = nullptr; // shows the fourth slot; inactive until the perk

    void UsePotion();
    void ExtraPotion();
    int maxPotions() const { return maxPotion; }

    void start() override;
    void onTriggerEnter(Collider2D& other) override;
    void onCollisionEnter(const Collision2D& collision) override;

private:
    void AddPotion(GameObject& _potion);
    void checkPotion();

    int maxPotion = 3;
    WorldSounds* sound = nullptr;
};

} // namespace sky
