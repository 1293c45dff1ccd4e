/*
 * Finds or builds a full-size overlay canvas that survives scene loads, remembering it through the
 * caller's id.
 */
#include "platform/overlay_canvas.hpp"

#include "platform/canvas.hpp"
#include "platform/game_object.hpp"
#include "platform/rect_transform.hpp"

namespace sky {

GameObject& keptOverlayCanvas(World& world, GameObject::Id& kept, const char* name,
                              int sortingOrder) {
    // An id that finds no object leads to a new canvas, whose id replaces it in kept below.
    if (GameObject* existing = world.object(kept)) {
        return *existing;
    }
    GameObject& root = world.createObject(name);
    Canvas& layer = root.addComponent<Canvas>();
    layer.sortingOrder = sortingOrder;
    layer.aboveHold = true;
    RectTransform::stretch(root.addComponent<RectTransform>());
    world.keepAcrossLoads(root);
    kept = root.id();
    return root;
}

} // namespace sky
