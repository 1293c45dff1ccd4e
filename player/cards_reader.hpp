#pragma once

#include "platform/component.hpp"

namespace sky {

// Applies the perks of the owned cards once at every level start: some call
// into the player's components, others rewrite the tuning values those
// components read. The scene starts it before the player so the rewritten
// values are in place for the player's own start.
class CardsReader : public Component {
public:
    void start() override;

private:
    void readCards();
};

} // namespace sky
