#include <windows.h>

#include "about/about_dialog.h"
#include "resources/resource.h"
#include "scrnsave/scrnsave.h"
#include "settings/dialog_rules.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "settings/whole_labels.h"

namespace {

// The three numeric settings share one pattern: an edit box, a bar beside
// it, and the range and page step of the settings table.
struct NumericControls {
  int editId;
  int barId;
  int32_t PendingSettings::*pending;
  int32_t Settings::*stored;
};

constexpr NumericControls kNumeric[] = {
    {IDC_LINE_COUNT_EDIT, IDC_LINE_COUNT_BAR, &PendingSettings::lineCount, &Settings::lineCount},
    {IDC_FINENESS_EDIT, IDC_FINENESS_BAR, &PendingSettings::fineness, &Settings::fineness},
    {IDC_CHANGE_AMOUNT_EDIT, IDC_CHANGE_AMOUNT_BAR, &PendingSettings::changeAmount, &Settings::changeAmount},
};
constexpr int kNumericCount = sizeof kNumeric / sizeof kNumeric[0];

// One run of the dialog at a time; both are refilled when it opens.
PendingSettings pendingSettings = {};
HWND hScrollBars[kNumericCount] = {};

void SetBox(HWND dialog, const NumericControls& controls) {
  // Unsigned, as the boxes are read back.
  SetDlgItemInt(dialog, controls.editId, static_cast<UINT>(pendingSettings.*controls.pending), FALSE);
}

void OnInitDialog(HWND dialog) {
  for (int i = 0; i < kNumericCount; ++i) hScrollBars[i] = GetDlgItem(dialog, kNumeric[i].barId);
  ReadSettings();
  pendingSettings = PendingFrom(settings);
  for (int i = 0; i < kNumericCount; ++i) {
    const NumericControls& controls = kNumeric[i];
    const SettingDescription& row = DescriptionOf(controls.stored);
    SetBox(dialog, controls);
    // A stored value outside the range is shown as it is; the bar's thumb
    // simply stops at its end.
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = row.minimum;
    info.nMax = row.maximum;
    info.nPage = 1;
    info.nPos = pendingSettings.*controls.pending;
    SetScrollInfo(hScrollBars[i], SB_CTL, &info, TRUE);
  }
  CheckRadioButton(dialog, IDC_DRIFT_OFF, IDC_DRIFT_ON, settings.headColourDrift != 0 ? IDC_DRIFT_ON : IDC_DRIFT_OFF);
  CheckRadioButton(dialog, IDC_TAIL_BLACK, IDC_TAIL_RANDOM,
                   settings.tailColourMode != 0 ? IDC_TAIL_RANDOM : IDC_TAIL_BLACK);
}

// A typed number counts only once the box loses the focus.
void OnEditLeft(HWND dialog, const NumericControls& controls, int index) {
  const SettingDescription& row = DescriptionOf(controls.stored);
  const UINT reading = GetDlgItemInt(dialog, controls.editId, nullptr, FALSE);
  const int32_t value = ClampTypedValue(reading, row.minimum, row.maximum);
  pendingSettings.*controls.pending = value;
  SetScrollPos(hScrollBars[index], SB_CTL, value, TRUE);
  SetBox(dialog, controls);
}

void OnScroll(HWND dialog, WPARAM wParam, HWND bar) {
  // The bar that sent it; anything else is taken as the last one's.
  int index = kNumericCount - 1;
  for (int i = 0; i < kNumericCount - 1; ++i) {
    if (bar == hScrollBars[i]) {
      index = i;
      break;
    }
  }
  const NumericControls& controls = kNumeric[index];
  const SettingDescription& row = DescriptionOf(controls.stored);
  int32_t& value = pendingSettings.*controls.pending;
  value = ScrollStep(LOWORD(wParam), HIWORD(wParam), value, row.minimum, row.maximum, row.pageStep);
  SetScrollPos(hScrollBars[index], SB_CTL, value, TRUE);
  SetBox(dialog, controls);
}

INT_PTR OnCommand(HWND dialog, WPARAM wParam) {
  const int id = LOWORD(wParam);
  switch (id) {
    case IDOK:
      settings = SettingsFrom(pendingSettings);
      WriteSettings();
      EndDialog(dialog, IDOK);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    case IDC_VERSION_BUTTON:
      // Wide, so that the box's Japanese texts survive a non-Japanese code page.
      DialogBoxParamW(hMainInstance, MAKEINTRESOURCEW(IDD_ABOUT), dialog, AboutDialogProc, 0);
      return TRUE;
    case IDC_DRIFT_OFF:
    case IDC_DRIFT_ON:
      pendingSettings.headColourDrift = id == IDC_DRIFT_ON ? 1 : 0;
      return FALSE;
    case IDC_TAIL_BLACK:
    case IDC_TAIL_RANDOM:
      pendingSettings.tailColourMode = id == IDC_TAIL_RANDOM ? 1 : 0;
      return FALSE;
    default:
      break;
  }
  if (HIWORD(wParam) == EN_KILLFOCUS) {
    for (int i = 0; i < kNumericCount; ++i) {
      if (kNumeric[i].editId == id) OnEditLeft(dialog, kNumeric[i], i);
    }
  }
  return FALSE;
}

}  // namespace

BOOL WINAPI RegisterDialogClasses(HANDLE) { return TRUE; }

INT_PTR CALLBACK ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog(dialog);
      WidenLabelsToTheirText(dialog);
      return FALSE;
    case WM_COMMAND:
      return OnCommand(dialog, wParam);
    case WM_HSCROLL:
      OnScroll(dialog, wParam, reinterpret_cast<HWND>(lParam));
      return FALSE;
    default:
      return FALSE;
  }
}
