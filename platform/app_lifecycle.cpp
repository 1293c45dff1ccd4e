#include "platform/app_lifecycle.hpp"

#include "platform/app_away.hpp"
#include "platform/preferences.hpp"

#include <SDL.h>

namespace sky {
namespace {

bool appIsAway = false;

} // namespace

bool appAway() {
    return appIsAway;
}

AppLifecycle::~AppLifecycle() {
    appIsAway = false;
}

void AppLifecycle::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        background_ = true;
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        background_ = false;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            unfocused_ = true;
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            unfocused_ = false;
        }
        break;
    default:
        break;
    }
    // A phone may end an app in the background without another word, and one short of memory
    // or told it ends may get no further frame to commit in.
    if (event.type == SDL_APP_WILLENTERBACKGROUND || event.type == SDL_APP_TERMINATING ||
        event.type == SDL_APP_LOWMEMORY) {
        prefs_.commit();
    }
    appIsAway = mayGoAway_ && (background_ || unfocused_);
}

} // namespace sky
