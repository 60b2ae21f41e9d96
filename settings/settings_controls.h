#pragma once
// The settings dialog's controls for each row of the settings table.  The
// portable table knows nothing of the dialog; this binds it.
#include <cstddef>
#include <cstdint>

#include "resources/resource.h"
#include "settings/settings.h"

// A number's edit box and its bar; a mode's radio buttons, one per value
// from the row's minimum to its maximum, with consecutive ids.
struct SettingControls {
  int32_t Settings::*field;
  int firstId;
  int lastId;
};

inline constexpr SettingControls kSettingControls[] = {
    {&Settings::lineCount, IDC_LINE_COUNT_EDIT, IDC_LINE_COUNT_BAR},
    {&Settings::fineness, IDC_FINENESS_EDIT, IDC_FINENESS_BAR},
    {&Settings::headColourDrift, IDC_DRIFT_OFF, IDC_DRIFT_ON},
    {&Settings::tailColourMode, IDC_TAIL_BLACK, IDC_TAIL_RANDOM},
    {&Settings::changeAmount, IDC_CHANGE_AMOUNT_EDIT, IDC_CHANGE_AMOUNT_BAR},
    {&Settings::monitorMode, IDC_MONITORS_SPAN, IDC_MONITORS_PRIMARY},
};

// The controls of a row; a row without any has none (ids 0), which the
// dialog's compile-time check refuses.
constexpr SettingControls ControlsOf(const SettingDescription& row) {
  for (const SettingControls& controls : kSettingControls) {
    if (controls.field == row.field) return controls;
  }
  return {row.field, 0, 0};
}

// Every row has its controls: a number two, a mode one button per value.
constexpr bool EveryRowHasItsControls() {
  for (const SettingDescription& row : kSettingTable) {
    const SettingControls controls = ControlsOf(row);
    if (controls.firstId == 0) return false;
    const int wanted = IsNumber(row) ? 2 : row.maximum - row.minimum + 1;
    if (controls.lastId - controls.firstId + 1 != wanted) return false;
  }
  return true;
}
static_assert(EveryRowHasItsControls(), "a row of the settings table has no controls in the settings dialog");
