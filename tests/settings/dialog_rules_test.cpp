#include <gtest/gtest.h>

#include <cstdint>

#include "settings/dialog_rules.h"
#include "settings/settings_controls.h"

namespace {

// The dialog's three numeric settings, with the numbers of its table.
struct Limits {
  const char* name;
  int32_t minimum, maximum, pageStep;
};
constexpr Limits kLineCount{"lineCount", 1, 999, 32};
constexpr Limits kFineness{"fineness", 100, 4999, 128};
constexpr Limits kChangeAmount{"changeAmount", 1, 64, 4};

}  // namespace

TEST(DialogRules, TheSettingsTableAndTheDialogsBindingCarryItsConstants) {
  // The dialog takes its ranges from the shared table and its page steps
  // from its own binding.
  struct Row {
    int32_t Settings::*field;
    Limits limits;
  };
  for (const Row& row : {Row{&Settings::lineCount, kLineCount}, Row{&Settings::fineness, kFineness},
                         Row{&Settings::changeAmount, kChangeAmount}}) {
    const SettingDescription& description = DescriptionOf(row.field);
    EXPECT_EQ(description.minimum, row.limits.minimum) << row.limits.name;
    EXPECT_EQ(description.maximum, row.limits.maximum) << row.limits.name;
    EXPECT_EQ(ControlsOf(description).steppedBy, NumberControl::ScrollBar) << row.limits.name;
    EXPECT_EQ(ControlsOf(description).pageStep, row.limits.pageStep) << row.limits.name;
  }
}

TEST(DialogRules, ATypedValueIsClampedAsASignedNumber) {
  // The reading is what the window manager makes of the box's text:
  // letters read as 0, and "-5" either fails (0) or wraps to 2^32 - 5.
  struct Row {
    const char* text;
    uint32_t reading;
    Limits limits;
    int32_t expected;
  };
  const Row rows[] = {
      {"1200", 1200u, kLineCount, 999},
      {"999", 999u, kLineCount, 999},
      {"1", 1u, kLineCount, 1},
      {"0", 0u, kLineCount, 1},
      {"abc", 0u, kLineCount, 1},
      {"150", 150u, kLineCount, 150},
      {"2147483647", 2147483647u, kLineCount, 999},
      {"2147483648", 2147483648u, kLineCount, 1},
      {"4294967295", 4294967295u, kLineCount, 1},
      {"-5", 4294967291u, kLineCount, 1},
      {"99", 99u, kFineness, 100},
      {"5000", 5000u, kFineness, 4999},
      {"abc", 0u, kFineness, 100},
      {"3000000000", 3000000000u, kFineness, 100},
      {"65", 65u, kChangeAmount, 64},
      {"64", 64u, kChangeAmount, 64},
      {"-1", 4294967295u, kChangeAmount, 1},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ClampTypedValue(row.reading, row.limits.minimum, row.limits.maximum), row.expected)
        << row.limits.name << " typed \"" << row.text << "\" (read as " << row.reading << ")";
  }
}

TEST(DialogRules, ScrollStepForEveryCodeAtAndNearBothEnds) {
  struct Row {
    Limits limits;
    int32_t code, thumb, value, expected;
  };
  const Row rows[] = {
      // lineCount: 1 to 999, page 32
      {kLineCount, kScrollLineLeft, 0, 2, 1},
      {kLineCount, kScrollLineLeft, 0, 1, 1},
      {kLineCount, kScrollLineRight, 0, 998, 999},
      {kLineCount, kScrollLineRight, 0, 999, 999},
      {kLineCount, kScrollPageLeft, 0, 33, 1},
      {kLineCount, kScrollPageLeft, 0, 32, 1},
      {kLineCount, kScrollPageLeft, 0, 150, 118},
      {kLineCount, kScrollPageRight, 0, 967, 999},
      {kLineCount, kScrollPageRight, 0, 968, 999},
      {kLineCount, kScrollPageRight, 0, 150, 182},
      {kLineCount, kScrollThumbTrack, 1, 500, 1},
      {kLineCount, kScrollThumbTrack, 999, 500, 999},
      {kLineCount, kScrollThumbTrack, 0, 500, 1},
      {kLineCount, kScrollThumbPosition, 37, 500, 500},
      // fineness: 100 to 4999, page 128
      {kFineness, kScrollLineLeft, 0, 101, 100},
      {kFineness, kScrollLineLeft, 0, 100, 100},
      {kFineness, kScrollLineRight, 0, 4998, 4999},
      {kFineness, kScrollLineRight, 0, 4999, 4999},
      {kFineness, kScrollPageLeft, 0, 228, 100},
      {kFineness, kScrollPageLeft, 0, 227, 100},
      {kFineness, kScrollPageLeft, 0, 900, 772},
      {kFineness, kScrollPageRight, 0, 4871, 4999},
      {kFineness, kScrollPageRight, 0, 4872, 4999},
      {kFineness, kScrollPageRight, 0, 900, 1028},
      {kFineness, kScrollThumbTrack, 4999, 900, 4999},
      {kFineness, kScrollThumbTrack, 100, 900, 100},
      {kFineness, kScrollThumbTrack, 2345, 900, 2345},
      {kFineness, kScrollThumbPosition, 2345, 900, 900},
      // changeAmount: 1 to 64, page 4
      {kChangeAmount, kScrollLineLeft, 0, 2, 1},
      {kChangeAmount, kScrollLineLeft, 0, 1, 1},
      {kChangeAmount, kScrollLineRight, 0, 63, 64},
      {kChangeAmount, kScrollLineRight, 0, 64, 64},
      {kChangeAmount, kScrollPageLeft, 0, 5, 1},
      {kChangeAmount, kScrollPageLeft, 0, 4, 1},
      {kChangeAmount, kScrollPageRight, 0, 60, 64},
      {kChangeAmount, kScrollPageRight, 0, 61, 64},
      {kChangeAmount, kScrollPageRight, 0, 8, 12},
      {kChangeAmount, kScrollThumbTrack, 64, 8, 64},
      {kChangeAmount, kScrollThumbPosition, 64, 8, 8},
      // SB_TOP, SB_BOTTOM, SB_ENDSCROLL and unknown codes leave the value.
      {kLineCount, 6, 0, 500, 500},
      {kLineCount, 7, 0, 500, 500},
      {kLineCount, 8, 0, 500, 500},
      {kChangeAmount, 99, 0, 8, 8},
      // A stored value outside the range comes in with any touch of the bar.
      {kFineness, kScrollThumbPosition, 0, 5000, 4999},
      {kFineness, 8, 0, 5000, 4999},
      {kFineness, kScrollLineRight, 0, 5000, 4999},
      {kFineness, kScrollLineLeft, 0, 5000, 4999},
      {kLineCount, kScrollLineRight, 0, -7, 1},
      {kFineness, kScrollLineRight, 0, 2147483647, 4999},
      {kFineness, kScrollPageRight, 0, 2147483647, 4999},
      {kFineness, kScrollPageLeft, 0, -2147483647 - 1, 100},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ScrollStep(row.code, row.thumb, row.value, row.limits.minimum, row.limits.maximum,
                         row.limits.pageStep),
              row.expected)
        << row.limits.name << " code " << row.code << " thumb " << row.thumb << " from " << row.value;
  }
}
