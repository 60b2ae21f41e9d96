// The settings dialog's arithmetic with any typed number, any scroll
// notification and any value, over the real ranges and any others.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <limits>

#include "fuzz/fuzz_check.h"
#include "settings/dialog_rules.h"
#include "settings/settings.h"
#include "settings/settings_controls.h"

namespace {

struct Range {
  int32_t minimum;
  int32_t maximum;
  int32_t pageStep;
};

// One of the dialog's three bars, or any range at all.
Range PickRange(FuzzedDataProvider& input) {
  const SettingDescription& row = kSettingTable[input.ConsumeIntegralInRange<size_t>(0, kSettingTable.size() - 1)];
  const SettingControls controls = ControlsOf(row);
  if (input.ConsumeBool() && IsNumber(row) && controls.pageStep != 0) {
    return {row.minimum, row.maximum, controls.pageStep};
  }
  const int32_t a = input.ConsumeIntegral<int32_t>();
  const int32_t b = input.ConsumeIntegral<int32_t>();
  return {a < b ? a : b, a < b ? b : a, input.ConsumeIntegral<int32_t>()};
}

int64_t Clamped(int64_t value, const Range& range) {
  return value < range.minimum ? range.minimum : (value > range.maximum ? range.maximum : value);
}

bool InRange(int32_t value, const Range& range) { return value >= range.minimum && value <= range.maximum; }

void CheckTyped(uint32_t reading, const Range& range) {
  const int32_t result = ClampTypedValue(reading, range.minimum, range.maximum);
  FUZZ_CHECK(InRange(result, range), "typed %u gave %d outside %d..%d", reading, result, range.minimum,
             range.maximum);
  // The reading counts as its 32-bit two's-complement value.
  const int64_t asSigned = reading < 0x80000000u ? int64_t{reading} : int64_t{reading} - (int64_t{1} << 32);
  FUZZ_CHECK(result == Clamped(asSigned, range), "typed %u gave %d", reading, result);
}

void CheckScroll(int32_t code, int32_t thumb, int32_t value, const Range& range) {
  const int32_t result = ScrollStep(code, thumb, value, range.minimum, range.maximum, range.pageStep);
  FUZZ_CHECK(InRange(result, range), "code %d from %d gave %d outside %d..%d", code, value, result, range.minimum,
             range.maximum);
  int64_t expected = value;
  switch (code) {
    case kScrollLineLeft: expected = int64_t{value} - 1; break;
    case kScrollLineRight: expected = int64_t{value} + 1; break;
    case kScrollPageLeft: expected = int64_t{value} - range.pageStep; break;
    case kScrollPageRight: expected = int64_t{value} + range.pageStep; break;
    case kScrollThumbTrack: expected = thumb; break;
    default: break;  // releasing the thumb, and codes no bar sends, move nothing
  }
  FUZZ_CHECK(result == Clamped(expected, range), "code %d from %d gave %d", code, value, result);
  // A value already in range stays within one line or one page of itself.
  if (InRange(value, range) && code != kScrollThumbTrack) {
    const int64_t moved = int64_t{result} - value;
    const int64_t reach = code == kScrollPageLeft || code == kScrollPageRight
                              ? (range.pageStep < 0 ? -int64_t{range.pageStep} : int64_t{range.pageStep})
                              : 1;
    FUZZ_CHECK(moved <= reach && -moved <= reach, "code %d moved %d by %lld", code, value,
               static_cast<long long>(moved));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  while (input.remaining_bytes() > 0) {
    const Range range = PickRange(input);
    CheckTyped(input.ConsumeIntegral<uint32_t>(), range);
    const int32_t code = input.ConsumeBool() ? input.ConsumeIntegralInRange<int32_t>(0, 8)
                                             : input.ConsumeIntegral<int32_t>();
    const int32_t thumb = input.ConsumeIntegral<int32_t>();
    const int32_t value = input.ConsumeBool() ? input.ConsumeIntegralInRange(range.minimum, range.maximum)
                                              : input.ConsumeIntegral<int32_t>();
    CheckScroll(code, thumb, value, range);
  }
  return 0;
}
