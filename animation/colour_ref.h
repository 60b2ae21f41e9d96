#pragma once
// A segment's colour as GDI takes it.
#include <windows.h>

#include <cstdint>

#include "animation/colours.h"

// Clamped as every front end draws it, packed as a COLORREF (0x00BBGGRR).
inline COLORREF ToColorRef(int32_t red, int32_t green, int32_t blue) {
  const ClampedColour c = ClampColour(red, green, blue);
  return RGB(c.red, c.green, c.blue);
}
