#include "platform/local_game_services.hpp"

#include "platform/button.hpp"
#include "platform/overlay_canvas.hpp"
#include "platform/rect_transform.hpp"
#include "platform/world.hpp"

#include <algorithm>
#include <cstdio>

namespace sky {
namespace {

// Summed frame times drift by far less than this; a delay ends on the frame it was meant to.
constexpr double kTimeEpsilon = 1e-6;
constexpr double kComplete = 100.0;

constexpr const char* kCanvasName = "Achievements overlay";
constexpr const char* kPanelName = "Achievements screen";
constexpr const char* kUnlockedSuffix = " unlocked";

// YYYYMMDD from a broken-down date.
constexpr int kYearShift = 10000;
constexpr int kMonthShift = 100;
constexpr int kYearBase = 1900;

std::string unlockedKey(const std::string& id) {
    return id + kUnlockedSuffix;
}

} // namespace

LocalGameServices::LocalGameServices(const std::filesystem::path& folder)
    : store_(folder, kStoreFile) {}

void LocalGameServices::signIn(Completion done) {
    if (signedIn_) {
        queued_.push_back([done] {
            if (done) {
                done(true);
            }
        });
        return;
    }
    waitingForSignIn_.push_back(std::move(done));
    if (!signingIn_) {
        signingIn_ = true;
        signInRemaining_ = signInSeconds;
    }
}

void LocalGameServices::reportProgress(const std::string& id, double percent, Completion done) {
    const bool kept = signedIn_;
    if (kept) {
        const double best = std::max(progress(id), percent);
        store_.SetFloat(id, static_cast<float>(best));
        if (best >= kComplete && !unlocked(id)) {
            store_.SetInt(unlockedKey(id), today());
        }
        // Before the frame ends: a report the game was told of is never lost to a crash.
        store_.commit();
    }
    queued_.push_back([done, kept] {
        if (done) {
            done(kept);
        }
    });
}

void LocalGameServices::showAchievements() {
    if (signedIn_ && screen && view_ == View::Hidden) {
        view_ = View::Pending;
    }
}

void LocalGameServices::update(World& world, float unscaledSeconds) {
    adoptWorld(world);
    advanceSignIn(world, unscaledSeconds);
    deliverCompletions();
    syncScreen(world);
    // A commit the surroundings refused is tried again; nothing to write costs nothing.
    store_.commit();
}

double LocalGameServices::progress(const std::string& id) const {
    return store_.GetFloat(id);
}

int LocalGameServices::unlockedOn(const std::string& id) const {
    return store_.GetInt(unlockedKey(id));
}

std::string LocalGameServices::dateText(int yyyymmdd) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", yyyymmdd / kYearShift,
                  yyyymmdd / kMonthShift % kMonthShift, yyyymmdd % kMonthShift);
    return text;
}

int LocalGameServices::today() const {
    const std::time_t now = clock();
    std::tm local{};
    localtime_r(&now, &local);
    return (local.tm_year + kYearBase) * kYearShift + (local.tm_mon + 1) * kMonthShift +
           local.tm_mday;
}

void LocalGameServices::adoptWorld(World& world) {
    if (overlayWorld_ == &world) {
        return;
    }
    overlayWorld_ = &world;
    canvas_ = panel_ = kNoObject;
}

void LocalGameServices::advanceSignIn(World& world, double seconds) {
    if (!signingIn_ || keepSignedOut) {
        return;
    }
    signInRemaining_ -= seconds;
    if (signInRemaining_ > kTimeEpsilon) {
        return;
    }
    signingIn_ = false;
    signedIn_ = !failSignIn;
    world.events().emit("signed_in", {{"ok", signedIn_}});
    for (Completion& done : waitingForSignIn_) {
        queued_.push_back([done = std::move(done), ok = signedIn_] {
            if (done) {
                done(ok);
            }
        });
    }
    waitingForSignIn_.clear();
}

void LocalGameServices::deliverCompletions() {
    // A completion may make new requests, whose own completions wait for the next frame.
    std::vector<std::function<void()>> due;
    due.swap(queued_);
    for (const std::function<void()>& completion : due) {
        completion();
    }
}

void LocalGameServices::syncScreen(World& world) {
    GameObject* panel = world.object(panel_);
    if (view_ == View::Pending) {
        view_ = View::Shown;
        if (panel) {
            world.destroy(*panel);
        }
        GameObject& fresh = canvas(world).createChild(kPanelName);
        RectTransform::stretch(fresh.addComponent<RectTransform>());
        Button& closeControl = screen(fresh, *this);
        closeControl.closesHold = true;
        // The panel outlives its own close control, so the reference holds while it can fire.
        closeControl.onClick = [this, &fresh] { close(fresh); };
        panel_ = fresh.id();
        world.events().emit("achievements_shown", {});
    } else if (view_ == View::Shown && !panel) {
        // Removed from outside (a world torn down and made again): the screen is gone.
        view_ = View::Hidden;
    }
    holding_ = view_ == View::Shown;
}

GameObject& LocalGameServices::canvas(World& world) {
    return keptOverlayCanvas(world, canvas_, kCanvasName, kOverlaySortingOrder);
}

void LocalGameServices::close(GameObject& panel) {
    if (view_ != View::Shown) {
        return;
    }
    view_ = View::Hidden;
    panel_ = kNoObject;
    panel.world().destroy(panel);
}

} // namespace sky
