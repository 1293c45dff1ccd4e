#include "menu/credit_script.hpp"

#include "platform/transform.hpp"
#include "platform/world.hpp"

namespace sky {

void CreditScript::start() {
    startPos = {transform().position().x, transform().localPosition().y, 0.0f};
}

void CreditScript::update() {
    if (start_) {
        Vec2 position = transform().position();
        position.y += speed * world().time().deltaTime;
        transform().setPosition(position);
    } else {
        resetPos();
    }
    if (transform().localPosition().y > kTopHeight) {
        resetPos();
    }
}

// World x first, then local y, so the start holds under any parent.
void CreditScript::resetPos() {
    transform().setPosition({startPos.x, transform().localPosition().y});
    transform().setLocalPosition({transform().localPosition().x, startPos.y});
}

} // namespace sky
