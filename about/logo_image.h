#pragma once
// The logo made ready for transparent drawing: the top half holds the colour
// (ink red, the rest black), the bottom half the mask (ink black, the rest
// white).  AND with the mask, then OR with the colour.  At scale s each
// picture pixel is an s x s square, so the halves are 134s x 32s.
#include <windows.h>

struct LogoImage {
  HDC dc;          // memory context the bitmap is selected into
  HBITMAP bitmap;  // 134s x 64s, compatible with the screen
  int scale;
  int maskTop;     // first row of the mask half, 32s
};

constexpr int kLogoMaskTop = 32;

// The About box owns it from its initialisation to its destruction.
extern LogoImage logoImage;

// Reads logo resource 103 of hMainInstance into logoImage, each pixel as a
// `scale` x `scale` square (1 below 1).
void BuildLogoBitmap(int scale = 1);
// Deletes the memory context, then the bitmap.
void ReleaseLogoBitmap();
