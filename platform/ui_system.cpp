#include "platform/ui_system.hpp"

#include "platform/button.hpp"
#include "platform/game_object.hpp"
#include "platform/input.hpp"
#include "platform/ui_nodes.hpp"
#include "platform/world.hpp"

namespace sky {
namespace {

Button* usableButton(const UiNode& node) {
    Button* b = node.object->getComponent<Button>();
    return b && b->isActiveAndEnabled() && b->interactable && node.interactable ? b : nullptr;
}

} // namespace

Button* UiSystem::buttonAt(Vec2 canvasPoint) const {
    const std::vector<UiNode> nodes = uiNodesInDrawOrder(world_);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (Button* b = usableButton(*it); b && b->hitRect().contains(canvasPoint)) {
            return b;
        }
    }
    return nullptr;
}

Button* UiSystem::button(std::string_view name) const {
    for (const UiNode& node : uiNodesInDrawOrder(world_)) {
        if (Button* b = usableButton(node); b && node.object->name() == name) {
            return b;
        }
    }
    return nullptr;
}

void UiSystem::process(const Input& input) {
    for (const Pointer& p : input.pointers()) {
        const Vec2 at = world_.viewport().windowToCanvas(p.window);
        if (p.pressedThisFrame) {
            if (Button* b = buttonAt(at)) {
                pointerTargets_[p.id] = b->gameObject().id();
                b->press(p.id);
            }
        }
        if (p.releasedThisFrame) {
            const auto it = pointerTargets_.find(p.id);
            if (it == pointerTargets_.end()) {
                continue;
            }
            GameObject* target = world_.object(it->second);
            pointerTargets_.erase(it);
            if (Button* b = target ? target->getComponent<Button>() : nullptr) {
                if (b->hitRect().contains(at) && b->interactable && b->isActiveAndEnabled()) {
                    click(*b, p.id);
                } else {
                    b->release(p.id, false);
                }
            }
        }
    }
}

void UiSystem::click(Button& b, int holder) {
    clicked_.push_back(b.gameObject().name());
    b.release(holder, true);
}

void UiSystem::hold(std::string_view name, bool down) {
    const auto it = scriptedHolds_.find(name);
    if (!down) {
        if (it != scriptedHolds_.end()) {
            if (GameObject* o = world_.object(it->second)) {
                if (Button* b = o->getComponent<Button>()) {
                    b->release(kScriptedHolder, false);
                }
            }
            scriptedHolds_.erase(it);
        }
        return;
    }
    if (it != scriptedHolds_.end()) {
        // The same name may now be a new button, after a scene load.
        const GameObject* held = world_.object(it->second);
        if (held && held->getComponent<Button>() && held->getComponent<Button>()->held()) {
            return;
        }
        scriptedHolds_.erase(it);
    }
    if (Button* b = button(name)) {
        scriptedHolds_.emplace(std::string(name), b->gameObject().id());
        b->press(kScriptedHolder);
    }
}

void UiSystem::tap(std::string_view name) {
    if (Button* b = button(name)) {
        b->press(kScriptedHolder - 1);
        click(*b, kScriptedHolder - 1);
    }
}

std::vector<std::string> UiSystem::heldNames() const {
    std::vector<std::string> names;
    for (const UiNode& node : uiNodesInDrawOrder(world_)) {
        if (Button* b = usableButton(node); b && b->held()) {
            names.push_back(node.object->name());
        }
    }
    return names;
}

} // namespace sky
