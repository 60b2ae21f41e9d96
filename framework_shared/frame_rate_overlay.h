#pragma once
// The frame-rate overlay (--fps) for front ends that draw into a buffer of
// pixels, laid out as overlay_layout.h says, in the bitmap font.
#include <string>

#include "framework_shared/bitmap_font.h"
#include "framework_shared/overlay_layout.h"

// Draws the lines of `text` (separated by newlines); nothing for no text.
// Returns what it wrote.
DamageBox DrawFrameRateOverlay(PixelBuffer& buffer, const std::string& text);
