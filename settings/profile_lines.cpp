#include "settings/profile_lines.h"

#include <algorithm>

namespace ini {

namespace {

// The profile reader's blanks: ASCII white space, the DOS end-of-file mark
// and the ideographic space (81 40 in code page 932, E3 80 80 in UTF-8).
bool IsBlank(const Text& text, size_t at, size_t length) {
  const std::string& bytes = text.bytes;
  if (length == 1) {
    const unsigned char b = static_cast<unsigned char>(bytes[at]);
    return b == ' ' || (b >= '\t' && b <= '\r') || b == 0x1a;
  }
  if (length == 2) return text.code == Code::Cp932 && bytes[at] == '\x81' && bytes[at + 1] == '\x40';
  return length == 3 && bytes.compare(at, 3, "\xe3\x80\x80") == 0;
}

bool IsByte(const Text& text, size_t at, size_t length, char byte) { return length == 1 && text.bytes[at] == byte; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The name the file spells from `begin` to `end` is the wanted one.
bool SameName(const Text& text, size_t begin, size_t end, const Name& wanted) {
  if (wanted.chars.empty()) return false;
  size_t at = begin;
  for (const Char& c : wanted.chars) {
    if (at >= end) return false;
    const size_t length = CharLength(text, at);
    if (length != c.length) return false;
    const bool same = length == 1 ? LowerAscii(text.bytes[at]) == LowerAscii(wanted.bytes[c.start])
                                  : text.bytes.compare(at, length, wanted.bytes, c.start, length) == 0;
    if (!same) return false;
    at += length;
  }
  return at == end;
}

// What the string reader hands the integer reader: surrounding quotes taken
// off, and at most 29 characters (its buffer holds 30 with the terminator).
std::string ValueAsRead(const Text& text, const ProfileLine& line) {
  constexpr size_t kBufferChars = 30;
  // More characters than this behave alike: too many to be cut short.
  constexpr size_t kCounted = kBufferChars + 2;
  Char chars[kCounted];
  size_t count = 0;
  for (size_t at = line.valueBegin; at < line.valueEnd && count < kCounted;) {
    const size_t length = std::min(CharLength(text, at), line.valueEnd - at);
    chars[count++] = {at, length};
    at += length;
  }
  const std::string& bytes = text.bytes;
  const char opening = bytes[line.valueBegin];
  const bool quoted = line.valueLastChar > line.valueBegin && (opening == '"' || opening == '\'') &&
                      line.valueEnd - line.valueLastChar == 1 && bytes[line.valueLastChar] == opening;
  const size_t first = quoted ? 1 : 0;
  const size_t remaining = count - first;
  size_t last = first + std::min(remaining, kBufferChars - 1);
  // The closing quote is cut off only when the whole value fitted; the
  // reader then drops the last character it copied, quote or not.
  if (quoted && kBufferChars >= remaining && last > first) --last;
  if (first >= last) return std::string();
  const size_t begin = chars[first].start;
  return bytes.substr(begin, chars[last - 1].start + chars[last - 1].length - begin);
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

char LineEndOf(const std::string& bytes) {
  return bytes.find('\n') == std::string::npos && bytes.find('\r') != std::string::npos ? '\r' : '\n';
}

size_t CharLength(const Text& text, size_t at) {
  const std::string& bytes = text.bytes;
  const unsigned char c = static_cast<unsigned char>(bytes[at]);
  if (c < 0x80) return 1;
  if (text.code == Code::Cp932) {
    return IsCp932LeadByte(c) && at + 1 < bytes.size() && bytes[at + 1] != text.lineEnd ? 2 : 1;
  }
  return Utf8CharLength(bytes, at);
}

Name WantedName(const std::string& raw, Code code) {
  const Text text{raw, code, '\n'};
  std::vector<Char> chars;
  for (size_t i = 0; i < raw.size();) {
    const size_t length = CharLength(text, i);
    chars.push_back({i, length});
    i += length;
  }
  size_t first = 0, last = chars.size();
  while (first < last && IsBlank(text, chars[first].start, chars[first].length)) ++first;
  while (last > first && IsBlank(text, chars[last - 1].start, chars[last - 1].length)) --last;
  Name name;
  if (first == last) return name;
  const size_t begin = chars[first].start;
  name.bytes = raw.substr(begin, chars[last - 1].start + chars[last - 1].length - begin);
  for (size_t i = first; i < last; ++i) name.chars.push_back({chars[i].start - begin, chars[i].length});
  return name;
}

ProfileLine LexLine(const Text& text, size_t at, bool entries) {
  const std::string& bytes = text.bytes;
  const size_t size = bytes.size();
  ProfileLine line;
  line.begin = at;
  size_t i = at;
  // The leading blanks.
  while (i < size && bytes[i] != text.lineEnd) {
    const size_t length = CharLength(text, i);
    if (!IsBlank(text, i, length)) break;
    i += length;
  }
  if (i < size && bytes[i] != text.lineEnd) {
    line.kind = ProfileLine::Kind::Entry;
    line.nameBegin = line.nameEnd = i;
    const bool bracket = bytes[i] == '[';
    if (!bracket && !entries) {
      // An ordinary line outside the section needs no more than its end.
      const size_t lineEnd = bytes.find(text.lineEnd, i);
      i = lineEnd == std::string::npos ? size : lineEnd;
    } else {
      size_t sectionBegin = kNone;   // the first character inside the brackets that is not blank
      size_t sectionEnd = kNone;     // after the last such character before the last ']'
      size_t lastNonBlankEnd = kNone;  // inside the brackets
      bool closed = false;
      for (size_t first = i; i < size && bytes[i] != text.lineEnd;) {
        const size_t length = CharLength(text, i);
        const bool blank = IsBlank(text, i, length);
        if (bracket && i != first) {
          if (IsByte(text, i, length, ']')) {
            closed = true;
            sectionEnd = lastNonBlankEnd == kNone ? i : lastNonBlankEnd;
            if (sectionBegin == kNone) sectionBegin = i;
          }
          if (!blank) {
            if (sectionBegin == kNone) sectionBegin = i;
            lastNonBlankEnd = i + length;
          }
        }
        if (entries) {
          if (line.hasEquals) {
            if (!blank) {
              if (line.valueBegin == kNone) line.valueBegin = i;
              line.valueEnd = i + length;
              line.valueLastChar = i;
            }
          } else if (IsByte(text, i, length, '=')) {
            line.hasEquals = true;
          } else if (!blank) {
            line.nameEnd = i + length;
          }
        }
        i += length;
      }
      if (closed) {
        line.kind = ProfileLine::Kind::Section;
        line.nameBegin = sectionBegin;
        line.nameEnd = sectionEnd;
        line.hasEquals = false;
        line.valueBegin = line.valueEnd = line.valueLastChar = kNone;
      }
    }
  } else {
    while (i < size && bytes[i] != text.lineEnd) ++i;
  }
  line.end = i < size ? i + 1 : i;
  return line;
}

Layout Locate(const Text& text, const Name& section, const std::vector<Name>& keys) {
  Layout layout;
  layout.keys.resize(keys.size());
  bool inside = false;
  for (size_t at = 0; at < text.bytes.size();) {
    const ProfileLine line = LexLine(text, at, inside);
    at = line.end;
    switch (line.kind) {
      case ProfileLine::Kind::Blank:
        continue;
      case ProfileLine::Kind::Section:
        // Only the first section of the name counts.
        if (inside) return layout;
        if (SameName(text, line.nameBegin, line.nameEnd, section)) {
          inside = true;
          layout.sectionFound = true;
          layout.sectionEnd = line.end;
        }
        continue;
      case ProfileLine::Kind::Entry:
        break;
    }
    if (!inside) continue;
    layout.sectionEnd = line.end;
    for (size_t k = 0; k < keys.size(); ++k) {
      KeyLine& key = layout.keys[k];
      if (key.found || !SameName(text, line.nameBegin, line.nameEnd, keys[k])) continue;
      key.found = true;
      key.line = line;
    }
  }
  return layout;
}

int32_t IntegerOf(const Text& text, const KeyLine& key, int32_t defaultValue) {
  if (!HasValue(key)) return defaultValue;
  const std::string value = ValueAsRead(text, key.line);
  return value.empty() ? defaultValue : ParseInteger(value);
}

}  // namespace ini
