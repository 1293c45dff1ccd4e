#pragma once

#include "platform/component.hpp"

namespace sky {

class CanvasGroup;

// A question asked over a screen, whose dimmer takes the taps meant for what lies under it. Once
// that screen has faded from sight the question is withdrawn unanswered, so the next visit finds
// the screen as it was before the question.
class ModalBox : public Component {
public:
    CanvasGroup* screen = nullptr; // the screen it is asked on

    void update() override;
};

} // namespace sky
