#include "settings/ini_file.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace {

// One character of code page 932 text: one byte, or a lead byte and the
// byte after it.
struct Char {
  size_t start;
  size_t length;
};

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc); }

std::vector<Char> Characters(const std::string& text, size_t begin, size_t end) {
  std::vector<Char> chars;
  for (size_t i = begin; i < end;) {
    const size_t length = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < end ? 2 : 1;
    chars.push_back({i, length});
    i += length;
  }
  return chars;
}

// The profile reader's blanks: ASCII white space, the DOS end-of-file mark
// and the ideographic space (81 40).
bool IsBlank(const std::string& text, const Char& c) {
  if (c.length == 2) return text[c.start] == '\x81' && text[c.start + 1] == '\x40';
  const unsigned char b = static_cast<unsigned char>(text[c.start]);
  return b == ' ' || (b >= '\t' && b <= '\r') || b == 0x1a;
}

bool IsByte(const std::string& text, const Char& c, char byte) { return c.length == 1 && text[c.start] == byte; }

// Trims blanks from both ends of chars[first, last).
void Trim(const std::string& text, const std::vector<Char>& chars, size_t& first, size_t& last) {
  while (first < last && IsBlank(text, chars[first])) ++first;
  while (last > first && IsBlank(text, chars[last - 1])) --last;
}

std::string Slice(const std::string& text, const std::vector<Char>& chars, size_t first, size_t last) {
  if (first >= last) return std::string();
  const size_t begin = chars[first].start;
  const size_t end = chars[last - 1].start + chars[last - 1].length;
  return text.substr(begin, end - begin);
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b) {
  const std::vector<Char> ca = Characters(a, 0, a.size());
  const std::vector<Char> cb = Characters(b, 0, b.size());
  if (ca.size() != cb.size()) return false;
  for (size_t i = 0; i < ca.size(); ++i) {
    if (ca[i].length != cb[i].length) return false;
    if (ca[i].length == 1) {
      if (LowerAscii(a[ca[i].start]) != LowerAscii(b[cb[i].start])) return false;
    } else if (a.compare(ca[i].start, 2, b, cb[i].start, 2) != 0) {
      return false;
    }
  }
  return true;
}

std::string TrimmedName(const std::string& name) {
  const std::vector<Char> chars = Characters(name, 0, name.size());
  size_t first = 0, last = chars.size();
  Trim(name, chars, first, last);
  return Slice(name, chars, first, last);
}

// What the string reader hands the integer reader: surrounding quotes taken
// off, and at most 29 characters (its buffer holds 30 with the terminator).
std::string ValueAsRead(const std::string& value) {
  constexpr size_t kBufferChars = 30;
  std::vector<Char> chars = Characters(value, 0, value.size());
  size_t first = 0;
  bool quoted = false;
  if (chars.size() >= 2 && (IsByte(value, chars[0], '"') || IsByte(value, chars[0], '\'')) &&
      IsByte(value, chars.back(), value[0])) {
    quoted = true;
    first = 1;
  }
  const size_t remaining = chars.size() - first;
  size_t last = first + (remaining < kBufferChars - 1 ? remaining : kBufferChars - 1);
  // The closing quote is cut off only when the whole value fitted; the
  // reader then drops the last character it copied, quote or not.
  if (quoted && kBufferChars >= remaining && last > first) --last;
  return Slice(value, chars, first, last);
}

int32_t ParseInteger(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint32_t base = 10;
  if (i + 1 < text.size() && text[i] == '0') {
    switch (text[i + 1]) {
      case 'b': base = 2; i += 2; break;
      case 'o': base = 8; i += 2; break;
      case 'x': base = 16; i += 2; break;
      default: break;
    }
  }
  uint32_t total = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'A' && c <= 'Z') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'z') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else {
      break;
    }
    if (digit >= base) break;
    total = total * base + digit;
  }
  if (negative) total = 0u - total;
  return static_cast<int32_t>(total);
}

}  // namespace

int32_t ReadProfileInt(const std::string& fileBytes, const std::string& section, const std::string& key,
                       int32_t defaultValue) {
  const std::string wantedSection = TrimmedName(section);
  const std::string wantedKey = TrimmedName(key);
  bool inWanted = false;
  size_t lineStart = 0;
  while (lineStart < fileBytes.size()) {
    // A line feed is never the second byte of a double-byte character.
    size_t lineEnd = fileBytes.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = fileBytes.size();
    const std::vector<Char> chars = Characters(fileBytes, lineStart, lineEnd);
    lineStart = lineEnd + 1;
    size_t first = 0, last = chars.size();
    Trim(fileBytes, chars, first, last);
    if (first >= last) continue;

    if (IsByte(fileBytes, chars[first], '[')) {
      size_t close = last;
      for (size_t j = last; j > first + 1; --j) {
        if (IsByte(fileBytes, chars[j - 1], ']')) {
          close = j - 1;
          break;
        }
      }
      // A bracket without a closing one makes an ordinary line.
      if (close != last) {
        // Only the first section of the wanted name is searched.
        if (inWanted) return defaultValue;
        inWanted = SameName(Slice(fileBytes, chars, first + 1, close), wantedSection) && !wantedSection.empty();
        continue;
      }
    }
    if (!inWanted) continue;

    size_t equals = first;
    while (equals < last && !IsByte(fileBytes, chars[equals], '=')) ++equals;
    size_t nameLast = equals;
    while (nameLast > first && IsBlank(fileBytes, chars[nameLast - 1])) --nameLast;
    if (!SameName(Slice(fileBytes, chars, first, nameLast), wantedKey)) continue;
    if (equals == last) return defaultValue;  // a key without a value
    size_t valueFirst = equals + 1;
    while (valueFirst < last && IsBlank(fileBytes, chars[valueFirst])) ++valueFirst;
    const std::string value = ValueAsRead(Slice(fileBytes, chars, valueFirst, last));
    if (value.empty()) return defaultValue;
    return ParseInteger(value);
  }
  return defaultValue;
}

Settings ReadSettingsText(const std::string& fileBytes) {
  Settings read;
  for (const SettingDescription& row : kSettingTable) {
    read.*row.field = ReadProfileInt(fileBytes, kSectionCp932, row.keyCp932, row.defaultValue);
  }
  return read;
}

Settings ReadSettingsFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return ReadSettingsText(std::string());
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return ReadSettingsText(bytes);
}
