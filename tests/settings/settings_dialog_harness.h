#pragma once
// The settings dialog as configuration mode opens it, for tests that look at
// it and drive it while it is open.
#include <windows.h>

#include "resources/resource.h"
#include "scrnsave/scrnsave.h"
#include "support/modal_dialog.h"
#include "support/settings_files.h"

// The screen-saver layer lets the program register its dialog's classes
// first, as configuration mode does.
inline INT_PTR RunSettingsDialog() {
  if (!RegisterDialogClasses(hMainInstance)) return -1;
  return DialogBoxParamW(hMainInstance, MAKEINTRESOURCEW(IDD_SETTINGS), nullptr, ScreenSaverConfigureDialog, 0);
}

// The settings dialog of `run` once it is shown; nullptr if it does not appear.
inline HWND WaitForSettingsDialog(ModalDialogRun& run) { return run.WaitForDialog(HasControl(IDC_LINE_COUNT_EDIT)); }

class SettingsDialog : public WithoutSettingsFiles {};
