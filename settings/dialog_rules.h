#pragma once
// The arithmetic of the settings dialog: what a typed number and a scroll-bar
// notification do to a pending value.  No window is involved here.
#include <cstdint>

#include "settings/settings.h"

// A number typed into one of the three boxes, as the window manager reads
// it: unsigned, 0 for text that is not a number.  The reading is compared
// as a signed value, so 2147483648 and above count as negative and give the
// minimum, like anything below it.
int32_t ClampTypedValue(uint32_t reading, int32_t minimum, int32_t maximum);

// Scroll-bar notification codes, numbered as the window manager numbers
// them in the low word of a WM_HSCROLL's wParam.
enum ScrollCode : int32_t {
  kScrollLineLeft = 0,
  kScrollLineRight = 1,
  kScrollPageLeft = 2,
  kScrollPageRight = 3,
  kScrollThumbPosition = 4,
  kScrollThumbTrack = 5,
};

// The value after one notification.  thumbPosition is the high word of the
// notification, used only while the thumb is dragged.  Every code, known or
// not, ends with the value clamped to the range, so a stored value outside
// it comes in as soon as the bar is touched.
int32_t ScrollStep(int32_t code, int32_t thumbPosition, int32_t value, int32_t minimum, int32_t maximum,
                   int32_t pageStep);
