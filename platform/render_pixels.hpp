#pragma once

namespace sky {

// The pixel-art grid: art is drawn at 16 pixels per world unit into a view 270 pixels tall,
// which is then scaled up by a whole number to stay crisp.
inline constexpr int kPixelsPerUnit = 16;
inline constexpr int kViewHeightPixels = 270;

// The UI canvas is laid out for 1280x720 points and scaled by the window's height.
inline constexpr float kCanvasReferenceWidth = 1280.0f;
inline constexpr float kCanvasReferenceHeight = 720.0f;

} // namespace sky
