#pragma once
// UTF-16 bytes from a char16_t literal, as an editor saves "Unicode": the
// expected bytes come from the compiler rather than from the converter
// under test.
#include <string>

inline std::string Utf16Bytes(const std::u16string& text, bool bigEndian) {
  std::string bytes;
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xff);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}
