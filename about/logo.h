#pragma once
// The About box logo as stored: a one-bit picture of 32 rows, bottom row
// first, 20 bytes a row of which the first 17 are read, most significant bit
// first, 1 for ink.  Only the left 134 of the 136 pixels read are shown.
#include <array>
#include <cstddef>
#include <cstdint>

constexpr int32_t kLogoWidth = 134;
constexpr int32_t kLogoHeight = 32;
constexpr int32_t kLogoRowStride = 20;
constexpr int32_t kLogoBytesReadPerRow = 17;
constexpr std::size_t kLogoResourceSize = kLogoRowStride * kLogoHeight;  // 640

struct LogoPicture {
  // ink[y][x], y = 0 at the top.
  std::array<std::array<bool, kLogoWidth>, kLogoHeight> ink;
};

// Bytes past `size` read as zero, so a short resource shows less, never
// reads out of bounds.
LogoPicture DecodeLogo(const uint8_t* bytes, std::size_t size);
