#include "platform/save_notice.hpp"

#include "platform/canvas.hpp"
#include "platform/image.hpp"
#include "platform/local_ads_provider.hpp"
#include "platform/rect_transform.hpp"
#include "platform/text.hpp"
#include "platform/world.hpp"

namespace sky {
namespace {

// Over the adverts too: the player may be about to earn coins that will not be kept.
constexpr int kSortingOrder = LocalAdsProvider::kOverlaySortingOrder + 1;
constexpr Vec2 kLineAnchor{0.5f, 0.0f};
// A thin strip along the top edge, clear of the level's counters below it.
constexpr Vec2 kLineOffset{0.0f, 20.0f};
constexpr Vec2 kLineSize{560.0f, 34.0f};
constexpr float kLinePoints = 22.0f;
constexpr Color kBackColour{0.45f, 0.06f, 0.06f, 0.9f};

} // namespace

void SaveNotice::update(World& world, bool savingBlocked) {
    GameObject* shown = world.object(notice_);
    if (savingBlocked && !shown) {
        build(world);
    } else if (!savingBlocked && shown) {
        world.destroy(*shown);
        notice_ = kNoObject;
    }
}

void SaveNotice::build(World& world) {
    GameObject& root = world.createObject(kObjectName);
    root.addComponent<Canvas>().sortingOrder = kSortingOrder;
    RectTransform::stretch(root.addComponent<RectTransform>());
    world.keepAcrossLoads(root);

    GameObject& line = root.createChild("SaveNoticeLine");
    RectTransform::place(line.addComponent<RectTransform>(), kLineAnchor, kLineOffset, kLineSize);
    // Not a target: taps on the line reach the scene's buttons beneath.
    Image& back = line.addComponent<Image>();
    back.color = kBackColour;
    back.raycastTarget = false;
    Text& text = line.addComponent<Text>();
    text.text = kText;
    text.pointSize = kLinePoints;
    notice_ = root.id();
}

} // namespace sky
