// The UTF-8 encoder the settings file and the About texts share, at the
// edges between its forms, against the bytes the standard gives for them.
#include <gtest/gtest.h>

#include <string>

#include "settings/text_encodings.h"

TEST(Utf8Encoder, EachNumberGetsTheBytesOfItsForm) {
  const struct {
    uint32_t point;
    const char* utf8;
  } cases[] = {
      {0x41, "A"},
      {0x7f, "\x7f"},
      {0x80, "\xc2\x80"},
      {0x7ff, "\xdf\xbf"},
      {0x800, "\xe0\xa0\x80"},
      {0x3086, "\xe3\x82\x86"},  // ゆ
      {0xffff, "\xef\xbf\xbf"},
      {0x10000, "\xf0\x90\x80\x80"},
      {0x1f338, "\xf0\x9f\x8c\xb8"},  // a cherry blossom
      {0x10ffff, "\xf4\x8f\xbf\xbf"},
  };
  for (const auto& c : cases) {
    std::string out = "x";
    ini::AppendUtf8(out, c.point);
    EXPECT_EQ(out, std::string("x") + c.utf8) << std::hex << "U+" << c.point;
  }
}
