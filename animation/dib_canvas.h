#pragma once
// The saver's picture in memory: a DIB section of the window's size, which
// each frame is drawn into with the portable line drawing and from which
// only what the frame touched is put on the window.
#include <windows.h>

#include <cstdint>

#include "framework_shared/line_drawing.h"

class DibCanvas {
 public:
  DibCanvas() = default;
  ~DibCanvas();
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  // Makes it width × height and black, unless it is that size already;
  // false, and nothing held, when Windows cannot make one that big.
  bool Resize(int32_t width, int32_t height);
  void Release();
  // All of it black again, at the size it has.
  void Blacken();
  bool Ready() const { return bitmap_ != nullptr; }

  // The pixels, once GDI has finished what it was doing to them.
  PixelBuffer& Pixels();

  // Puts `box` of the picture on the window at the same place.
  void Show(HDC window, const DamageBox& box) const;

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  PixelBuffer pixels_;
};
