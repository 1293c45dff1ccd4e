#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/render_text_draw.hpp"

#include <string>

namespace sky {

// A UI label filling its RectTransform.
class Text : public Component {
public:
    std::string text;
    float pointSize = TextDraw::kDefaultPointSize;
    Color color;
    TextDraw::Align align = TextDraw::Align::Center;
    bool shrinkToFit = false; // see TextDraw
};

} // namespace sky
