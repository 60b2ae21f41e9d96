// Reads the state of a running settings dialog from outside its process, for
// the end-to-end script that drives it with X input.  Prints one line and
// exits 0, or exits 1 when the thing asked about is not there.
//
//   settings_probe serve                 answers the commands below, one a
//                                        line on standard input, each with
//                                        its output and then "=STATUS", until
//                                        standard input ends: the script asks
//                                        often, and starting a program under
//                                        Wine costs far more than an answer
//
//   settings_probe wait-settings MS      a visible settings dialog appears
//   settings_probe wait-no-settings MS   no settings dialog is left
//   settings_probe wait-active MS        the settings dialog is in front, its
//                                        thread idle and its focus on a control
//   settings_probe wait-drawn LIT CHANGES MS
//                                        at least LIT pixels of the screen are
//                                        not black, and the picture has changed
//                                        CHANGES times since
//   settings_probe wait-about MS         a box owned by the dialog appears
//   settings_probe wait-no-about MS      that box has closed
//   settings_probe centre ID             screen centre of a dialog control
//   settings_probe about-ok              screen centre of the box's OK button
//   settings_probe text ID               a control's text
//   settings_probe bar ID                a scroll bar's "position minimum maximum"
//   settings_probe checked ID            1 when a button is checked, else 0
//   settings_probe ini-path              where OK writes the settings file
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <sstream>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "settings/settings_store.h"
#include "support/saver_process.h"
#include "support/screen_capture.h"

namespace {

HWND found = nullptr;

BOOL CALLBACK FindSettings(HWND window, LPARAM) {
  wchar_t className[32] = L"", caption[32] = L"";
  GetClassNameW(window, className, 32);
  GetWindowTextW(window, caption, 32);
  if (IsWindowVisible(window) && std::wcscmp(className, L"#32770") == 0 && std::wcscmp(caption, L"設定") == 0) {
    found = window;
    return FALSE;
  }
  return TRUE;
}

HWND SettingsDialog() {
  found = nullptr;
  EnumWindows(FindSettings, 0);
  return found;
}

HWND owner = nullptr;

BOOL CALLBACK FindOwned(HWND window, LPARAM) {
  if (IsWindowVisible(window) && GetWindow(window, GW_OWNER) == owner) {
    found = window;
    return FALSE;
  }
  return TRUE;
}

HWND About() {
  owner = SettingsDialog();
  if (owner == nullptr) return nullptr;
  found = nullptr;
  EnumWindows(FindOwned, 0);
  return found;
}

bool WaitFor(HWND (*find)(), bool present, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while ((find() != nullptr) != present) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(50);
  }
  return true;
}

// The dialog is in front with the keyboard focus on one of its controls, and
// a message sent to it has come back, so its thread is past any painting.
bool Active() {
  HWND dialog = SettingsDialog();
  if (dialog == nullptr || GetForegroundWindow() != dialog) return false;
  GUITHREADINFO thread = {};
  thread.cbSize = sizeof thread;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &thread) || thread.hwndFocus == nullptr ||
      GetParent(thread.hwndFocus) != dialog) {
    return false;
  }
  DWORD_PTR ignored;
  return SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &ignored) != 0;
}

// The About box is in front and its thread answers.
bool AboutActive() {
  HWND about = About();
  DWORD_PTR ignored;
  return about != nullptr && GetForegroundWindow() == about &&
         SendMessageTimeoutW(about, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &ignored) != 0;
}

bool WaitUntil(bool (*condition)(), DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(50);
  }
  return true;
}

RECT Screen() {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// Waits until the screen shows at least `lit` pixels that are not black and
// the picture has changed `changes` times after that: a saver that has
// drawn a while and is still drawing.
bool WaitDrawn(int lit, int changes, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  int last = -1, seen = 0;
  for (;;) {
    const int now = LitPixels(Screen());
    if (now >= lit) {
      if (last >= lit && now != last) ++seen;
      if (seen >= changes) return true;
    }
    last = now;
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(10);
  }
}

void PrintUtf8(const std::wstring& text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(length > 0 ? length - 1 : 0, '\0');
  if (length > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &bytes[0], length, nullptr, nullptr);
  std::printf("%s\n", bytes.c_str());
}

int PrintCentre(HWND control) {
  RECT r;
  if (control == nullptr || !GetWindowRect(control, &r)) return 1;
  std::printf("%ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  return 0;
}

int Answer(const std::vector<std::string>& args) {
  const size_t argc = args.size() + 1;
  if (argc < 2) return 1;
  std::vector<const char*> argv = {"settings_probe"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  const std::string command = argv[1];
  const long argument = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 0;
  const DWORD ms = static_cast<DWORD>(argument);
  if (command == "wait-settings") return WaitFor(SettingsDialog, true, ms) ? 0 : 1;
  if (command == "wait-no-settings") return WaitFor(SettingsDialog, false, ms) ? 0 : 1;
  if (command == "wait-active") return WaitUntil(Active, ms) ? 0 : 1;
  if (command == "wait-about-active") return WaitUntil(AboutActive, ms) ? 0 : 1;
  if (command == "focus") {
    HWND dialog = SettingsDialog();
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    if (dialog == nullptr || !GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &thread) ||
        thread.hwndFocus == nullptr) {
      return 1;
    }
    std::printf("%d\n", GetDlgCtrlID(thread.hwndFocus));
    return 0;
  }
  if (command == "wait-drawn" && argc == 5) {
    return WaitDrawn(std::atoi(argv[2]), std::atoi(argv[3]), static_cast<DWORD>(std::atol(argv[4]))) ? 0 : 1;
  }
  if (command == "wait-about") return WaitFor(About, true, ms) ? 0 : 1;
  if (command == "wait-no-about") return WaitFor(About, false, ms) ? 0 : 1;
  if (command == "ini-path") {
    PrintUtf8(SettingsWritePath());
    return 0;
  }
  if (command == "later-settings") {
    // The settings that follow the five of the original design, in file
    // order, each as "key=default" in UTF-8: the script pins the five by
    // hand and takes the rest from the table.
    for (size_t k = 5; k < kSettingTable.size(); ++k) {
      std::printf("%s=%d\n", kSettingTable[k].keyUtf8, static_cast<int>(kSettingTable[k].defaultValue));
    }
    return 0;
  }
  if (command == "about-ok") return PrintCentre(About() != nullptr ? GetDlgItem(About(), IDOK) : nullptr);

  HWND dialog = SettingsDialog();
  if (dialog == nullptr) return 1;
  HWND control = GetDlgItem(dialog, static_cast<int>(argument));
  if (control == nullptr) return 1;
  if (command == "centre") return PrintCentre(control);
  if (command == "text") {
    wchar_t text[64] = L"";
    SendMessageW(control, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text));
    PrintUtf8(text);
    return 0;
  }
  if (command == "bar") {
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(control, SB_CTL, &info)) return 1;
    std::printf("%d %d %d\n", info.nPos, info.nMin, info.nMax);
    return 0;
  }
  if (command == "checked") {
    std::printf("%d\n", SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0);
    return 0;
  }
  return 1;
}

// Answers one command a line until standard input ends.
int Serve() {
  char line[512];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    std::istringstream words(line);
    std::vector<std::string> args;
    for (std::string word; words >> word;) args.push_back(word);
    const int status = Answer(args);
    std::printf("=%d\n", status);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "serve") return Serve();
  std::vector<std::string> args(argv + 1, argv + argc);
  return Answer(args);
}
