#pragma once
// The settings dialog's controls for each row of the settings table, and
// how the dialog shows each number.  The portable table knows nothing of
// the dialog; this binds it.
#include <cstddef>
#include <cstdint>

#include "resources/resource.h"
#include "settings/settings.h"

// What steps a number beside its edit box: a horizontal scroll bar, with a
// page step for a click in its trough, or an up-down control (arrows that
// step by one, set over the box's right edge).
enum class NumberControl { ScrollBar, UpDown };

// A number's edit box and the control that steps it; a mode's radio
// buttons, one per value from the row's minimum to its maximum, with
// consecutive ids.
struct SettingControls {
  int32_t Settings::*field;
  int firstId;  // a number's edit box, a mode's first button
  int lastId;   // a number's bar or up-down, a mode's last button
  NumberControl steppedBy = NumberControl::ScrollBar;
  int32_t pageStep = 0;  // a scroll bar's
};

inline constexpr SettingControls kSettingControls[] = {
    {&Settings::lineCount, IDC_LINE_COUNT_EDIT, IDC_LINE_COUNT_BAR, NumberControl::ScrollBar, 32},
    {&Settings::fineness, IDC_FINENESS_EDIT, IDC_FINENESS_BAR, NumberControl::ScrollBar, 128},
    {&Settings::headColourDrift, IDC_DRIFT_OFF, IDC_DRIFT_ON},
    {&Settings::tailColourMode, IDC_TAIL_BLACK, IDC_TAIL_RANDOM},
    {&Settings::changeAmount, IDC_CHANGE_AMOUNT_EDIT, IDC_CHANGE_AMOUNT_BAR, NumberControl::ScrollBar, 4},
    {&Settings::monitorMode, IDC_MONITORS_SPAN, IDC_MONITORS_PRIMARY},
};

// The controls of a row; a row without any has none (ids 0), which the
// check below refuses.
constexpr SettingControls ControlsOf(const SettingDescription& row) {
  for (const SettingControls& controls : kSettingControls) {
    if (controls.field == row.field) return controls;
  }
  return {row.field, 0, 0};
}

constexpr bool HasScrollBar(const SettingControls& controls) {
  return controls.steppedBy == NumberControl::ScrollBar;
}

// Every row has its controls: a number two, an edit box and its bar (which
// pages) or up-down; a mode one button per value.
constexpr bool EveryRowHasItsControls() {
  for (const SettingDescription& row : kSettingTable) {
    const SettingControls controls = ControlsOf(row);
    if (controls.firstId == 0) return false;
    const int wanted = IsNumber(row) ? 2 : row.maximum - row.minimum + 1;
    if (controls.lastId - controls.firstId + 1 != wanted) return false;
    if (IsNumber(row) && HasScrollBar(controls) != (controls.pageStep > 0)) return false;
  }
  return true;
}
static_assert(EveryRowHasItsControls(), "a row of the settings table has no controls in the settings dialog");

// Some number is stepped by an up-down control, which comes with the
// common controls rather than the window manager.
constexpr bool AnyUpDown() {
  for (const SettingDescription& row : kSettingTable) {
    if (IsNumber(row) && !HasScrollBar(ControlsOf(row))) return true;
  }
  return false;
}
