#include "scrnsave/scrnsave.h"

#include <cstdlib>

#include "scrnsave/settings_dialog_id.h"

HINSTANCE hMainInstance = nullptr;
HWND hMainWindow = nullptr;

namespace {

// Windows sends WM_MOUSEMOVE when a window appears under a still cursor, and
// mice jitter; only real travel ends the saver.
constexpr int kMouseTravelToClose = 4;

bool inPreview = false;
POINT cursorAtStart = {0, 0};
bool closing = false;
bool destroyReached = false;

// A preview's parent belongs to another process.  When that process is
// killed, its window can go without destroying ours: then a frame finds no
// parent.  Wine instead removes our window with WM_NCDESTROY alone, so the
// program would never see the WM_DESTROY that ends it.
LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (inPreview && !IsWindow(GetParent(window))) {
        DestroyWindow(window);
        return 0;
      }
      break;
    case WM_DESTROY:
      destroyReached = true;
      break;
    case WM_NCDESTROY:
      if (!destroyReached) ScreenSaverProc(window, WM_DESTROY, 0, 0);
      break;
    default:
      break;
  }
  return ScreenSaverProc(window, message, wParam, lParam);
}

bool RegisterSaverClass() {
  WNDCLASSW windowClass = {};
  windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = SaverWindowProc;
  windowClass.hInstance = hMainInstance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = kSaverWindowClass;
  return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void Close(HWND window) {
  if (closing) return;
  closing = true;
  PostMessageW(window, WM_CLOSE, 0, 0);
}

int RunMessageLoop() {
  MSG message;
  BOOL got;
  while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
    if (got == -1) return 1;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

int RunSaverWindow(SaverMode mode, HWND parent) {
  RECT area = VirtualScreenRect();
  if (mode == SaverMode::Preview) GetClientRect(parent, &area);
  if (CreateScreenSaverWindow(mode, parent, area) == nullptr) return 1;
  return RunMessageLoop();
}

int RunConfiguration(HWND owner) {
  if (owner != nullptr && !IsWindow(owner)) owner = nullptr;
  // With no window named, the dialog belongs to whatever is in front, as
  // the Display control panel's own child dialogs do.
  if (owner == nullptr) owner = GetForegroundWindow();
  if (!RegisterDialogClasses(hMainInstance)) return 1;
  DialogBoxParamW(hMainInstance, MAKEINTRESOURCEW(IDD_SETTINGS), owner, ScreenSaverConfigureDialog, 0);
  return 0;
}

}  // namespace

RECT VirtualScreenRect() {
  RECT r;
  r.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  r.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  r.right = r.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  r.bottom = r.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  if (r.right <= r.left || r.bottom <= r.top) {
    r = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  return r;
}

HWND CreateScreenSaverWindow(SaverMode mode, HWND parent, const RECT& area) {
  if (hMainInstance == nullptr) hMainInstance = GetModuleHandleW(nullptr);
  if (!RegisterSaverClass()) return nullptr;
  inPreview = mode == SaverMode::Preview;
  closing = false;
  destroyReached = false;
  GetCursorPos(&cursorAtStart);

  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  HWND window;
  if (inPreview) {
    window = CreateWindowExW(0, kSaverWindowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width,
                             height, parent, nullptr, hMainInstance, nullptr);
  } else {
    window = CreateWindowExW(WS_EX_TOPMOST, kSaverWindowClass, L"", WS_POPUP | WS_VISIBLE, area.left, area.top,
                             width, height, nullptr, nullptr, hMainInstance, nullptr);
    if (window != nullptr) SetForegroundWindow(window);
  }
  hMainWindow = window;
  return window;
}

LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!inPreview) {
    switch (message) {
      case WM_SETCURSOR:
        SetCursor(nullptr);
        return TRUE;
      case WM_MOUSEMOVE: {
        POINT now;
        GetCursorPos(&now);
        if (std::abs(now.x - cursorAtStart.x) + std::abs(now.y - cursorAtStart.y) > kMouseTravelToClose) {
          Close(window);
        }
        return 0;
      }
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
        Close(window);
        return 0;
      case WM_ACTIVATEAPP:
        if (!wParam) Close(window);
        return 0;
      case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) Close(window);
        return 0;
      case WM_SYSCOMMAND:
        // Another saver start, or the task switcher, while this one runs.
        if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_NEXTWINDOW ||
            (wParam & 0xFFF0) == SC_PREVWINDOW) {
          return 0;
        }
        break;
      default:
        break;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

int RunScreenSaver(const SaverCommand& command) {
  const HWND named = reinterpret_cast<HWND>(command.window);
  switch (command.mode) {
    case SaverMode::Saver:
      return RunSaverWindow(SaverMode::Saver, nullptr);
    case SaverMode::Preview:
      if (!IsWindow(named)) return 1;
      return RunSaverWindow(SaverMode::Preview, named);
    case SaverMode::Configure:
      return RunConfiguration(named);
    case SaverMode::ChangePassword:
      // Only the 9x family keeps a screen-saver password of its own; NT
      // asks for the user's logon password itself.
      return 0;
    case SaverMode::Invalid:
      break;
  }
  return 2;
}
