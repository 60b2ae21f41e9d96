#include "settings/ini_file.h"

#include <algorithm>
#include <vector>

namespace {

// The two ways the text of a file is cut into characters: code page 932,
// and UTF-8 (which UTF-16 files are read as, and written back from).
enum class Code { Cp932, Utf8 };

// How the file's text is cut: into characters by its code, into lines at
// each line feed, or at each carriage return in a file that has only those.
struct Text {
  const std::string& bytes;
  Code code;
  char lineEnd;
};

char LineEndOf(const std::string& bytes) {
  return bytes.find('\n') == std::string::npos && bytes.find('\r') != std::string::npos ? '\r' : '\n';
}

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc); }

bool IsContinuation(unsigned char c) { return (c & 0xc0) == 0x80; }

// The length of the UTF-8 sequence a byte starts, or 1 for a byte that
// starts none.
size_t Utf8SequenceLength(unsigned char c) {
  if (c >= 0xc2 && c <= 0xdf) return 2;
  if (c >= 0xe0 && c <= 0xef) return 3;
  if (c >= 0xf0 && c <= 0xf4) return 4;
  return 1;
}

// The length of the character at `at`: in code page 932 a lead byte and
// the byte after it, in UTF-8 a whole sequence, otherwise one byte.  A line
// end is never taken into a character, so a stray lead byte cannot join
// two lines.
size_t CharLength(const Text& text, size_t at) {
  const std::string& bytes = text.bytes;
  const unsigned char c = static_cast<unsigned char>(bytes[at]);
  if (c < 0x80) return 1;
  if (text.code == Code::Cp932) {
    return IsLeadByte(c) && at + 1 < bytes.size() && bytes[at + 1] != text.lineEnd ? 2 : 1;
  }
  const size_t length = Utf8SequenceLength(c);
  if (at + length > bytes.size()) return 1;
  for (size_t i = 1; i < length; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(bytes[at + i]))) return 1;
  }
  return length;
}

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

struct Char {
  size_t start;
  size_t length;
};

// A section or key name as the caller gives it, blanks trimmed from both
// ends, cut into characters once.
struct Name {
  std::string bytes;
  std::vector<Char> chars;
};

