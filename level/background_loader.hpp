#pragma once

#include "platform/component.hpp"

namespace sky {

class GameObject;

// Shows the background set of the stage that "Current level" belongs to.
class BackgroundLoader : public Component {
public:
    static constexpr int kLastFirstStageLevel = 10;
    static constexpr int kLastSecondStageLevel = 21;

    GameObject* Background1 = nullptr;
    GameObject* Background2 = nullptr;

    void start() override;

private:
    void show(bool firstStage);
};

} // namespace sky
