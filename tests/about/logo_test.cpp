#include <gtest/gtest.h>

#include <vector>

#include "about/logo.h"

namespace {

std::vector<uint8_t> Blank() { return std::vector<uint8_t>(640, 0); }

int InkCount(const LogoPicture& p) {
  int n = 0;
  for (const auto& row : p.ink)
    for (bool ink : row) n += ink;
  return n;
}

}  // namespace

TEST(Logo, AllZeroBytesHaveNoInk) {
  const std::vector<uint8_t> bytes = Blank();
  EXPECT_EQ(InkCount(DecodeLogo(bytes.data(), bytes.size())), 0);
}

TEST(Logo, StoredBytesMapToPicturePixels) {
  struct Case {
    const char* name;
    int offset;
    uint8_t value;
    int x, y;  // the one ink pixel, or x = -1 for none
  } const cases[] = {
      {"first byte, high bit: bottom-left", 0, 0x80, 0, 31},
      {"first byte, low bit", 0, 0x01, 7, 31},
      {"last byte read of the first row: bottom-right", 16, 0x04, 133, 31},
      {"second stored row is the row above the bottom", 20, 0x80, 0, 30},
      {"last stored row: top-left", 620, 0x80, 0, 0},
      {"last stored row: top-right", 636, 0x04, 133, 0},
      {"middle of the picture", 15 * 20 + 9, 0x10, 75, 16},
      {"column 134 is dropped", 16, 0x02, -1, 0},
      {"column 135 is dropped", 636, 0x01, -1, 0},
      {"bytes 17 to 19 of a row are not read", 17, 0xFF, -1, 0},
      {"padding of the top row is not read", 639, 0xFF, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = Blank();
    bytes[c.offset] = c.value;
    const LogoPicture p = DecodeLogo(bytes.data(), bytes.size());
    if (c.x < 0) {
      EXPECT_EQ(InkCount(p), 0);
    } else {
      EXPECT_EQ(InkCount(p), 1);
      EXPECT_TRUE(p.ink[c.y][c.x]);
    }
  }
}

TEST(Logo, InkInEveryCornerAtOnce) {
  std::vector<uint8_t> bytes = Blank();
  bytes[0] = 0x80;          // bottom-left
  bytes[16] = 0x04 | 0x03;  // bottom-right, and the two dropped columns
  bytes[620] = 0x80;        // top-left
  bytes[636] = 0x04 | 0x03; // top-right, and the two dropped columns
  const LogoPicture p = DecodeLogo(bytes.data(), bytes.size());
  EXPECT_EQ(InkCount(p), 4);
  EXPECT_TRUE(p.ink[0][0]);
  EXPECT_TRUE(p.ink[0][133]);
  EXPECT_TRUE(p.ink[31][0]);
  EXPECT_TRUE(p.ink[31][133]);
}

TEST(Logo, ShortDataReadsMissingBytesAsBlank) {
  std::vector<uint8_t> bytes(20, 0xFF);  // only the bottom row is there
  const LogoPicture p = DecodeLogo(bytes.data(), bytes.size());
  EXPECT_EQ(InkCount(p), 134);
  for (int x = 0; x < 134; ++x) EXPECT_TRUE(p.ink[31][x]) << x;
  EXPECT_EQ(InkCount(DecodeLogo(nullptr, 0)), 0);
}