Name WantedName(const std::string& raw, Code code = Code::Cp932) {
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

// How far a name read from the file one character at a time agrees with a
// wanted name, without keeping what was read.
class NameMatch {
 public:
  explicit NameMatch(const Name& wanted) : wanted_(&wanted) { Restart(); }

  void Restart() {
    agreed_ = 0;
    prefix_ = true;
    whole_ = wanted_->chars.empty();
  }

  void Take(const Text& text, size_t at, size_t length, bool blank) {
    bool same = prefix_ && agreed_ < wanted_->chars.size();
    if (same) {
      const Char& c = wanted_->chars[agreed_];
      if (c.length != length) {
        same = false;
      } else if (length == 1) {
        same = LowerAscii(text.bytes[at]) == LowerAscii(wanted_->bytes[c.start]);
      } else {
        same = text.bytes.compare(at, length, wanted_->bytes, c.start, length) == 0;
      }
    }
    // Trailing blanks are not part of a name, so a blank leaves the answer
    // for the name up to its last other character as it was.
    if (!blank) whole_ = same && agreed_ + 1 == wanted_->chars.size();
    prefix_ = same;
    if (same) ++agreed_;
  }

  // What is taken next can still make the wanted name.
  bool Alive() const { return prefix_ || whole_; }
  // Everything taken, less trailing blanks, is the wanted name.
  bool Whole() const { return whole_; }

 private:
  const Name* wanted_;
  size_t agreed_ = 0;
  bool prefix_ = true;
  bool whole_ = false;
};

constexpr size_t kNone = static_cast<size_t>(-1);

// Moves `at` to the line end that ends its line, or to the end.
void SkipToLineEnd(const Text& text, size_t& at) {
  const size_t lineEnd = text.bytes.find(text.lineEnd, at);
  at = lineEnd == std::string::npos ? text.bytes.size() : lineEnd;
}

// Where a wanted key stands in the file: the first line of its name in the
// first section of the wanted name.
struct KeyLine {
  bool found = false;
  size_t lineBegin = 0;
  size_t lineEnd = 0;  // after its line feed, or the end of the file
  size_t nameBegin = 0;
  size_t nameEnd = 0;
  bool hasEquals = false;
  size_t valueBegin = kNone;  // the value without the blanks around it
  size_t valueEnd = kNone;
  size_t valueLastChar = kNone;
};

struct Layout {
  bool sectionFound = false;
  size_t sectionEnd = 0;  // after the section's last line that is not blank
  std::vector<KeyLine> keys;
};

// One pass over the file that finds the wanted keys, line by line as the
// Windows profile reader splits it: blanks trimmed, a line starting with
// '[' and holding a later ']' names a section (up to its last ']', blanks
// inside the brackets trimmed), any other line that is not blank is an
// entry whose name runs to its first '=' without trailing blanks.
Layout Locate(const Text& text, const Name& section, const std::vector<Name>& keys) {
  Layout layout;
  layout.keys.resize(keys.size());
  std::vector<NameMatch> keyMatches(keys.begin(), keys.end());
  NameMatch sectionMatch(section);
  enum class Where { Before, Inside, After } where = Where::Before;

  const size_t size = text.bytes.size();
  size_t i = 0;
  while (i < size && where != Where::After) {
    const size_t lineBegin = i;
    bool started = false;  // past the leading blanks
    bool bracket = false;
    bool named = false;  // past the blanks after the '['

    bool closed = false;
    bool closeMatches = false;
    bool equals = false;
    size_t nameBegin = kNone, nameEnd = kNone;
    size_t valueBegin = kNone, valueEnd = kNone, valueLastChar = kNone;
    const bool inside = where == Where::Inside;
    if (inside) {
      for (NameMatch& match : keyMatches) match.Restart();
    }
    sectionMatch.Restart();

    for (; i < size && text.bytes[i] != text.lineEnd;) {
      const size_t length = CharLength(text, i);
      const bool blank = IsBlank(text, i, length);
      if (!started) {
        if (blank) {
          i += length;
          continue;
        }
        started = true;
        nameBegin = i;
        bracket = IsByte(text, i, length, '[');
        // An ordinary line outside the section needs no more than its end.
        if (!bracket && !inside) {
          SkipToLineEnd(text, i);
          break;
        }
      } else if (bracket) {
        if (IsByte(text, i, length, ']')) {
          closed = true;
          closeMatches = sectionMatch.Whole();
        }
        named = named || !blank;
        if (named) sectionMatch.Take(text, i, length, blank);
      }
      if (inside) {
        if (equals) {
          if (!blank) {
            if (valueBegin == kNone) valueBegin = i;
            valueEnd = i + length;
            valueLastChar = i;
          }
        } else if (IsByte(text, i, length, '=')) {
          equals = true;
        } else {
          bool alive = false;
          for (NameMatch& match : keyMatches) {
            match.Take(text, i, length, blank);
            alive = alive || match.Alive();
          }
          if (!blank) nameEnd = i + length;
          // An ordinary line that no wanted key can be needs no more than
          // its end.
          if (!alive && !bracket) {
            SkipToLineEnd(text, i);
            break;
          }
        }
      }
      i += length;
    }
    const size_t lineEnd = i < size ? i + 1 : i;
    i = lineEnd;
    if (!started) continue;

    if (bracket && closed) {
      if (where == Where::Inside) {
        where = Where::After;  // only the first section of the name counts
      } else if (closeMatches && !section.chars.empty()) {
        where = Where::Inside;
        layout.sectionFound = true;
        layout.sectionEnd = lineEnd;
      }
      continue;
    }
    if (!inside) continue;
    layout.sectionEnd = lineEnd;
    for (size_t k = 0; k < keys.size(); ++k) {
      KeyLine& line = layout.keys[k];
      if (line.found || keys[k].chars.empty() || !keyMatches[k].Whole()) continue;
      line.found = true;
      line.lineBegin = lineBegin;
      line.lineEnd = lineEnd;
      line.nameBegin = nameBegin;
      line.nameEnd = nameEnd == kNone ? nameBegin : nameEnd;
      line.hasEquals = equals;
      line.valueBegin = valueBegin;
      line.valueEnd = valueEnd;
      line.valueLastChar = valueLastChar;
    }
  }
  return layout;
}

// What the string reader hands the integer reader: surrounding quotes taken
// off, and at most 29 characters (its buffer holds 30 with the terminator).
std::string ValueAsRead(const Text& text, const KeyLine& line) {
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

int32_t IntegerOf(const Text& text, const KeyLine& line, int32_t defaultValue) {
  if (!line.found || line.valueBegin == kNone) return defaultValue;
  const std::string value = ValueAsRead(text, line);
  return value.empty() ? defaultValue : ParseInteger(value);
}

std::string WriteProfileStrings(const Text& text, const Name& section, const std::vector<Name>& keys,
                                const std::vector<std::string>& values) {
  const std::string& bytes = text.bytes;
  if (section.chars.empty()) return bytes;
  const Layout layout = Locate(text, section, keys);
  // A file whose lines end in carriage returns alone keeps them: a line
  // feed written into it would make the whole file one line to a reader.
  const std::string lineEnd = text.lineEnd == '\r' ? "\r" : "\r\n";

  struct Edit {
    size_t begin;
    size_t end;
    std::string replacement;
  };
  std::vector<Edit> edits;
  std::string added;
  for (size_t k = 0; k < keys.size(); ++k) {
    if (keys[k].chars.empty()) continue;
    const KeyLine& line = layout.keys[k];
    if (!line.found) {
      added += keys[k].bytes + "=" + values[k] + lineEnd;
      continue;
    }
    const bool same = line.hasEquals && (line.valueBegin == kNone
                                             ? values[k].empty()
                                             : bytes.compare(line.valueBegin, line.valueEnd - line.valueBegin,
                                                             values[k]) == 0);
    if (same) continue;
    edits.push_back({line.lineBegin, line.lineEnd,
                     bytes.substr(line.nameBegin, line.nameEnd - line.nameBegin) + "=" + values[k] + lineEnd});
  }
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });

  std::string out;
  out.reserve(bytes.size() + added.size() + section.bytes.size() + 4);
  size_t at = 0;
  for (const Edit& edit : edits) {
    if (edit.begin < at) continue;  // one line found under two equal names
    out.append(bytes, at, edit.begin - at);
    out += edit.replacement;
    at = edit.end;
  }
  // A line that ends the file without a line end gets one before anything
  // goes after it.
  const auto endLine = [&out, &text, &lineEnd] {
    if (!out.empty() && out.back() != text.lineEnd) out += lineEnd;
  };
  if (layout.sectionFound && !added.empty()) {
    out.append(bytes, at, layout.sectionEnd - at);
    at = layout.sectionEnd;
    endLine();
    out += added;
  }
  out.append(bytes, at, std::string::npos);
  if (!layout.sectionFound && !added.empty()) {
    endLine();
    out += "[" + section.bytes + "]" + lineEnd + added;
  }
  return out;
}

