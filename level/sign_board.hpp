#pragma once

#include "platform/component.hpp"

#include <string>

namespace sky {

class Text;

// The HUD's panel that shows the words of the sign the player stands by (see sign_words.hpp for
// how a sign names a control). Tagged "Sign board"; it stays active and shows or hides its
// panel, so signs can always find it.
class SignBoard : public Component {
public:
    GameObject* panel = nullptr;
    Text* label = nullptr;
    // The on-screen buttons are shown: a sign's controls are written as those buttons.
    bool touch = false;

    void show(const std::string& words);
    void hide(const std::string& words);
    const std::string& shown() const { return shown_; }

    void start() override;

private:
    std::string shown_;
};

} // namespace sky
