#pragma once
// The Windows integer profile reader written the slow and obvious way, as
// the yardstick the real reader is fuzzed against: the file is cut into
// lines, each line into code page 932 characters, and every rule is applied
// to those lists in turn.  Nothing here is meant to be fast.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/sjis_text.h"

namespace reference {

using Chars = std::vector<std::string>;  // one code page 932 character each

// A lead byte takes the byte after it, within the same piece of text.
inline Chars Split(const std::string& text) {
  Chars chars;
  for (size_t i = 0; i < text.size();) {
    const size_t length = IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    chars.push_back(text.substr(i, length));
    i += length;
  }
  return chars;
}

inline bool Blank(const std::string& c) {
  if (c == "\x81\x40") return true;  // the ideographic space
  if (c.size() != 1) return false;
  const unsigned char b = static_cast<unsigned char>(c[0]);
  return b == ' ' || (b >= '\t' && b <= '\r') || b == 0x1a;
}

inline Chars Trimmed(Chars chars) {
  while (!chars.empty() && Blank(chars.back())) chars.pop_back();
  size_t first = 0;
  while (first < chars.size() && Blank(chars[first])) ++first;
  return Chars(chars.begin() + static_cast<std::ptrdiff_t>(first), chars.end());
}

inline std::string Joined(const Chars& chars, size_t first, size_t last) {
  std::string text;
  for (size_t i = first; i < last && i < chars.size(); ++i) text += chars[i];
  return text;
}

inline bool SameName(const Chars& a, const Chars& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const bool ascii = a[i].size() == 1 && b[i].size() == 1;
    if (ascii ? UpperAsciiCp932(a[i]) != UpperAsciiCp932(b[i]) : a[i] != b[i]) return false;
  }
  return true;
}

// The string reader copies the value into a buffer of 30 characters: a
// value in matching quotes loses them, a longer one is cut to 29, and when
// a quoted value fitted the reader drops one more character at the end.
inline std::string AsCopied(const Chars& value) {
  const bool quoted = value.size() >= 2 && (value.front() == "\"" || value.front() == "'") &&
                      value.back() == value.front();
  const size_t first = quoted ? 1 : 0;
  const size_t remaining = value.size() - first;
  size_t last = first + (remaining < 29 ? remaining : 29);
  if (quoted && remaining <= 30 && last > first) --last;
  return Joined(value, first, last);
}

// Leading bytes up to the space, a sign, a lower-case 0b, 0o or 0x, then the
// digits of that base (letters of either case), wrapping at 32 bits.
inline int32_t Integer(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  uint64_t base = 10;
  if (text.compare(i, 2, "0b") == 0) base = 2;
  if (text.compare(i, 2, "0o") == 0) base = 8;
  if (text.compare(i, 2, "0x") == 0) base = 16;
  if (base != 10) i += 2;
  uint64_t total = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    uint64_t digit = base;
    if (c >= '0' && c <= '9') digit = static_cast<uint64_t>(c - '0');
    if (c >= 'a' && c <= 'z') digit = static_cast<uint64_t>(c - 'a') + 10;
    if (c >= 'A' && c <= 'Z') digit = static_cast<uint64_t>(c - 'A') + 10;
    if (digit >= base) break;
    total = (total * base + digit) % (uint64_t{1} << 32);
  }
  if (negative) total = ((uint64_t{1} << 32) - total) % (uint64_t{1} << 32);
  return static_cast<int32_t>(static_cast<uint32_t>(total));
}

inline int32_t ReadProfileInt(const std::string& file, const std::string& section, const std::string& key,
                              int32_t defaultValue) {
  const Chars wantedSection = Trimmed(Split(section));
  const Chars wantedKey = Trimmed(Split(key));
  if (wantedSection.empty()) return defaultValue;
  // Carriage returns end the lines of a file that has no line feed.
  const char lineEnd = file.find('\n') == std::string::npos && file.find('\r') != std::string::npos ? '\r' : '\n';
  bool inside = false;
  size_t begin = 0;
  while (begin < file.size()) {
    size_t end = file.find(lineEnd, begin);
    if (end == std::string::npos) end = file.size();
    const Chars line = Trimmed(Split(file.substr(begin, end - begin)));
    begin = end + 1;
    if (line.empty()) continue;

    // A section line: '[' first and a ']' later; the name runs to the last
    // ']', without the blanks inside the brackets.
    size_t close = 0;
    for (size_t j = 1; j < line.size(); ++j) {
      if (line[j] == "]") close = j;
    }
    if (line[0] == "[" && close != 0) {
      if (inside) return defaultValue;  // only the first section of the name
      inside = SameName(Trimmed(Chars(line.begin() + 1, line.begin() + static_cast<std::ptrdiff_t>(close))),
                        wantedSection);
      continue;
    }
    if (!inside) continue;

    size_t equals = 0;
    while (equals < line.size() && line[equals] != "=") ++equals;
    if (!SameName(Trimmed(Chars(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(equals))), wantedKey)) {
      continue;
    }
    if (equals == line.size()) return defaultValue;  // a key without a value
    const std::string value =
        AsCopied(Trimmed(Chars(line.begin() + static_cast<std::ptrdiff_t>(equals) + 1, line.end())));
    return value.empty() ? defaultValue : Integer(value);
  }
  return defaultValue;
}

}  // namespace reference