const std::vector<Name>& SettingKeys(Code code) {
  static const auto keysIn = [](Code wanted) {
    std::vector<Name> names;
    for (const SettingDescription& row : kSettingTable) {
      names.push_back(WantedName(wanted == Code::Cp932 ? row.keyCp932 : row.keyUtf8, wanted));
    }
    return names;
  };
  static const std::vector<Name> cp932 = keysIn(Code::Cp932);
  static const std::vector<Name> utf8 = keysIn(Code::Utf8);
  return code == Code::Cp932 ? cp932 : utf8;
}

const Name& SettingSection(Code code) {
  static const Name cp932 = WantedName(kSectionCp932, Code::Cp932);
  static const Name utf8 = WantedName(kProgramNameUtf8, Code::Utf8);
  return code == Code::Cp932 ? cp932 : utf8;
}

// The file's text apart from its byte order mark, in the code the reader
// cuts it by: UTF-16 becomes UTF-8.  A lone surrogate becomes the three
// bytes UTF-8 would give its number, and an odd last byte is kept aside,
// so that turning the text back gives every other byte as it was.  Text
// without a mark is used where it stands, so that reading needs no copy.
struct Decoded {
  const std::string* source = nullptr;
  bool isConverted = false;
  std::string converted;
  Code code = Code::Cp932;
  std::string oddByte;

  const std::string& text() const { return isConverted ? converted : *source; }
};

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

// The reverse of Utf16ToUtf8, for text it made with whole lines changed.
std::string Utf8ToUtf16(const std::string& text, bool bigEndian) {
  std::string out;
  out.reserve(text.size() * 2);
  const auto put = [&](uint32_t unit) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xff);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  };
  const Text cut{text, Code::Utf8, '\n'};
  for (size_t i = 0; i < text.size();) {
    const size_t length = CharLength(cut, i);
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

bool IsValidUtf8(const std::string& bytes, bool& anyNonAscii) {
  anyNonAscii = false;
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    anyNonAscii = true;
    const size_t length = Utf8SequenceLength(c);
    if (length == 1 || i + length > bytes.size()) return false;
    for (size_t j = 1; j < length; ++j) {
      if (!IsContinuation(static_cast<unsigned char>(bytes[i + j]))) return false;
    }
    const unsigned char next = static_cast<unsigned char>(bytes[i + 1]);
    // Overlong forms, surrogates and numbers past U+10FFFF.
    if ((c == 0xe0 && next < 0xa0) || (c == 0xed && next >= 0xa0) || (c == 0xf0 && next < 0x90) ||
        (c == 0xf4 && next >= 0x90)) {
      return false;
    }
    i += length;
  }
  return true;
}

const char kUtf8Mark[] = "\xef\xbb\xbf";

