#pragma once
// A top-down 32-bit DIB section selected into a memory DC of its own: what
// GDI draws into it, a test reads back pixel by pixel (XRGB, row 0 first).
#include <windows.h>

#include <cstddef>
#include <cstdint>

class DibSection {
 public:
  DibSection(int32_t width, int32_t height) { Resize(width, height); }
  ~DibSection() { Release(); }
  DibSection(const DibSection&) = delete;
  DibSection& operator=(const DibSection&) = delete;

  // Black, at a new size.
  void Resize(int32_t width, int32_t height) {
    Release();
    width_ = width;
    height_ = height;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    if (dc_ != nullptr) bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<uint32_t*>(bits);
    if (bitmap_ != nullptr) previous_ = SelectObject(dc_, bitmap_);
  }

  bool Ready() const { return dc_ != nullptr && bitmap_ != nullptr && bits_ != nullptr && previous_ != nullptr; }
  HDC Dc() const { return dc_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  std::size_t Count() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_); }

  // The pixels, once GDI has finished drawing them.
  uint32_t* Bits() const {
    GdiFlush();
    return bits_;
  }

 private:
  void Release() {
    if (previous_ != nullptr) SelectObject(dc_, previous_);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    if (dc_ != nullptr) DeleteDC(dc_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    previous_ = nullptr;
    bits_ = nullptr;
  }

  int32_t width_ = 0, height_ = 0;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  uint32_t* bits_ = nullptr;
};
