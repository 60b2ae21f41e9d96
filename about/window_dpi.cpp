#include "about/window_dpi.h"

namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

template <typename Function>
Function User32Function(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

PixelSize FrameOf(HWND window) {
  RECT outer, client;
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  return {(outer.right - outer.left) - client.right, (outer.bottom - outer.top) - client.bottom};
}

}  // namespace

int WindowDpi(HWND window) {
  static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  if (getDpiForWindow != nullptr) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  HDC dc = GetDC(window);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(window, dc);
  return dpi > 0 ? dpi : kBaseDpi;
}

AboutScale ScaleOfWindow(HWND window) {
  AboutScale scale;
  scale.dpi = WindowDpi(window);
  scale.frame = FrameOf(window);
  scale.frameAt96 = scale.frame;
  if (scale.dpi == kBaseDpi) return scale;

  static const auto adjustForDpi = User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
  RECT r = {0, 0, 0, 0};
  const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
  if (adjustForDpi != nullptr && adjustForDpi(&r, style, FALSE, exStyle, kBaseDpi)) {
    scale.frameAt96 = {r.right - r.left, r.bottom - r.top};
  } else {
    // Before Windows 10 the frame grows with the system's DPI.
    scale.frameAt96 = {MulDiv(scale.frame.width, kBaseDpi, scale.dpi), MulDiv(scale.frame.height, kBaseDpi, scale.dpi)};
  }
  return scale;
}
