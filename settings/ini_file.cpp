#include "settings/ini_file.h"

#include <algorithm>
#include <vector>

namespace {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc); }

// The length of the code page 932 character at `at`: a lead byte and the
// byte after it, or one byte.  A line feed is never taken as a second byte,
// so a stray lead byte cannot join two lines.
size_t CharLength(const std::string& text, size_t at) {
  return IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() && text[at + 1] != '\n' ? 2 : 1;
}

// The profile reader's blanks: ASCII white space, the DOS end-of-file mark
// and the ideographic space (81 40).
bool IsBlank(const std::string& text, size_t at, size_t length) {
  if (length == 2) return text[at] == '\x81' && text[at + 1] == '\x40';
  const unsigned char b = static_cast<unsigned char>(text[at]);
  return b == ' ' || (b >= '\t' && b <= '\r') || b == 0x1a;
}

bool IsByte(const std::string& text, size_t at, size_t length, char byte) { return length == 1 && text[at] == byte; }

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

Name WantedName(const std::string& raw) {
  std::vector<Char> chars;
  for (size_t i = 0; i < raw.size();) {
    const size_t length = CharLength(raw, i);
    chars.push_back({i, length});
    i += length;
  }
  size_t first = 0, last = chars.size();
  while (first < last && IsBlank(raw, chars[first].start, chars[first].length)) ++first;
  while (last > first && IsBlank(raw, chars[last - 1].start, chars[last - 1].length)) --last;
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

  void Take(const std::string& text, size_t at, size_t length, bool blank) {
    bool same = prefix_ && agreed_ < wanted_->chars.size();
    if (same) {
      const Char& c = wanted_->chars[agreed_];
      if (c.length != length) {
        same = false;
      } else if (length == 1) {
        same = LowerAscii(text[at]) == LowerAscii(wanted_->bytes[c.start]);
      } else {
        same = text.compare(at, 2, wanted_->bytes, c.start, 2) == 0;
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
  // Everything taken is the wanted name.
  bool Exact() const { return prefix_ && agreed_ == wanted_->chars.size(); }
  // Everything taken, less trailing blanks, is the wanted name.
  bool Whole() const { return whole_; }

 private:
  const Name* wanted_;
  size_t agreed_ = 0;
  bool prefix_ = true;
  bool whole_ = false;
};

constexpr size_t kNone = static_cast<size_t>(-1);

// Moves `at` to the line feed that ends its line, or to the end.
void SkipToLineEnd(const std::string& text, size_t& at) {
  const size_t lineFeed = text.find('\n', at);
  at = lineFeed == std::string::npos ? text.size() : lineFeed;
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
// '[' and holding a later ']' names a section (up to its last ']', not
// trimmed), any other line that is not blank is an entry whose name runs
// to its first '=' without trailing blanks.
Layout Locate(const std::string& text, const Name& section, const std::vector<Name>& keys) {
  Layout layout;
  layout.keys.resize(keys.size());
  std::vector<NameMatch> keyMatches(keys.begin(), keys.end());
  NameMatch sectionMatch(section);
  enum class Where { Before, Inside, After } where = Where::Before;

  size_t i = 0;
  while (i < text.size() && where != Where::After) {
    const size_t lineBegin = i;
    bool started = false;  // past the leading blanks
    bool bracket = false;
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

    for (; i < text.size() && text[i] != '\n';) {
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
          closeMatches = sectionMatch.Exact();
        }
        sectionMatch.Take(text, i, length, blank);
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
    const size_t lineEnd = i < text.size() ? i + 1 : i;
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
std::string ValueAsRead(const std::string& text, const KeyLine& line) {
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
  const char opening = text[line.valueBegin];
  const bool quoted = line.valueLastChar > line.valueBegin && (opening == '"' || opening == '\'') &&
                      line.valueEnd - line.valueLastChar == 1 && text[line.valueLastChar] == opening;
  const size_t first = quoted ? 1 : 0;
  const size_t remaining = count - first;
  size_t last = first + std::min(remaining, kBufferChars - 1);
  // The closing quote is cut off only when the whole value fitted; the
  // reader then drops the last character it copied, quote or not.
  if (quoted && kBufferChars >= remaining && last > first) --last;
  if (first >= last) return std::string();
  const size_t begin = chars[first].start;
  return text.substr(begin, chars[last - 1].start + chars[last - 1].length - begin);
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

int32_t IntegerOf(const std::string& text, const KeyLine& line, int32_t defaultValue) {
  if (!line.found || line.valueBegin == kNone) return defaultValue;
  const std::string value = ValueAsRead(text, line);
  return value.empty() ? defaultValue : ParseInteger(value);
}

std::string WriteProfileStrings(const std::string& text, const Name& section, const std::vector<Name>& keys,
                                const std::vector<std::string>& values) {
  if (section.chars.empty()) return text;
  const Layout layout = Locate(text, section, keys);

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
      added += keys[k].bytes + "=" + values[k] + "\r\n";
      continue;
    }
    const bool same = line.hasEquals && (line.valueBegin == kNone
                                             ? values[k].empty()
                                             : text.compare(line.valueBegin, line.valueEnd - line.valueBegin,
                                                            values[k]) == 0);
    if (same) continue;
    edits.push_back({line.lineBegin, line.lineEnd,
                     text.substr(line.nameBegin, line.nameEnd - line.nameBegin) + "=" + values[k] + "\r\n"});
  }
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });

  std::string out;
  out.reserve(text.size() + added.size() + section.bytes.size() + 4);
  size_t at = 0;
  for (const Edit& edit : edits) {
    if (edit.begin < at) continue;  // one line found under two equal names
    out.append(text, at, edit.begin - at);
    out += edit.replacement;
    at = edit.end;
  }
  // A line that ends the file without a line end gets one before anything
  // goes after it.
  const auto endLine = [&out] {
    if (!out.empty() && out.back() != '\n') out += "\r\n";
  };
  if (layout.sectionFound && !added.empty()) {
    out.append(text, at, layout.sectionEnd - at);
    at = layout.sectionEnd;
    endLine();
    out += added;
  }
  out.append(text, at, std::string::npos);
  if (!layout.sectionFound && !added.empty()) {
    endLine();
    out += "[" + section.bytes + "]\r\n" + added;
  }
  return out;
}

const std::vector<Name>& SettingKeys() {
  static const std::vector<Name> keys = [] {
    std::vector<Name> names;
    for (const SettingDescription& row : kSettingTable) names.push_back(WantedName(row.keyCp932));
    return names;
  }();
  return keys;
}

const Name& SettingSection() {
  static const Name section = WantedName(kSectionCp932);
  return section;
}

}  // namespace

int32_t ReadProfileInt(const std::string& fileBytes, const std::string& section, const std::string& key,
                       int32_t defaultValue) {
  const std::vector<Name> keys{WantedName(key)};
  const Layout layout = Locate(fileBytes, WantedName(section), keys);
  return IntegerOf(fileBytes, layout.keys[0], defaultValue);
}

std::string WriteProfileString(const std::string& fileBytes, const std::string& section, const std::string& key,
                               const std::string& value) {
  return WriteProfileStrings(fileBytes, WantedName(section), {WantedName(key)}, {value});
}

Settings ReadSettingsText(const std::string& fileBytes) {
  const Layout layout = Locate(fileBytes, SettingSection(), SettingKeys());
  Settings read;
  for (size_t k = 0; k < kSettingTable.size(); ++k) {
    read.*kSettingTable[k].field = IntegerOf(fileBytes, layout.keys[k], kSettingTable[k].defaultValue);
  }
  return read;
}

std::string WriteSettingsText(const std::string& fileBytes, const Settings& values) {
  std::vector<std::string> texts;
  for (const SettingDescription& row : kSettingTable) texts.push_back(std::to_string(values.*row.field));
  return WriteProfileStrings(fileBytes, SettingSection(), SettingKeys(), texts);
}
