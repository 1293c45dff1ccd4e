/*
 * Flattens the object trees under the enabled canvases into one list, carrying each object's
 * combined opacity and interactability down from its ancestors.
 */
#include "platform/ui_nodes.hpp"

#include "platform/canvas.hpp"
#include "platform/canvas_group.hpp"
#include "platform/game_object.hpp"
#include "platform/world.hpp"

#include <algorithm>

namespace sky {
namespace {

// Stopping here drops the whole subtree. alpha and interactable are passed by value, so a group
// affects its own object and descendants but not its siblings.
void walk(GameObject& object, float alpha, bool interactable, std::vector<UiNode>& out) {
    if (!object.activeSelf() || object.destroyed()) {
        return;
    }
    if (const CanvasGroup* group = object.getComponent<CanvasGroup>();
        group && group->isActiveAndEnabled()) {
        // Nested groups multiply: 0.5 inside 0.5 gives 0.25. Objects faded to 0 are still listed.
        alpha *= group->alpha();
        interactable = interactable && group->interactable && group->blocksRaycasts;
    }
    out.push_back({&object, alpha, interactable});
    for (const Transform* child : object.transform().children()) {
        walk(child->gameObject(), alpha, interactable, out);
    }
}

} // namespace

std::vector<UiNode> uiNodesInDrawOrder(const World& world) {
    std::vector<Canvas*> canvases = world.componentsOf<Canvas>();
    // Stable, so canvases with equal sortingOrder keep the order componentsOf gave them.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    std::vector<UiNode> nodes;
    for (Canvas* canvas : canvases) {
        if (canvas->isActiveAndEnabled()) {
            walk(canvas->gameObject(), 1.0f, true, nodes);
        }
    }
    return nodes;
}

} // namespace sky
