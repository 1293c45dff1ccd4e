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
};

} // namespace sky
