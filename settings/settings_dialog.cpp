#include <windows.h>
#include <commctrl.h>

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

// The numeric settings share one pattern: an edit box, the control that
// steps it beside it, and the range of the settings table.
struct NumericControls {
  int editId;
  int stepperId;  // its scroll bar or up-down
  int32_t Settings::*field;
  NumberControl steppedBy;
  int32_t pageStep;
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
    if (IsNumber(row)) controls[i++] = {bound.firstId, bound.lastId, row.field, bound.steppedBy, bound.pageStep};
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
HWND hSteppers[kNumericCount] = {};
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

// Moves a number's bar or up-down to its value; a value outside the range
// leaves it at the end it is beyond.
void MoveStepper(int index, int32_t value) {
  if (kNumeric[index].steppedBy == NumberControl::ScrollBar) {
    SetScrollPos(hSteppers[index], SB_CTL, value, TRUE);
  } else {
    const SettingDescription& row = DescriptionOf(kNumeric[index].field);
    SendMessageW(hSteppers[index], UDM_SETPOS32, 0, ClampToRange(value, row.minimum, row.maximum));
  }
}

void OnInitDialog(HWND dialog) {
  for (int i = 0; i < kNumericCount; ++i) hSteppers[i] = GetDlgItem(dialog, kNumeric[i].stepperId);
  fileUnreadableAtOpen = ReadSettings(unreadableAtOpen) == SettingsFileRead::Unreadable;
  pendingSettings = settings;
  shownAtOpen = settings;
  if (fileUnreadableAtOpen) PostMessageW(dialog, kTellFileUnreadable, 0, 0);
  for (int i = 0; i < kNumericCount; ++i) {
    const NumericControls& controls = kNumeric[i];
    const SettingDescription& row = DescriptionOf(controls.field);
    SetBox(dialog, controls);
    if (controls.steppedBy == NumberControl::UpDown) {
      SendMessageW(hSteppers[i], UDM_SETRANGE32, row.minimum, row.maximum);
      MoveStepper(i, pendingSettings.*controls.field);
      continue;
    }
    // A stored value outside the range is shown as it is; the bar's thumb
    // simply stops at its end.
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = row.minimum;
    info.nMax = row.maximum;
    info.nPage = 1;
    info.nPos = pendingSettings.*controls.field;
    SetScrollInfo(hSteppers[i], SB_CTL, &info, TRUE);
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
  MoveStepper(index, value);
  SetBox(dialog, controls);
}

void OnScroll(HWND dialog, WPARAM wParam, HWND bar) {
  // Only our bars step a number; a message from anything else is not ours.
  for (int index = 0; index < kNumericCount; ++index) {
    if (bar == nullptr || bar != hSteppers[index] || kNumeric[index].steppedBy != NumberControl::ScrollBar) continue;
    const NumericControls& controls = kNumeric[index];
    const SettingDescription& row = DescriptionOf(controls.field);
    int32_t& value = pendingSettings.*controls.field;
    value = ScrollStep(LOWORD(wParam), HIWORD(wParam), value, row.minimum, row.maximum, controls.pageStep);
    MoveStepper(index, value);
    SetBox(dialog, controls);
    return;
  }
}

// An up-down's arrow: the number steps by the change it asks for, within
// the range, and the control is told so instead of moving by itself.
bool OnUpDown(HWND dialog, const NMUPDOWN& change) {
  for (int index = 0; index < kNumericCount; ++index) {
    const NumericControls& controls = kNumeric[index];
    if (controls.steppedBy != NumberControl::UpDown || change.hdr.hwndFrom != hSteppers[index]) continue;
    const SettingDescription& row = DescriptionOf(controls.field);
    int32_t& value = pendingSettings.*controls.field;
    const int64_t next = int64_t{value} + change.iDelta;
    value = static_cast<int32_t>(next < row.minimum ? row.minimum : next > row.maximum ? row.maximum : next);
    MoveStepper(index, value);
    SetBox(dialog, controls);
    return true;
  }
  return false;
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

BOOL WINAPI RegisterDialogClasses(HANDLE) {
  // The up-down control's class is registered by the common controls.
  if (AnyUpDown()) InitCommonControls();
  return TRUE;
}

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
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->code != UDN_DELTAPOS || !OnUpDown(dialog, *reinterpret_cast<const NMUPDOWN*>(header))) return FALSE;
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
      return TRUE;
    }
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
