#pragma once
// A profile file's text as the Windows profile reader sees it: cut into
// characters and lines (the lexer), and searched for a section's keys (the
// matcher).  Positions are offsets into the text; nothing is copied, so
// reading needs memory for the wanted names only, however long a line is.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/text_encodings.h"

namespace ini {

constexpr size_t kNone = static_cast<size_t>(-1);

// How the file's text is cut: into characters by its code, into lines at
// each line feed, or at each carriage return in a file that has only those.
struct Text {
  const std::string& bytes;
  Code code;
  char lineEnd;
};

// The line end that cuts these bytes into lines: a line feed, unless there
// are only carriage returns.
char LineEndOf(const std::string& bytes);

// The length of the character at `at`: in code page 932 a lead byte and
// the byte after it, in UTF-8 a whole sequence, otherwise one byte.  A line
// end is never taken into a character, so a stray lead byte cannot join
// two lines.
size_t CharLength(const Text& text, size_t at);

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
Name WantedName(const std::string& raw, Code code = Code::Cp932);

// One line as the profile reader splits it: blanks trimmed, a line starting
// with '[' and holding a later ']' names a section (up to its last ']',
// blanks inside the brackets trimmed), any other line that is not blank is
// an entry whose name runs to its first '=' without trailing blanks.
struct ProfileLine {
  enum class Kind { Blank, Section, Entry } kind = Kind::Blank;
  size_t begin = 0;
  size_t end = 0;  // after its line end, or the end of the text
  size_t nameBegin = 0;
  size_t nameEnd = 0;
  bool hasEquals = false;
  size_t valueBegin = kNone;  // the value without the blanks around it
  size_t valueEnd = kNone;
  size_t valueLastChar = kNone;
};

// The line that starts at `at`.  Without `entries`, an entry is only known
// to be one: its name and value are not looked for.
ProfileLine LexLine(const Text& text, size_t at, bool entries);

// Where a wanted key stands: the first line of its name in the first
// section of the wanted name.
struct KeyLine {
  bool found = false;
  ProfileLine line;
};

struct Layout {
  bool sectionFound = false;
  size_t sectionEnd = 0;  // after the section's last line that is not blank
  std::vector<KeyLine> keys;
};

// One pass over the text that finds the wanted section and keys.  Names
// are matched without regard to the case of ASCII letters; an empty wanted
// name matches nothing.
Layout Locate(const Text& text, const Name& section, const std::vector<Name>& keys);

// The integer a key's line holds, as the Windows integer reader gives it
// (see ReadProfileInt), or `defaultValue` for a missing key or value.
int32_t IntegerOf(const Text& text, const KeyLine& key, int32_t defaultValue);

// A key's line holds a value of its own, empty or not.
inline bool HasValue(const KeyLine& key) { return key.found && key.line.valueBegin != kNone; }

}  // namespace ini
