#pragma once

#include "platform/component.hpp"

#include <algorithm>

namespace sky {

// Fades and locks a UI subtree. The alpha is held within 0..1 however it is set.
class CanvasGroup : public Component {
public:
    bool interactable = true;
    bool blocksRaycasts = true;

    float alpha() const { return alpha_; }
    void setAlpha(float alpha) { alpha_ = std::clamp(alpha, 0.0f, 1.0f); }

private:
    float alpha_ = 1.0f;
};

} // namespace sky
