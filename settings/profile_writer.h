#pragma once
// Stores keys' values in a profile file's text as the Windows profile
// writer does, line by line, keeping every byte outside the lines written.
#include <string>
#include <vector>

#include "settings/profile_lines.h"

namespace ini {

// One key to store: its wanted name and its value's text; a key that is
// `kept` is added where it is missing but left as it stands where it is.
struct KeyValue {
  const Name* key;
  std::string value;
  bool kept = false;
};

// The text with each value stored under its key in `section`: a changed
// line becomes "key=value" (the key spelt as the file spells it) and keeps
// its line end; missing keys go after the section's last line, a missing
// section at the end of the text.  New lines end as the text's first line
// does (CR LF for a text with none).
std::string WriteProfileStrings(const Text& text, const Name& section, const std::vector<KeyValue>& values);

}  // namespace ini
