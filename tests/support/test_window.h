#pragma once
#include <windows.h>

#include "support/message_pump.h"

// A plain popup of the test's own, filled with a stock brush: a host for a
// preview, or a cover over part of the screen.  Each class name keeps its
// first brush.
inline HWND MakeTestWindow(const wchar_t* className, int stockBrush, DWORD exStyle, int x, int y, int width,
                           int height) {
  WNDCLASSW c = {};
  c.lpfnWndProc = DefWindowProcW;
  c.hInstance = GetModuleHandleW(nullptr);
  c.lpszClassName = className;
  c.hbrBackground = static_cast<HBRUSH>(GetStockObject(stockBrush));
  RegisterClassW(&c);
  HWND window = CreateWindowExW(exStyle, className, L"", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr,
                                nullptr, c.hInstance, nullptr);
  // Shown and painted with its brush before the test looks at the screen.
  PumpUntil([window] {
    return window == nullptr || (IsWindowVisible(window) && !GetUpdateRect(window, nullptr, FALSE));
  });
  return window;
}
