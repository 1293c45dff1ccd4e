#pragma once

namespace sky::touch_buttons {

// The game scene's on-screen buttons by name: the HUD makes them, replays hold them by these
// names, and the demo player presses them on a touch screen.
inline constexpr const char* kRunLeft = "RunLeft";
inline constexpr const char* kRunRight = "RunRight";
inline constexpr const char* kJump = "Jump";
inline constexpr const char* kAttack = "Attack";
inline constexpr const char* kThrow = "Throw";

} // namespace sky::touch_buttons
