#pragma once

#include <functional>
#include <string>

namespace sky {

class World;

// What the game asks of a game-services provider (sign-in, achievements). Requests return at
// once; their completions are queued and run by update() on the game-loop thread, in a later
// frame, never from inside a request or from another thread.
class GameServices {
public:
    using Completion = std::function<void(bool success)>;
    // A provider's client configuration; the game only ever asks for the default one.
    struct ClientConfiguration {};

    virtual ~GameServices() = default;

    virtual bool isSignedIn() const = 0;
    virtual void initialise(const ClientConfiguration& configuration) = 0;
    // Makes this provider the active social platform.
    virtual void activate() = 0;
    virtual void signIn(Completion done) = 0;
    // `percent` of 100 or more unlocks the achievement.
    virtual void reportProgress(const std::string& id, double percent, Completion done) = 0;
    virtual void showAchievements() = 0;
    // True while the achievements screen has the screen, as a provider's own screen takes it:
    // the world holds its game meanwhile. It changes only in update().
    virtual bool holdsScreen() const = 0;

    // Called by the runtime once per frame, before the frame's input, with real (unscaled)
    // seconds.
    virtual void update(World& world, float unscaledSeconds) = 0;
};

} // namespace sky
