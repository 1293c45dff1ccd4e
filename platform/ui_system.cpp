#include "platform/ui_system.hpp"

#include "platform/button.hpp"
#include "platform/canvas.hpp"
#include "platform/game_object.hpp"
#include "platform/image.hpp"
#include "platform/input.hpp"
#include "platform/rect_transform.hpp"
#include "platform/ui_nodes.hpp"
#include "platform/world.hpp"

#include <algorithm>
#include <cmath>

namespace sky {
namespace {

// A step sideways costs this many steps along the pressed direction, so the button straight
// ahead wins over a nearer one off to the side.
constexpr float kAcrossWeight = 2.0f;
// Canvas points a centre must lie ahead of the focus's to count as lying that way.
constexpr float kAheadEpsilon = 0.5f;

// A button belongs to its nearest canvas.
bool underHoldingCanvas(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (const Canvas* canvas = t->gameObject().getComponent<Canvas>()) {
            return canvas->aboveHold;
        }
    }
    return false;
}

Button* usableButton(const UiNode& node) {
    Button* b = node.object->getComponent<Button>();
    return b && b->isActiveAndEnabled() && b->interactable && node.interactable ? b : nullptr;
}

// Seen, and open to input: the groups above it neither fade it out nor lock it.
bool reachable(const UiNode& node) {
    return node.alpha > 0.0f && node.interactable;
}

// A picture that a pointer cannot pass through, so nothing under it takes the press.
bool stopsPointer(const UiNode& node, Vec2 canvasPoint) {
    const Image* image = node.object->getComponent<Image>();
    const RectTransform* r = node.object->getComponent<RectTransform>();
    return image && image->raycastTarget && image->isActiveAndEnabled() && r &&
           r->rect().contains(canvasPoint);
}

std::vector<Button*> focusableButtons(const World& world) {
    std::vector<Button*> buttons;
    for (const UiNode& node : uiNodesInDrawOrder(world)) {
        if (Button* b = UiSystem::focusable(node)) {
            buttons.push_back(b);
        }
    }
    return buttons;
}

bool isWithin(const GameObject& object, GameObject::Id ancestor) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (t->gameObject().id() == ancestor) {
            return true;
        }
    }
    return false;
}

Vec2 centreOf(const Button& b) {
    const Rect r = b.hitRect();
    return {r.x + r.w / 2.0f, r.y + r.h / 2.0f};
}

// The scene's chosen button, else the one nearest the canvas's top-left corner.
Button* firstFocus(const std::vector<Button*>& buttons) {
    const auto marked = std::find_if(buttons.begin(), buttons.end(),
                                     [](const Button* b) { return b->defaultFocus; });
    if (marked != buttons.end()) {
        return *marked;
    }
    const auto nearest =
        std::min_element(buttons.begin(), buttons.end(), [](const Button* a, const Button* b) {
            return centreOf(*a).length() < centreOf(*b).length();
        });
    return nearest == buttons.end() ? nullptr : *nearest;
}

} // namespace

Button* UiSystem::focusable(const UiNode& node) {
    Button* b = usableButton(node);
    return b && reachable(node) ? b : nullptr;
}

bool UiSystem::takesInput(const GameObject& object) const {
    return !world_.screenHeld() || underHoldingCanvas(object);
}

// From the top down, the first thing the eye finds under the point decides.
Button* UiSystem::buttonAt(Vec2 canvasPoint) const {
    const std::vector<UiNode> nodes = uiNodesInDrawOrder(world_);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (!reachable(*it) || !takesInput(*it->object)) {
            continue;
        }
        if (Button* b = focusable(*it); b && b->hitRect().contains(canvasPoint)) {
            return b;
        }
        if (stopsPointer(*it, canvasPoint)) {
            return nullptr;
        }
    }
    return nullptr;
}

Button* UiSystem::button(std::string_view name) const {
    for (const UiNode& node : uiNodesInDrawOrder(world_)) {
        if (Button* b = focusable(node);
            b && node.object->name() == name && buttonAt(centreOf(*b)) == b) {
            return b;
        }
    }
    return nullptr;
}

void UiSystem::closeHold() {
    if (!world_.screenHeld()) {
        return;
    }
    for (const UiNode& node : uiNodesInDrawOrder(world_)) {
        if (Button* b = usableButton(node);
            b && b->closesHold && underHoldingCanvas(*node.object)) {
            tapNow(*b, kFocusHolder);
            return;
        }
    }
}

void UiSystem::process(Input& input) {
    for (const Pointer& p : input.pointers()) {
        const Vec2 at = world_.viewport().windowToCanvas(p.window);
        if (p.pressedThisFrame) {
            // The scene's focus is left as it was for when the hold ends.
            if (!world_.screenHeld()) {
                dropFocus();
            }
            if (Button* b = buttonAt(at)) {
                pointerTargets_[p.id] = b->gameObject().id();
                world_.startPending();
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
                // The lift clicks only where it still reaches the button it pressed.
                if (buttonAt(at) == b) {
                    click(*b, p.id);
                } else {
                    b->release(p.id, false);
                }
            }
        }
    }
    if (world_.screenHeld()) {
        if (backPressed(input)) {
            closeHold();
        }
    } else if (keyboardFocus_) {
        processFocus(input);
    }
    heldDirection_ = {input.GetAxisRaw("Horizontal"), input.GetAxisRaw("Vertical")};
}

