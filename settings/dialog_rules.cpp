#include "settings/dialog_rules.h"

int32_t ClampTypedValue(uint32_t reading, int32_t minimum, int32_t maximum) {
  // Two's complement reinterpretation, spelled out so that it is defined.
  const int32_t value = reading <= 0x7FFFFFFFu ? static_cast<int32_t>(reading)
                                               : -static_cast<int32_t>(~reading) - 1;
  return ClampToRange(value, minimum, maximum);
}

int32_t ScrollStep(int32_t code, int32_t thumbPosition, int32_t value, int32_t minimum, int32_t maximum,
                   int32_t pageStep) {
  // A hand-edited value may sit at the edge of 32 bits; step in 64 so that
  // it cannot wrap to the far end of the range.
  int64_t next = value;
  switch (code) {
    case kScrollLineLeft: next -= 1; break;
    case kScrollLineRight: next += 1; break;
    case kScrollPageLeft: next -= pageStep; break;
    case kScrollPageRight: next += pageStep; break;
    case kScrollThumbTrack: next = thumbPosition; break;
    default: break;
  }
  if (next < minimum) return minimum;
  if (next > maximum) return maximum;
  return static_cast<int32_t>(next);
}
