#include <windows.h>

#include <array>
#include <cstddef>

#include "about/about_dialog.h"
#include "resources/resource.h"
#include "scrnsave/scrnsave.h"
#include "settings/dialog_rules.h"
#include "settings/settings.h"
#include "settings/settings_controls.h"
#include "settings/settings_store.h"
#include "settings/store_messages.h"
#include "settings/whole_labels.h"

namespace {

// The numeric settings share one pattern: an edit box, a bar beside it, and
// the range and page step of the settings table.
struct NumericControls {
  int editId;
  int barId;
  int32_t Settings::*field;
};

// The modes: one radio button per value, consecutive ids from the row's
// minimum up.
struct ChoiceControls {
  int firstId;
  int lastId;
  int32_t Settings::*field;
};

constexpr std::size_t CountNumbers() {
  std::size_t count = 0;
  for (const SettingDescription& row : kSettingTable) count += IsNumber(row) ? 1 : 0;
  return count;
}
constexpr int kNumericCount = static_cast<int>(CountNumbers());
constexpr std::size_t kChoiceCount = kSettingCount - kNumericCount;

// Every setting of the table gets the controls bound to it, in the table's
// order.
constexpr std::array<NumericControls, kNumericCount> NumericOfTable() {
  std::array<NumericControls, kNumericCount> controls{};
  std::size_t i = 0;
  for (const SettingDescription& row : kSettingTable) {
    const SettingControls bound = ControlsOf(row);
    if (IsNumber(row)) controls[i++] = {bound.firstId, bound.lastId, row.field};
  }
  return controls;
}
constexpr std::array<ChoiceControls, kChoiceCount> ChoicesOfTable() {
  std::array<ChoiceControls, kChoiceCount> controls{};
  std::size_t i = 0;
  for (const SettingDescription& row : kSettingTable) {
    const SettingControls bound = ControlsOf(row);
    if (!IsNumber(row)) controls[i++] = {bound.firstId, bound.lastId, row.field};
  }
  return controls;
}
constexpr std::array<NumericControls, kNumericCount> kNumeric = NumericOfTable();
constexpr std::array<ChoiceControls, kChoiceCount> kChoices = ChoicesOfTable();

// One run of the dialog at a time; all are refilled when it opens.  The
// pending values start as the stored ones and replace them only on OK.
Settings pendingSettings;
HWND hScrollBars[kNumericCount] = {};
// A file that is there but could not be read shows the defaults; OK then
// stores only what the user changed from them, over what the file holds.
bool fileUnreadableAtOpen = false;
StoreResult unreadableAtOpen;
Settings shownAtOpen;

// Posted when the dialog opens on a file it could not read, so that the
// message comes once the dialog is on the screen behind it.
constexpr UINT kTellFileUnreadable = WM_APP + 1;

void Tell(HWND dialog, const std::wstring& text) {
  MessageBoxW(dialog, text.c_str(), kStoreMessageCaption, MB_OK | MB_ICONWARNING);
}

void SetBox(HWND dialog, const NumericControls& controls) {
  // Unsigned, as the boxes are read back.
  SetDlgItemInt(dialog, controls.editId, static_cast<UINT>(pendingSettings.*controls.field), FALSE);
}

void OnInitDialog(HWND dialog) {
  for (int i = 0; i < kNumericCount; ++i) hScrollBars[i] = GetDlgItem(dialog, kNumeric[i].barId);
  fileUnreadableAtOpen = ReadSettings(unreadableAtOpen) == SettingsFileRead::Unreadable;
  pendingSettings = settings;
  shownAtOpen = settings;
  if (fileUnreadableAtOpen) PostMessageW(dialog, kTellFileUnreadable, 0, 0);
  for (int i = 0; i < kNumericCount; ++i) {
    const NumericControls& controls = kNumeric[i];
    const SettingDescription& row = DescriptionOf(controls.field);
    SetBox(dialog, controls);
    // A stored value outside the range is shown as it is; the bar's thumb
    // simply stops at its end.
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = row.minimum;
    info.nMax = row.maximum;
    info.nPage = 1;
    info.nPos = pendingSettings.*controls.field;
    SetScrollInfo(hScrollBars[i], SB_CTL, &info, TRUE);
  }
  // A value that is none of the buttons' stays as it is until one of them
  // is clicked.
  for (const ChoiceControls& choice : kChoices) {
    const SettingDescription& row = DescriptionOf(choice.field);
    const int checked = choice.firstId + (ShownChoice(row, pendingSettings.*choice.field) - row.minimum);
    CheckRadioButton(dialog, choice.firstId, choice.lastId, checked);
  }
}

// A typed number counts only once the box loses the focus.
void OnEditLeft(HWND dialog, const NumericControls& controls, int index) {
  const SettingDescription& row = DescriptionOf(controls.field);
  const UINT reading = GetDlgItemInt(dialog, controls.editId, nullptr, FALSE);
  const int32_t value = ClampTypedValue(reading, row.minimum, row.maximum);
  pendingSettings.*controls.field = value;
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
  const SettingDescription& row = DescriptionOf(controls.field);
  int32_t& value = pendingSettings.*controls.field;
  value = ScrollStep(LOWORD(wParam), HIWORD(wParam), value, row.minimum, row.maximum, row.pageStep);
  SetScrollPos(hScrollBars[index], SB_CTL, value, TRUE);
  SetBox(dialog, controls);
}

// Stores the pending values and closes the dialog, or says why it cannot
// and leaves the dialog open with the values as they are.
void OnOk(HWND dialog) {
  // Enter leaves the focus in its box: what it holds counts as leaving the
  // box would count it.
  const HWND focus = GetFocus();
  for (int i = 0; i < kNumericCount; ++i) {
    if (focus != nullptr && focus == GetDlgItem(dialog, kNumeric[i].editId)) OnEditLeft(dialog, kNumeric[i], i);
  }
  const Settings before = settings;
  Settings stored = pendingSettings;
  if (fileUnreadableAtOpen) {
    StoreResult why;
    if (ReadSettings(why) == SettingsFileRead::Unreadable) {
      settings = before;
      Tell(dialog, StoreFailureMessage(why, SettingsReadPath()));
      return;
    }
    stored = settings;
    for (const SettingDescription& row : kSettingTable) {
      if (pendingSettings.*row.field != shownAtOpen.*row.field) stored.*row.field = pendingSettings.*row.field;
    }
  }
  settings = stored;
  const StoreResult result = WriteSettings();
  if (!result.stored()) {
    settings = before;
    Tell(dialog, StoreFailureMessage(result, SettingsWritePath()));
    return;
  }
  EndDialog(dialog, IDOK);
}

INT_PTR OnCommand(HWND dialog, WPARAM wParam) {
  const int id = LOWORD(wParam);
  switch (id) {
    case IDOK:
      OnOk(dialog);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    case IDC_VERSION_BUTTON:
      // Wide, so that the box's Japanese texts survive a non-Japanese code page.
      DialogBoxParamW(hMainInstance, MAKEINTRESOURCEW(IDD_ABOUT), dialog, AboutDialogProc, 0);
      return TRUE;
    default:
      break;
  }
  for (const ChoiceControls& choice : kChoices) {
    if (id >= choice.firstId && id <= choice.lastId) {
      pendingSettings.*choice.field = DescriptionOf(choice.field).minimum + (id - choice.firstId);
      return FALSE;
    }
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
    case kTellFileUnreadable:
      // The dialog manager shows a dialog only once its queue is empty.
      ShowWindow(dialog, SW_SHOW);
      UpdateWindow(dialog);
      Tell(dialog, UnreadableAtOpenMessage(unreadableAtOpen, SettingsReadPath()));
      return TRUE;
    default:
      return FALSE;
  }
}
