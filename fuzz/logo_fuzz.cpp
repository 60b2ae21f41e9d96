// Any bytes, of any length, as the logo resource.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "about/logo.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr std::size_t kLastShownByte = 16;  // of a row; its two low bits are pixels 134 and 135
constexpr uint8_t kLastByteShownBits = 0xfc;

bool SamePicture(const LogoPicture& a, const LogoPicture& b) { return a.ink == b.ink; }

int InkCount(const LogoPicture& picture) {
  int count = 0;
  for (const auto& row : picture.ink) {
    for (const bool ink : row) count += ink;
  }
  return count;
}

// The bits of the resource that are pixels of the picture.
int ShownBitCount(const std::vector<uint8_t>& resource) {
  int count = 0;
  for (std::size_t at = 0; at < resource.size() && at < kLogoResourceSize; ++at) {
    const std::size_t column = at % kLogoRowStride;
    if (column > kLastShownByte) continue;
    const uint8_t shown = column == kLastShownByte ? resource[at] & kLastByteShownBits : resource[at];
    count += __builtin_popcount(shown);
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> resource(data, data + size);
  const LogoPicture picture = DecodeLogo(resource.data(), resource.size());
  FUZZ_CHECK(InkCount(picture) == ShownBitCount(resource), "%d ink pixels from %d shown bits", InkCount(picture),
             ShownBitCount(resource));

  // A short resource reads as if the rest were zero; bytes past the 640, the
  // three unread bytes of each row and the two pixels beyond the width
  // count for nothing.
  std::vector<uint8_t> shownOnly(kLogoResourceSize, 0);
  for (std::size_t at = 0; at < resource.size() && at < kLogoResourceSize; ++at) {
    const std::size_t column = at % kLogoRowStride;
    if (column < kLastShownByte) shownOnly[at] = resource[at];
    if (column == kLastShownByte) shownOnly[at] = resource[at] & kLastByteShownBits;
  }
  FUZZ_CHECK(SamePicture(DecodeLogo(shownOnly.data(), shownOnly.size()), picture),
             "a byte or bit outside the picture showed");

  // The first stored row is the bottom one, most significant bit leftmost.
  if (size >= kLogoResourceSize) {
    FUZZ_CHECK(picture.ink[kLogoHeight - 1][0] == ((data[0] & 0x80) != 0), "bottom-left pixel");
    FUZZ_CHECK(picture.ink[0][0] == ((data[kLogoResourceSize - kLogoRowStride] & 0x80) != 0), "top-left pixel");
    FUZZ_CHECK(picture.ink[0][kLogoWidth - 1] == ((data[kLogoResourceSize - kLogoRowStride + 16] & 0x04) != 0),
               "top-right pixel");
  }

  // Flipping one bit of a full resource flips at most one pixel: one when
  // the bit is shown, none otherwise.
  if (size >= kLogoResourceSize + 2) {
    const std::size_t bit = (static_cast<std::size_t>(data[size - 2]) << 8 | data[size - 1]) % (kLogoResourceSize * 8);
    std::vector<uint8_t> flipped = resource;
    flipped[bit / 8] ^= static_cast<uint8_t>(0x80 >> (bit % 8));
    const LogoPicture other = DecodeLogo(flipped.data(), flipped.size());
    int differences = 0;
    for (int32_t y = 0; y < kLogoHeight; ++y) {
      for (int32_t x = 0; x < kLogoWidth; ++x) differences += picture.ink[y][x] != other.ink[y][x];
    }
    const std::size_t column = bit / 8 % kLogoRowStride;
    const bool shown = column < kLastShownByte || (column == kLastShownByte && bit % 8 < 6);
    FUZZ_CHECK(differences == (shown ? 1 : 0), "one bit flipped %d pixels", differences);
  }
  return 0;
}
