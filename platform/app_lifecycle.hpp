#pragma once

union SDL_Event;

namespace sky {

class Preferences;

// What the system says of the app between frames. Going to the background or losing the window's
// focus sends the app away (appAway()) until it is back in front and focused. Before the system
// may end an app it has sent away, or one short of memory, every saved key is written. One at a
// time: the last one to go leaves the app here.
class AppLifecycle {
public:
    explicit AppLifecycle(Preferences& prefs) : prefs_(prefs) {}
    ~AppLifecycle();
    AppLifecycle(const AppLifecycle&) = delete;
    AppLifecycle& operator=(const AppLifecycle&) = delete;

    void handle(const SDL_Event& event);

private:
    Preferences& prefs_;
    bool background_ = false;
    bool unfocused_ = false;
};

} // namespace sky
