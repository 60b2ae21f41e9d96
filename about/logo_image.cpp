#include "about/logo_image.h"

#include <cstdint>

#include "about/logo.h"
#include "resources/resource.h"
#include "scrnsave/scrnsave.h"

LogoImage logoImage = {nullptr, nullptr, 1, kLogoMaskTop};

namespace {

constexpr COLORREF kInk = RGB(255, 0, 0);
constexpr COLORREF kColourBackground = RGB(0, 0, 0);
constexpr COLORREF kMaskInk = RGB(0, 0, 0);
constexpr COLORREF kMaskBackground = RGB(255, 255, 255);

LogoPicture LoadLogoPicture() {
  // Resource type names are matched without regard to case: this finds the
  // resource stored under BINARY.
  HRSRC found = FindResourceW(hMainInstance, MAKEINTRESOURCEW(IDR_LOGO), L"Binary");
  HGLOBAL loaded = found != nullptr ? LoadResource(hMainInstance, found) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return DecodeLogo(nullptr, 0);
  return DecodeLogo(static_cast<const uint8_t*>(bytes), SizeofResource(hMainInstance, found));
}

}  // namespace

void BuildLogoBitmap(int scale) {
  const int s = scale > 1 ? scale : 1;
  HWND desktop = GetDesktopWindow();
  HDC screen = GetDC(desktop);
  const LogoPicture picture = LoadLogoPicture();
  logoImage.scale = s;
  logoImage.maskTop = kLogoMaskTop * s;
  logoImage.bitmap = CreateCompatibleBitmap(screen, kLogoWidth * s, (kLogoMaskTop + kLogoHeight) * s);
  logoImage.dc = CreateCompatibleDC(screen);
  SelectObject(logoImage.dc, logoImage.bitmap);
  for (int y = 0; y < kLogoHeight * s; ++y) {
    for (int x = 0; x < kLogoWidth * s; ++x) {
      // Whole squares of one picture pixel each: no smoothing, no seams.
      const bool ink = picture.ink[y / s][x / s];
      SetPixelV(logoImage.dc, x, y, ink ? kInk : kColourBackground);
      SetPixelV(logoImage.dc, x, y + logoImage.maskTop, ink ? kMaskInk : kMaskBackground);
    }
  }
  ReleaseDC(desktop, screen);
}

void ReleaseLogoBitmap() {
  DeleteDC(logoImage.dc);
  DeleteObject(logoImage.bitmap);
  logoImage = {nullptr, nullptr, 1, kLogoMaskTop};
}
