/*
 * Builds the pieces that placed objects are made of: a picture child, a trigger area, a renderer
 * of the object's own, an animator. Each helper adds to the object it is given and returns a
 * reference to the new component, so the caller can adjust it further.
 */
#include "scenes/prefab_parts.hpp"

#include "platform/animator.hpp"
#include "platform/animator_controller.hpp"
#include "platform/box_collider2d.hpp"
#include "platform/game_object.hpp"
#include "platform/sprite_library.hpp"
#include "platform/sprite_renderer.hpp"

#include <utility>

namespace sky {

SpriteRenderer& addPicture(GameObject& object, SpriteLibrary& sprites, std::string_view sheet,
                           std::string_view frame, Vec2 anchor, Vec2 at) {
    const Sprite sprite = sprites.sprite(sheet, frame);
    const Vec2 size = sprite.worldSize();
    GameObject& picture = object.createChild("Picture");
    // The pivot lands on the child's position, so the child moves by pivot minus anchor, in world
    // units. With pivot (0.5, 0.5), anchor (0.5, 0) and size 1 by 2 the shift is (0, 1), which
    // puts the bottom edge on `at`.
    picture.transform().setLocalPosition(
        at + Vec2{(sprite.pivot.x - anchor.x) * size.x, (sprite.pivot.y - anchor.y) * size.y});
    auto& renderer = picture.addComponent<SpriteRenderer>();
    renderer.sprite = sprite;
    renderer.sortingOrder = kPropSortingOrder;
    return renderer;
}

BoxCollider2D& addArea(GameObject& object, Vec2 size) {
    auto& area = object.addComponent<BoxCollider2D>();
    area.isTrigger = true;
    area.size = size;
    return area;
}

SpriteRenderer& addOwnSprite(GameObject& object, SpriteLibrary& sprites, std::string_view sheet,
                             std::string_view frame, int order) {
    auto& renderer = object.addComponent<SpriteRenderer>();
    renderer.sprite = sprites.sprite(sheet, frame);
    renderer.sortingOrder = order;
    return renderer;
}

Animator& addAnimator(GameObject& object, AnimatorCache& animators, const std::string& file) {
    // Fetched before the component is added: if loading throws, the object is not left with an
    // Animator that has no controller.
    auto controller = animators.get(file);
    auto& animator = object.addComponent<Animator>();
    animator.controller = std::move(controller);
    return animator;
}

std::shared_ptr<const AnimatorController> AnimatorCache::get(const std::string& file) {
    if (auto found = loaded_.find(file); found != loaded_.end()) {
        return found->second;
    }
    auto controller = AnimatorController::load("animators/" + file, sprites_);
    // Keyed by the bare file name, without the folder.
    loaded_.emplace(file, controller);
    return controller;
}

} // namespace sky