void UiSystem::processFocus(Input& input) {
    if (!focused()) {
        // A highlight whose button went (covered by a box that came up, say) moves to what is
        // there now, so the keys can answer the box at once.
        setFocused(focused_ ? firstFocus(focusCandidates()) : nullptr);
    }
    if (defaultPending_) {
        const std::vector<Button*> buttons = focusCandidates();
        const auto marked = std::find_if(buttons.begin(), buttons.end(),
                                         [](const Button* b) { return b->defaultFocus; });
        if (marked != buttons.end()) {
            setFocused(*marked);
        }
    }
    const Vec2 axes{input.GetAxisRaw("Horizontal"), input.GetAxisRaw("Vertical")};
    if (axes.x != 0.0f && axes.x != heldDirection_.x) {
        moveFocus({axes.x, 0.0f});
    } else if (axes.y != 0.0f && axes.y != heldDirection_.y) {
        moveFocus({0.0f, -axes.y}); // up is +1, the canvas's y points down
    }
    // Alt+Return belongs to the full screen toggle.
    const bool activate =
        input.GetKeyDown("space") || (input.GetKeyDown("return") && !input.GetKey("left alt"));
    if (Button* b = focused(); b && activate) {
        // A replay taps the button this press clicked and plays the key again: one click.
        const std::string& name = b->gameObject().name();
        if (std::find(clicked_.begin(), clicked_.end(), name) == clicked_.end()) {
            tapNow(*b, kFocusHolder);
        }
    }
    // While the focus is on these keys are its own: the space that resumes a level must not also
    // make the player jump (even when a replay's tap clicked first and took the button away).
    input.useKeyDown("space");
    input.useKeyDown("return");
    if (backPressed(input) && backAction_) {
        // The action may replace itself.
        const std::function<void()> action = backAction_;
        action();
    }
}

bool UiSystem::backPressed(const Input& input) {
    return input.GetKeyDown("escape") ||
           (input.GetButtonDown("Fire2") && input.lastDevice() == Device::Gamepad);
}

void UiSystem::moveFocus(Vec2 direction) {
    const std::vector<Button*> buttons = focusCandidates();
    const Button* current = focused();
    if (!current) {
        setFocused(firstFocus(buttons));
        return;
    }
    const Vec2 from = centreOf(*current);
    Button* best = nullptr;
    float bestScore = 0.0f;
    for (Button* b : buttons) {
        const Vec2 offset = centreOf(*b) - from;
        const float ahead = offset.x * direction.x + offset.y * direction.y;
        if (ahead < kAheadEpsilon) {
            continue;
        }
        const float across = std::abs(offset.x * direction.y - offset.y * direction.x);
        const float score = ahead + kAcrossWeight * across;
        if (!best || score < bestScore) {
            best = b;
            bestScore = score;
        }
    }
    if (best) {
        setFocused(best);
    }
}

std::vector<Button*> UiSystem::focusCandidates() const {
    std::vector<Button*> buttons = focusableButtons(world_);
    // A screen gone with its objects no longer narrows anything.
    if (screen_ && world_.object(*screen_)) {
        std::erase_if(buttons,
                      [this](const Button* b) { return !isWithin(b->gameObject(), *screen_); });
    }
    // Keys reach what a finger would: nothing under a box that covers it. An advert's hold covers
    // all, but the focus rests there for when it ends.
    if (!world_.screenHeld()) {
        std::erase_if(buttons, [this](Button* b) { return buttonAt(centreOf(*b)) != b; });
    }
    return buttons;
}

Button* UiSystem::focused() const {
    if (!focused_) {
        return nullptr;
    }
    for (Button* b : focusCandidates()) {
        if (b->gameObject().id() == *focused_) {
            return b;
        }
    }
    return nullptr;
}

void UiSystem::setFocused(Button* button) {
    if (focused_) {
        if (GameObject* o = world_.object(*focused_)) {
            if (Button* was = o->getComponent<Button>()) {
                was->setFocus(false);
            }
        }
    }
    focused_.reset();
    if (button) {
        focused_ = button->gameObject().id();
        button->setFocus(true);
        // The player's own choice, or the default itself: either way nothing is left to wait for.
        defaultPending_ = false;
    }
}

void UiSystem::dropFocus() {
    setFocused(nullptr);
    defaultPending_ = false;
}

void UiSystem::setKeyboardFocus(bool on) {
    keyboardFocus_ = on;
    if (!on) {
        setFocused(nullptr);
    }
}

void UiSystem::showScreen(const GameObject& screen) {
    setFocused(nullptr);
    screen_ = screen.id();
    defaultPending_ = true;
}

void UiSystem::sceneUnloaded() {
    setKeyboardFocus(false);
    backAction_ = nullptr;
    screen_.reset();
    defaultPending_ = false;
}

void UiSystem::click(Button& b, int holder) {
    world_.startPending();
    clicked_.push_back(b.gameObject().name());
    b.release(holder, true);
}

void UiSystem::tapNow(Button& b, int holder) {
    world_.startPending();
    b.press(holder);
    click(b, holder);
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
        world_.startPending();
        b->press(kScriptedHolder);
    }
}

void UiSystem::tap(std::string_view name) {
    if (Button* b = button(name)) {
        tapNow(*b, kTapHolder);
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
