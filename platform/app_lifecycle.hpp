#pragma once

union SDL_Event;

namespace sky {

class Preferences;

// What the system says of the app between frames. Going to the background or losing the window's
// focus sends the app away (appAway()) until it is back in front and focused. Before the system
// may end an app it has sent away, or one short of memory, every saved key is written. One at a
// time: the last one to go leaves the app here.
//
// A run being recorded never goes away: a replay holds only the player's input, so a pause that
// came from elsewhere would be missing from it and the replay would play on where the run stood.
class AppLifecycle {
public:
    enum class Away { Goes, Stays };
    explicit AppLifecycle(Preferences& prefs, Away away = Away::Goes)
        : prefs_(prefs), mayGoAway_(away == Away::Goes) {}
    ~AppLifecycle();
    AppLifecycle(const AppLifecycle&) = delete;
    AppLifecycle& operator=(const AppLifecycle&) = delete;

    void handle(const SDL_Event& event);

private:
    Preferences& prefs_;
    bool mayGoAway_;
    bool background_ = false;
    bool unfocused_ = false;
};

} // namespace sky
