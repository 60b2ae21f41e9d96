#pragma once
// Where the frame-rate overlay (--fps) puts its text, whoever draws it (a
// server font on X11, the bitmap font into a buffer): its lines in the
// bottom left corner, white on a black box, so that it reads on the black
// screen and over whatever the hack draws.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// From the surface's left and bottom edges, in pixels.
constexpr int32_t kOverlayMargin = 10;
// Lines are padded to this many characters, so that a shorter figure
// leaves nothing of a longer one before it.
constexpr std::size_t kOverlayLineWidth = 14;

// The lines of `text` (separated by newlines), each padded with spaces to
// kOverlayLineWidth, top line first.
std::vector<std::string> OverlayLines(const std::string& text);
