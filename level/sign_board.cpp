#include "level/sign_board.hpp"

#include "level/sign_words.hpp"
#include "platform/game_object.hpp"
#include "platform/text.hpp"

namespace sky {

void SignBoard::start() {
    if (shown_.empty() && panel) {
        panel->setActive(false);
    }
}

void SignBoard::show(const std::string& words) {
    shown_ = words;
    if (label) {
        label->text = signWords(words, touch);
    }
    if (panel) {
        panel->setActive(true);
    }
}

void SignBoard::hide(const std::string& words) {
    // Two signs close together: leaving the first must not hide the second's words.
    if (words != shown_) {
        return;
    }
    shown_.clear();
    if (panel) {
        panel->setActive(false);
    }
}

} // namespace sky
