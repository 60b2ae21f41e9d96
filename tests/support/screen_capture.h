#pragma once
#include <windows.h>

#include <vector>

// Pixels read back from the screen, as COLORREF values.
struct Capture {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;

  COLORREF at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Copies a rectangle of a window's client area, or of the screen when
// `window` is nullptr, as it is shown now.
inline Capture CaptureArea(HWND window, const RECT& area) {
  Capture c;
  c.width = area.right - area.left;
  c.height = area.bottom - area.top;
  HDC source = GetDC(window);
  HDC memory = CreateCompatibleDC(source);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = c.width;
  info.bmiHeader.biHeight = -c.height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, c.width, c.height, source, area.left, area.top, SRCCOPY);
  GdiFlush();
  const DWORD* p = static_cast<const DWORD*>(bits);
  c.pixels.resize(static_cast<size_t>(c.width) * c.height);
  for (size_t i = 0; i < c.pixels.size(); ++i) {
    // DIB pixels are 0x00RRGGBB; COLORREF is 0x00BBGGRR.
    c.pixels[i] = RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF);
  }
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, source);
  return c;
}

inline Capture CaptureClient(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  return CaptureArea(window, client);
}

// How many pixels of a screen rectangle are not black.
inline int LitPixels(const RECT& area) {
  int lit = 0;
  for (COLORREF pixel : CaptureArea(nullptr, area).pixels) lit += pixel != RGB(0, 0, 0);
  return lit;
}
