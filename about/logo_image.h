#pragma once
// The logo made ready for transparent drawing: rows 0-31 hold the colour half
// (ink red, the rest black), rows 32-63 the mask half (ink black, the rest
// white).  AND with the mask, then OR with the colour.
#include <windows.h>

struct LogoImage {
  HDC dc;          // memory context the bitmap is selected into
  HBITMAP bitmap;  // 134 x 64, compatible with the screen
};

constexpr int kLogoMaskTop = 32;

// The About box owns it from its initialisation to its destruction.
extern LogoImage logoImage;

// Reads logo resource 103 of hMainInstance into logoImage.
void BuildLogoBitmap();
// Deletes the memory context, then the bitmap.
void ReleaseLogoBitmap();
