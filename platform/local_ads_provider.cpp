/*
 * Plays adverts of its own making, with timed loads and panels drawn in the game's world. Requests
 * only change a stage or a view; update then moves loads and countdown on, calls the listener and
 * brings the panels into line. Showing a loaded advert uses up its load and takes the overlay from
 * Hidden to Pending, which syncOverlay turns into Playing or Closable until the close control
 * hides it again.
 */
#include "platform/local_ads_provider.hpp"

#include "platform/button.hpp"
#include "platform/image.hpp"
#include "platform/overlay_canvas.hpp"
#include "platform/rect_transform.hpp"
#include "platform/text.hpp"
#include "platform/world.hpp"

#include <cmath>

namespace sky {
namespace {

// Summed frame times drift by far less than this; a delay ends on the frame it was meant to.
constexpr double kTimeEpsilon = 1e-6;

constexpr const char* kCanvasName = "Adverts";
constexpr const char* kBannerKind = "banner";
// buildOverlayPanel gives these names to a panel's children and syncOverlay finds them by the same
// names, so each must stay unique within a panel.
constexpr const char* kCloseName = "AdClose";
constexpr const char* kLineName = "AdLine";

constexpr Color kPanelColour{0.06f, 0.07f, 0.11f, 0.96f};
constexpr Color kBannerColour{0.12f, 0.14f, 0.22f, 1.0f};
constexpr Color kCloseColour{0.8f, 0.2f, 0.2f, 1.0f};

constexpr Vec2 kTitleAnchor{0.5f, 0.35f};
constexpr Vec2 kTitleSize{800.0f, 90.0f};
constexpr float kTitlePoints = 56.0f;
constexpr Vec2 kLineAnchor{0.5f, 0.52f};
constexpr Vec2 kLineSize{900.0f, 60.0f};
constexpr float kLinePoints = 28.0f;
constexpr Vec2 kCloseAnchor{1.0f, 0.0f};
constexpr Vec2 kCloseOffset{-60.0f, 60.0f};
constexpr Vec2 kCloseSize{72.0f, 72.0f};
constexpr float kClosePoints = 40.0f;
constexpr float kCloseHitPadding = 16.0f;
constexpr float kBannerHeight = 56.0f;
constexpr float kBannerPoints = 22.0f;

void label(GameObject& object, std::string text, float points) {
    Text& t = object.addComponent<Text>();
    t.text = std::move(text);
    t.pointSize = points;
}

} // namespace

// Starts over from any stage: asking again for an advert that is already loaded makes it wait the
// full time once more.
void LocalAdsProvider::start(Load& load) const {
    load.stage = Stage::Loading;
    load.remaining = loadSeconds;
}

void LocalAdsProvider::show(Load& load, Overlay& overlay) const {
    if (load.stage != Stage::Loaded || overlay.view != View::Hidden) {
        return;
    }
    // The load is spent, so another show needs another load. With no World at hand the view can
    // only be marked Pending here.
    load.stage = Stage::Idle;
    overlay.view = View::Pending;
}

void LocalAdsProvider::loadInterstitial(const std::string&) {
    start(interstitialLoad_);
}

bool LocalAdsProvider::interstitialLoaded() const {
    return interstitialLoad_.stage == Stage::Loaded;
}

void LocalAdsProvider::showInterstitial() {
    show(interstitialLoad_, interstitial_);
}

void LocalAdsProvider::showBanner(const std::string&) {
    start(bannerLoad_);
}

void LocalAdsProvider::hideBanner() {
    // This also calls off a load still under way. The strip itself goes at the next syncBanner.
    bannerLoad_.stage = Stage::Idle;
}

void LocalAdsProvider::loadRewarded(const std::string&) {
    // A request made while the advert is on show is ignored. One made on RewardedClosed is
    // accepted, because close hides the view before it queues that event.
    if (rewarded_.view == View::Hidden) {
        start(rewardedLoad_);
    }
}

bool LocalAdsProvider::rewardedLoaded() const {
    return rewardedLoad_.stage == Stage::Loaded;
}

void LocalAdsProvider::showRewarded() {
    show(rewardedLoad_, rewarded_);
}

// The order matters. Overlays come after the events, so an advert shown by a listener appears in
// the same update, and after the countdown, so that update's time is not taken off a countdown
// that has just begun.
void LocalAdsProvider::update(World& world, float unscaledSeconds) {
    adoptWorld(world);
    advanceLoads(world, unscaledSeconds);
    advanceCountdown(unscaledSeconds);
    deliverEvents();
    syncOverlays(world);
}

void LocalAdsProvider::adoptWorld(World& world) {
    if (overlayWorld_ == &world) {
        return;
    }
    // Ids from the previous World mean nothing in this one. Dropping them makes syncOverlays build
    // the panels again, while views and countdown are kept, so an advert on show carries on.
    overlayWorld_ = &world;
    canvas_ = interstitial_.panel = rewarded_.panel = bannerPanel_ = kNoObject;
}

bool LocalAdsProvider::finishLoad(Load& load, double seconds) const {
    if (load.stage != Stage::Loading) {
        return false;
    }
    load.remaining -= seconds;
    // A remainder of 0.0000004 seconds counts as finished now, not one frame later.
    if (load.remaining > kTimeEpsilon) {
        return false;
    }
    // A failed load goes back to Idle and returns false, so it is neither logged nor queued as an
    // event.
    load.stage = failLoads ? Stage::Idle : Stage::Loaded;
    return load.stage == Stage::Loaded;
}

void LocalAdsProvider::advanceLoads(World& world, double seconds) {
    if (finishLoad(interstitialLoad_, seconds)) {
        world.events().emit("ad_loaded", {{"kind", interstitial_.kind}});
    }
    if (finishLoad(rewardedLoad_, seconds)) {
        world.events().emit("ad_loaded", {{"kind", rewarded_.kind}});
        queued_.push_back(Event::RewardedLoaded);
    }
    // A banner has no separate show step: once loaded it counts as shown, and syncBanner draws it
    // later in the same update.
    if (finishLoad(bannerLoad_, seconds)) {
        world.events().emit("ad_shown", {{"kind", kBannerKind}});
    }
}

void LocalAdsProvider::advanceCountdown(double seconds) {
    if (rewarded_.view != View::Playing) {
        return;
    }
    rewarded_.countdown -= seconds;
    if (rewarded_.countdown <= kTimeEpsilon) {
        // Leaving Playing is what keeps the reward to one per showing, as later updates return at
        // the test above.
        rewarded_.view = View::Closable;
        queued_.push_back(Event::Rewarded);
    }
}

void LocalAdsProvider::deliverEvents() {
    // A listener may call back into the provider, or replace itself, while it runs.
    std::vector<Event> due;
    // Whatever a listener causes to be queued waits in queued_ for the next update, so the loop's
    // own list does not change under it.
    due.swap(queued_);
    for (Event event : due) {
        // The copy keeps the running function alive if it replaces listener_. With no listener
        // set, the event is dropped.
        if (Listener listener = listener_) {
            listener(event);
        }
    }
}

void LocalAdsProvider::syncOverlays(World& world) {
    syncBanner(world);
    syncOverlay(world, interstitial_);
    syncOverlay(world, rewarded_);
    // Set from the views once both are settled, so a close between updates ends the hold at the
    // next one.
    holding_ = interstitial_.view != View::Hidden || rewarded_.view != View::Hidden;
}

GameObject& LocalAdsProvider::canvas(World& world) {
    return keptOverlayCanvas(world, canvas_, kCanvasName, kOverlaySortingOrder);
}

void LocalAdsProvider::syncBanner(World& world) {
    GameObject* panel = world.object(bannerPanel_);
    if (bannerLoad_.stage != Stage::Loaded) {
        if (panel) {
            world.destroy(*panel);
        }
        bannerPanel_ = kNoObject;
        return;
    }
    if (panel) {
        return;
    }
    GameObject& strip = canvas(world).createChild("AdBanner");
    RectTransform& r = strip.addComponent<RectTransform>();
    r.anchorMin = {0.0f, 1.0f};
    r.anchorMax = {1.0f, 1.0f};
    r.pivot = {0.5f, 1.0f};
    r.sizeDelta = {0.0f, kBannerHeight};
    // Taps pass through a banner to the scene, as they do through an SDK's.
    Image& back = strip.addComponent<Image>();
    back.color = kBannerColour;
    back.raycastTarget = false;
    label(strip, "Advert - Skyvale's own banner", kBannerPoints);
    bannerPanel_ = strip.id();
}

void LocalAdsProvider::syncOverlay(World& world, Overlay& overlay) {
    if (overlay.view == View::Pending) {
        // A rewarded advert has to run its countdown before it can be closed; an interstitial can
        // be closed from the start.
        overlay.view = overlay.paysReward ? View::Playing : View::Closable;
        overlay.countdown = overlay.paysReward ? rewardedSeconds : 0.0;
        world.events().emit("ad_shown", {{"kind", overlay.kind}});
    }
    // Looked up by id each time instead of keeping a pointer. If the object is gone while the
    // advert is still on, a new panel is built from the overlay's current state.
    GameObject* panel = world.object(overlay.panel);
    if (overlay.view == View::Hidden) {
        if (panel) {
            world.destroy(*panel);
        }
        overlay.panel = kNoObject;
        return;
    }
    if (!panel) {
        panel = &buildOverlayPanel(world, overlay);
    }
    // These lookups rely on buildOverlayPanel having made both children and given the line its
    // Text. findChild takes no notice of active flags, so it also finds the close control while it
    // is switched off.
    panel->findChild(kLineName)->getComponent<Text>()->text = overlayLine(overlay);
    panel->findChild(kCloseName)->setActive(overlay.view == View::Closable);
}

GameObject& LocalAdsProvider::buildOverlayPanel(World& world, Overlay& overlay) {
    GameObject& panel = canvas(world).createChild(std::string("Ad ") + overlay.kind);
    RectTransform::stretch(panel.addComponent<RectTransform>());
    panel.addComponent<Image>().color = kPanelColour;

    GameObject& title = panel.createChild("AdTitle");
    RectTransform::place(title.addComponent<RectTransform>(), kTitleAnchor, {}, kTitleSize);
    label(title, "Advert", kTitlePoints);

    GameObject& line = panel.createChild(kLineName);
    RectTransform::place(line.addComponent<RectTransform>(), kLineAnchor, {}, kLineSize);
    label(line, overlayLine(overlay), kLinePoints);

    GameObject& closeControl = panel.createChild(kCloseName);
    RectTransform::place(closeControl.addComponent<RectTransform>(), kCloseAnchor, kCloseOffset,
                         kCloseSize);
    closeControl.addComponent<Image>().color = kCloseColour;
    label(closeControl, "X", kClosePoints);
    // Its click handler holds on to this provider and one of its overlays, so the provider has to
    // outlive the button.
    Button& button = closeControl.addComponent<Button>();
    button.hitPadding = kCloseHitPadding;
    button.closesHold = true;
    // The panel outlives its own close control, so the reference stays good while it can fire.
    button.onClick = [this, &overlay, &panel] { close(overlay, panel); };

    overlay.panel = panel.id();
    return panel;
}

// Rounds up, so 4.2 seconds reads as 5 and the last second as 1. Taking off the epsilon first
// makes 3.0000004 read as 3 and not 4.
std::string LocalAdsProvider::overlayLine(const Overlay& overlay) {
    if (overlay.view == View::Playing) {
        return "Your reward in " +
               std::to_string(static_cast<int>(std::ceil(overlay.countdown - kTimeEpsilon)));
    }
    return overlay.paysReward ? "Reward earned!" : "Thanks for playing Skyvale";
}

void LocalAdsProvider::close(Overlay& overlay, GameObject& panel) {
    // A second click on the same panel finds the view Hidden and stops here, so the advert is
    // reported closed and the panel destroyed once.
    if (overlay.view != View::Closable) {
        return;
    }
    overlay.view = View::Hidden;
    overlay.panel = kNoObject;
    panel.world().events().emit("ad_closed", {{"kind", overlay.kind}});
    panel.world().destroy(panel);
    if (overlay.paysReward) {
        // Comes after Event::Rewarded, since a rewarded overlay becomes Closable only in
        // advanceCountdown, which queues that event at the same moment.
        queued_.push_back(Event::RewardedClosed);
    }
}

} // namespace sky
