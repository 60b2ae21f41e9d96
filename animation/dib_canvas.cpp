#include "animation/dib_canvas.h"

#include <algorithm>
#include <cstddef>

DibCanvas::~DibCanvas() { Release(); }

bool DibCanvas::Resize(int32_t width, int32_t height) {
  if (Ready() && pixels_.width == width && pixels_.height == height) return true;
  Release();
  if (width <= 0 || height <= 0) return false;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down: row 0 first, as PixelBuffer has it
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  dc_ = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  if (dc_ != nullptr) bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap_ == nullptr || bits == nullptr) {
    Release();
    return false;
  }
  previous_ = SelectObject(dc_, bitmap_);
  // A new DIB section is zeroed: black.
  pixels_ = PixelBuffer{static_cast<uint32_t*>(bits), width, height, width};
  return true;
}

void DibCanvas::Release() {
  if (dc_ != nullptr && previous_ != nullptr) SelectObject(dc_, previous_);
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  if (dc_ != nullptr) DeleteDC(dc_);
  dc_ = nullptr;
  bitmap_ = nullptr;
  previous_ = nullptr;
  pixels_ = PixelBuffer{};
}

void DibCanvas::Blacken() {
  PixelBuffer& pixels = Pixels();
  std::fill(pixels.pixels, pixels.pixels + static_cast<std::ptrdiff_t>(pixels.stride) * pixels.height, 0u);
}

PixelBuffer& DibCanvas::Pixels() {
  GdiFlush();
  return pixels_;
}

void DibCanvas::Show(HDC window, const DamageBox& box) const {
  if (!Ready() || box.Empty()) return;
  BitBlt(window, box.left, box.top, box.Width(), box.Height(), dc_, box.left, box.top, SRCCOPY);
}
