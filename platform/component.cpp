#include "platform/component.hpp"

#include "platform/game_object.hpp"
#include "platform/world.hpp"

namespace sky {

Transform& Component::transform() const {
    return owner_->transform();
}

World& Component::world() const {
    return owner_->world();
}

void Component::setEnabled(bool enabled) {
    if (enabled != enabled_) {
        enabled_ = enabled;
        world().enabledChanged(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return live_;
}

void Component::startRoutine(Routine routine) {
    // A routine belongs to its object: an inactive or removed object runs none.
    if (owner_->destroyed() || !owner_->activeInHierarchy()) {
        return;
    }
    world().routines().start(owner_->id(), std::move(routine), world().time());
}

} // namespace sky
