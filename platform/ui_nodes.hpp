#pragma once

#include <vector>

namespace sky {

class GameObject;
class World;

// One active UI object with what its canvas groups make of it.
struct UiNode {
    GameObject* object;
    float alpha;
    bool interactable;
};

// Every active object under the canvases, in drawing order: canvases by sortingOrder, then
// parents before children, earlier siblings first. The last node is the one on top.
std::vector<UiNode> uiNodesInDrawOrder(const World& world);

} // namespace sky
