#pragma once

#include "platform/math.hpp"

#include <string>

namespace sky {

// One text in canvas points: wrapped to the rect's width (newlines break too), centred
// vertically in the rect and aligned horizontally.
struct TextDraw {
    static constexpr float kDefaultPointSize = 24.0f;
    enum class Align { Left, Center, Right };

    std::string text;
    Rect rect;
    float pointSize = kDefaultPointSize;
    Color color;
    Align align = Align::Left;
    // Wrapped lines taller than the rect are drawn a font size smaller, down to the smallest,
    // instead of running over what lies above and below.
    bool shrinkToFit = false;
};

} // namespace sky
