#include "settings/profile_writer.h"

#include <algorithm>

namespace ini {

namespace {

// The line end a line added to the text gets: the text's own, as its first
// line ends; CR LF in a text of one line.
std::string LineEndFor(const Text& text) {
  const std::string& bytes = text.bytes;
  const size_t first = bytes.find(text.lineEnd);
  if (text.lineEnd == '\r') return "\r";
  if (first == std::string::npos || (first > 0 && bytes[first - 1] == '\r')) return "\r\n";
  return "\n";
}

// The line end that closes a line, as the file has it: what follows its
// last character that is not a line end.
std::string OwnLineEnd(const Text& text, const ProfileLine& line, const std::string& fallback) {
  const std::string& bytes = text.bytes;
  if (line.end == line.begin || bytes[line.end - 1] != text.lineEnd) return fallback;
  if (text.lineEnd == '\n' && line.end - line.begin >= 2 && bytes[line.end - 2] == '\r') return "\r\n";
  return std::string(1, text.lineEnd);
}

}  // namespace

std::string WriteProfileStrings(const Text& text, const Name& section, const std::vector<KeyValue>& values) {
  const std::string& bytes = text.bytes;
  if (section.chars.empty()) return bytes;
  std::vector<Name> keys;
  keys.reserve(values.size());
  for (const KeyValue& value : values) keys.push_back(*value.key);
  const Layout layout = Locate(text, section, keys);
  const std::string lineEnd = LineEndFor(text);

  struct Edit {
    size_t begin;
    size_t end;
    std::string replacement;
  };
  std::vector<Edit> edits;
  std::string added;
  for (size_t k = 0; k < keys.size(); ++k) {
    if (keys[k].chars.empty()) continue;
    const KeyLine& key = layout.keys[k];
    const std::string& value = values[k].value;
    if (!key.found) {
      added += keys[k].bytes + "=" + value + lineEnd;
      continue;
    }
    const ProfileLine& line = key.line;
    if (values[k].kept) continue;
    const bool same =
        line.hasEquals && (line.valueBegin == kNone
                               ? value.empty()
                               : bytes.compare(line.valueBegin, line.valueEnd - line.valueBegin, value) == 0);
    if (same) continue;
    edits.push_back({line.begin, line.end,
                     bytes.substr(line.nameBegin, line.nameEnd - line.nameBegin) + "=" + value +
                         OwnLineEnd(text, line, lineEnd)});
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

}  // namespace ini
