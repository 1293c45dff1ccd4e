#pragma once

#include "platform/component.hpp"
#include "platform/world.hpp"

namespace sky {

// With the demo player, goes on through the levels: once a win screen has stopped the clock and
// no advert holds the screen, it taps the screen's Next as a finger at its middle would.
class NextLevelPresser : public Component, public InputDriver {
public:
    void start() override;
    void onDestroy() override;
    void steer(Input& input) override;
};

} // namespace sky