Decoded Decode(const std::string& bytes, TextEncoding encoding) {
  Decoded decoded;
  decoded.source = &bytes;
  decoded.code = encoding == TextEncoding::ShiftJis ? Code::Cp932 : Code::Utf8;
  switch (encoding) {
    case TextEncoding::ShiftJis:
    case TextEncoding::Utf8:
      break;
    case TextEncoding::Utf8WithMark:
      decoded.converted = bytes.substr(3);
      decoded.isConverted = true;
      break;
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
      decoded.converted =
          Utf16ToUtf8(bytes.substr(2, (bytes.size() - 2) & ~size_t{1}), encoding == TextEncoding::Utf16Be);
      decoded.isConverted = true;
      if (bytes.size() % 2 != 0) decoded.oddByte = bytes.substr(bytes.size() - 1);
      break;
  }
  return decoded;
}

std::string Encode(const std::string& text, const Decoded& decoded, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::ShiftJis:
    case TextEncoding::Utf8:
      return text;
    case TextEncoding::Utf8WithMark:
      return kUtf8Mark + text;
    case TextEncoding::Utf16Le:
      return "\xff\xfe" + Utf8ToUtf16(text, false) + decoded.oddByte;
    case TextEncoding::Utf16Be:
      return "\xfe\xff" + Utf8ToUtf16(text, true) + decoded.oddByte;
  }
  return text;
}

}  // namespace

TextEncoding DetectTextEncoding(const std::string& fileBytes) {
  if (fileBytes.compare(0, 2, "\xff\xfe") == 0) return TextEncoding::Utf16Le;
  if (fileBytes.compare(0, 2, "\xfe\xff") == 0) return TextEncoding::Utf16Be;
  if (fileBytes.compare(0, 3, kUtf8Mark) == 0) return TextEncoding::Utf8WithMark;
  bool anyNonAscii = false;
  if (IsValidUtf8(fileBytes, anyNonAscii) && anyNonAscii) return TextEncoding::Utf8;
  return TextEncoding::ShiftJis;
}

int32_t ReadProfileInt(const std::string& fileBytes, const std::string& section, const std::string& key,
                       int32_t defaultValue) {
  const Text text{fileBytes, Code::Cp932, LineEndOf(fileBytes)};
  const std::vector<Name> keys{WantedName(key)};
  const Layout layout = Locate(text, WantedName(section), keys);
  return IntegerOf(text, layout.keys[0], defaultValue);
}

std::string WriteProfileString(const std::string& fileBytes, const std::string& section, const std::string& key,
                               const std::string& value) {
  const Text text{fileBytes, Code::Cp932, LineEndOf(fileBytes)};
  return WriteProfileStrings(text, WantedName(section), {WantedName(key)}, {value});
}

Settings ReadSettingsText(const std::string& fileBytes) {
  const TextEncoding encoding = DetectTextEncoding(fileBytes);
  const Decoded decoded = Decode(fileBytes, encoding);
  const Text text{decoded.text(), decoded.code, LineEndOf(decoded.text())};
  const Layout layout = Locate(text, SettingSection(decoded.code), SettingKeys(decoded.code));
  Settings read;
  for (size_t k = 0; k < kSettingTable.size(); ++k) {
    read.*kSettingTable[k].field = IntegerOf(text, layout.keys[k], kSettingTable[k].defaultValue);
  }
  return read;
}

int32_t ReadProgramSectionInt(const std::string& fileBytes, const char* keyUtf8, const char* keyCp932,
                              int32_t defaultValue) {
  const TextEncoding encoding = DetectTextEncoding(fileBytes);
  const Decoded decoded = Decode(fileBytes, encoding);
  const Text text{decoded.text(), decoded.code, LineEndOf(decoded.text())};
  const std::vector<Name> keys{WantedName(decoded.code == Code::Cp932 ? keyCp932 : keyUtf8, decoded.code)};
  const Layout layout = Locate(text, SettingSection(decoded.code), keys);
  return IntegerOf(text, layout.keys[0], defaultValue);
}

std::string WriteSettingsText(const std::string& fileBytes, const Settings& values) {
  const TextEncoding encoding = DetectTextEncoding(fileBytes);
  const Decoded decoded = Decode(fileBytes, encoding);
  std::vector<std::string> texts;
  for (const SettingDescription& row : kSettingTable) texts.push_back(std::to_string(values.*row.field));
  const Text text{decoded.text(), decoded.code, LineEndOf(decoded.text())};
  const std::string written =
      WriteProfileStrings(text, SettingSection(decoded.code), SettingKeys(decoded.code), texts);
  // The same values leave the bytes alone, whatever the encoding.
  if (written == decoded.text()) return fileBytes;
  return Encode(written, decoded, encoding);
}
