#pragma once
// The frame-rate overlay (--fps) for front ends that draw into a buffer of
// pixels: the lines of its text in the bottom left corner, white on a black
// box, as the X11 front end shows them with a server font.
#include <string>

#include "animation/bitmap_font.h"

// Lines are padded to this many characters, so that a shorter figure
// leaves nothing of a longer one before it.
constexpr size_t kOverlayLineWidth = 14;
// From the buffer's left and bottom edges.
constexpr int32_t kOverlayMargin = 10;

// Draws the lines of `text` (separated by newlines); nothing for no text.
// Returns what it wrote.
DamageBox DrawFrameRateOverlay(PixelBuffer& buffer, const std::string& text);
