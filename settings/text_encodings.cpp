#include "settings/text_encodings.h"

namespace ini {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xc0) == 0x80; }

// The length of the UTF-8 sequence a byte starts, or 1 for a byte that
// starts none.
size_t Utf8SequenceLength(unsigned char c) {
  if (c >= 0xc2 && c <= 0xdf) return 2;
  if (c >= 0xe0 && c <= 0xef) return 3;
  if (c >= 0xf0 && c <= 0xf4) return 4;
  return 1;
}

}  // namespace

void AppendUtf8(std::string& out, uint32_t point) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xc0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3f));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xe0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (point & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (point & 0x3f));
  }
}

bool IsCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc); }

size_t Utf8CharLength(const std::string& bytes, size_t at) {
  const size_t length = Utf8SequenceLength(static_cast<unsigned char>(bytes[at]));
  if (at + length > bytes.size()) return 1;
  for (size_t i = 1; i < length; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(bytes[at + i]))) return 1;
  }
  return length;
}

Utf8Census CountUtf8(const std::string& bytes) {
  Utf8Census census;
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    const size_t length = Utf8CharLength(bytes, i);
    const unsigned char next = length > 1 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    // Overlong forms, surrogates and numbers past U+10FFFF.
    const bool refused = (c == 0xe0 && next < 0xa0) || (c == 0xed && next >= 0xa0) || (c == 0xf0 && next < 0x90) ||
                         (c == 0xf4 && next >= 0x90);
    if (length == 1 || refused) {
      ++census.strayBytes;
      ++i;
    } else {
      ++census.characters;
      i += length;
    }
  }
  return census;
}

std::string Utf16ToUtf8(const std::string& bytes, bool bigEndian) {
  const auto unit = [&](size_t i) -> uint32_t {
    const uint32_t a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (a << 8) | b : (b << 8) | a;
  };
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const uint32_t first = unit(i);
    if (first >= 0xd800 && first <= 0xdbff && i + 3 < bytes.size()) {
      const uint32_t second = unit(i + 2);
      if (second >= 0xdc00 && second <= 0xdfff) {
        AppendUtf8(out, 0x10000 + ((first - 0xd800) << 10) + (second - 0xdc00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, first);
  }
  return out;
}

std::string Utf8ToUtf16(const std::string& text, bool bigEndian) {
  std::string out;
  out.reserve(text.size() * 2);
  const auto put = [&](uint32_t unit) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xff);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  };
  for (size_t i = 0; i < text.size();) {
    const size_t length = static_cast<unsigned char>(text[i]) < 0x80 ? 1 : Utf8CharLength(text, i);
    uint32_t point = static_cast<unsigned char>(text[i]);
    if (length > 1) {
      point &= 0x7fu >> length;
      for (size_t j = 1; j < length; ++j) point = (point << 6) | (static_cast<unsigned char>(text[i + j]) & 0x3f);
    }
    if (point >= 0x10000) {
      put(0xd800 + ((point - 0x10000) >> 10));
      put(0xdc00 + ((point - 0x10000) & 0x3ff));
    } else {
      put(point);
    }
    i += length;
  }
  return out;
}

}  // namespace ini
