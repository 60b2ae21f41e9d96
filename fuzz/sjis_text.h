#pragma once
// Code page 932 text walked one character at a time, written apart from the
// reader so that the targets do not check the reader against itself.
#include <string>

inline bool IsCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc); }

// ASCII letters in upper case; the second byte of a double-byte character
// is left alone even where it looks like a letter.
inline std::string UpperAsciiCp932(const std::string& text) {
  std::string upper = text;
  for (size_t i = 0; i < upper.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(upper[i]);
    if (IsCp932LeadByte(c) && i + 1 < upper.size()) {
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      upper[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
  return upper;
}
