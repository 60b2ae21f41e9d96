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

// The frame a window of these styles has at `dpi`, where the system can say.
bool FrameAtDpi(HWND window, int dpi, PixelSize& frame) {
  static const auto adjustForDpi = User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
  if (adjustForDpi == nullptr) return false;
  RECT r = {0, 0, 0, 0};
  const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
  if (!adjustForDpi(&r, style, FALSE, exStyle, static_cast<UINT>(dpi))) return false;
  frame = {r.right - r.left, r.bottom - r.top};
  return true;
}

PixelSize ScaledFrame(const PixelSize& frame, int from, int to) {
  return {MulDiv(frame.width, to, from), MulDiv(frame.height, to, from)};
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
  // Before Windows 10 the frame grows with the system's DPI.
  if (!FrameAtDpi(window, kBaseDpi, scale.frameAt96)) scale.frameAt96 = ScaledFrame(scale.frame, scale.dpi, kBaseDpi);
  return scale;
}

AboutScale ScaleOfWindowAt(HWND window, int dpi) {
  AboutScale now = ScaleOfWindow(window);
  if (dpi <= 0) return now;
  AboutScale scale = now;
  scale.dpi = dpi;
  if (!FrameAtDpi(window, dpi, scale.frame)) scale.frame = ScaledFrame(now.frameAt96, kBaseDpi, dpi);
  if (dpi == kBaseDpi) scale.frameAt96 = scale.frame;
  return scale;
}
