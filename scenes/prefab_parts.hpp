#pragma once

#include "platform/math.hpp"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace sky {

class Animator;
class AnimatorController;
class BoxCollider2D;
class AnimatorCache;
class GameObject;
class SpriteLibrary;
class SpriteRenderer;

inline constexpr std::string_view kPropsSheet = "sprites/props";
inline constexpr std::string_view kEnemiesSheet = "sprites/enemies";

// Draw order of what the levels place, over the tiles (0) and under the player (10).
inline constexpr int kPropSortingOrder = 1;
inline constexpr int kEnemySortingOrder = 5;
inline constexpr int kItemSortingOrder = 6;
inline constexpr int kEffectSortingOrder = 20;

inline constexpr Vec2 kMiddle{0.5f, 0.5f};
inline constexpr Vec2 kBottomMiddle{0.5f, 0.0f};

// A child drawing the frame so that `anchor` of the picture (0..1 from its left and bottom) sits
// on the object, whatever pivot the sheet gives the frame.
SpriteRenderer& addPicture(GameObject& object, SpriteLibrary& sprites, std::string_view sheet,
                           std::string_view frame, Vec2 anchor, Vec2 at = {});
BoxCollider2D& addArea(GameObject& object, Vec2 size);
// The object's own renderer, drawing the frame on the sheet's pivot (enemies, containers, effects).
SpriteRenderer& addOwnSprite(GameObject& object, SpriteLibrary& sprites, std::string_view sheet,
                             std::string_view frame, int order);
Animator& addAnimator(GameObject& object, AnimatorCache& animators, const std::string& file);

// Animator controllers read once per registry, however many objects use them.
class AnimatorCache {
public:
    explicit AnimatorCache(SpriteLibrary& sprites) : sprites_(sprites) {}
    std::shared_ptr<const AnimatorController> get(const std::string& file);
    SpriteLibrary& sprites() const { return sprites_; }

private:
    SpriteLibrary& sprites_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> loaded_;
};

} // namespace sky
