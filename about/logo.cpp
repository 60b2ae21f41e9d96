#include "about/logo.h"

LogoPicture DecodeLogo(const uint8_t* bytes, std::size_t size) {
  LogoPicture picture = {};
  for (int32_t stored = 0; stored < kLogoHeight; ++stored) {
    // The first stored row is the bottom of the picture.
    const int32_t y = kLogoHeight - 1 - stored;
    for (int32_t x = 0; x < kLogoWidth; ++x) {
      const std::size_t at = static_cast<std::size_t>(stored * kLogoRowStride + x / 8);
      const uint8_t byte = at < size ? bytes[at] : 0;
      picture.ink[y][x] = (byte >> (7 - x % 8)) & 1;
    }
  }
  return picture;
}
