#pragma once
// A small bitmap font of our own for front ends that draw text into a
// buffer of pixels themselves: the digits and the few letters and signs
// the frame-rate overlay writes.  Each glyph is 5 × 7 dots, every dot two
// pixels square, in a cell of 12 × 20 pixels.
#include <cstdint>
#include <string>

#include "framework_shared/line_drawing.h"

constexpr int32_t kFontCellWidth = 12;
constexpr int32_t kFontCellHeight = 20;
constexpr int32_t kGlyphColumns = 5;
constexpr int32_t kGlyphRows = 7;
constexpr int32_t kGlyphDot = 2;  // pixels a side
// Where the glyph's dots begin inside its cell.
constexpr int32_t kGlyphLeft = 1;
constexpr int32_t kGlyphTop = 2;

// The rows of `c`'s glyph, top first, the leftmost dot in bit 4; nullptr
// for a character the font has no glyph for (a space has one: blank).
const uint8_t* GlyphOf(char c);

// Draws `text` on one line from the cell whose top left corner is
// (left, top): each cell filled with `background`, its glyph's dots in
// `foreground`; a character without a glyph leaves a blank cell.  Pixels
// outside the buffer are left out.  Returns what it wrote.
DamageBox DrawText(PixelBuffer& buffer, int32_t left, int32_t top, const std::string& text, uint32_t foreground,
                   uint32_t background);
