/*
 * Deactivates its own object once the assigned screen's alpha reaches zero; without a screen it
 * stays open.
 */
#include "menu/modal_box.hpp"

#include "platform/canvas_group.hpp"
#include "platform/game_object.hpp"

namespace sky {

void ModalBox::update() {
    if (screen && screen->alpha() <= 0.0f) {
        gameObject().setActive(false);
    }
}

} // namespace sky
