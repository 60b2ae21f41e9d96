// Any settings written into any file.  The bytes are a file; the last
// twenty give the five values, and the file's first two lines name another
// section and key to look up before and after.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/reference_profile_reader.h"
#include "settings/ini_file.h"
#include "settings/settings.h"

namespace {

bool SameSettings(const Settings& a, const Settings& b) {
  for (const SettingDescription& row : kSettingTable) {
    if (a.*row.field != b.*row.field) return false;
  }
  return true;
}

// The lines of a file, each without its line feed.  A line feed at the
// very end starts no line.
std::vector<std::string> Lines(const std::string& file) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < file.size()) {
    size_t end = file.find('\n', begin);
    if (end == std::string::npos) end = file.size();
    lines.push_back(file.substr(begin, end - begin));
    begin = end + 1;
  }
  return lines;
}

bool Mentions(const std::string& line, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    if (UpperAsciiCp932(line).find(UpperAsciiCp932(key)) != std::string::npos) return true;
  }
  return false;
}

std::vector<std::string> SettingKeys() {
  std::vector<std::string> keys;
  for (const SettingDescription& row : kSettingTable) keys.push_back(row.keyCp932);
  return keys;
}

// Every line that cannot be a key written is kept, in its order, and no
// more lines are added than a section line and the keys.
void CheckOtherLinesKept(const std::string& before, const std::string& after, const std::vector<std::string>& keys) {
  const std::vector<std::string> old = Lines(before);
  const std::vector<std::string> now = Lines(after);
  FUZZ_CHECK(now.size() <= old.size() + 1 + keys.size(), "%zu lines became %zu", old.size(), now.size());
  // A last line without a line end may be given one, as the file's first
  // line ends (CR LF in a file of one line).
  const bool lastOpen = !before.empty() && before.back() != '\n';
  size_t at = 0;
  for (size_t i = 0; i < old.size(); ++i) {
    if (Mentions(old[i], keys)) continue;
    const bool open = lastOpen && i + 1 == old.size();
    while (at < now.size() && now[at] != old[i] && !(open && now[at] == old[i] + "\r")) ++at;
    FUZZ_CHECK(at < now.size(), "line %zu of the file was lost", i + 1);
    ++at;
  }
}

// A name the writer can be given: not empty, one line, no marks of the
// layout, no blank at either end and no lead byte left without its second.
bool WritableName(const std::string& name) {
  const reference::Chars chars = reference::Split(name);
  if (chars.empty() || reference::Blank(chars.front()) || reference::Blank(chars.back())) return false;
  if (chars.back().size() == 1 && IsCp932LeadByte(static_cast<unsigned char>(chars.back()[0]))) return false;
  return name.find_first_of("=[]\r\n") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  Settings values;
  for (const SettingDescription& row : kSettingTable) values.*row.field = input.ConsumeIntegral<int32_t>();
  const std::string file = input.ConsumeRemainingBytesAsString();

  const std::string written = WriteSettingsText(file, values);
  if (DetectTextEncoding(file) == TextEncoding::Undetermined) {
    // A file whose encoding cannot be told gets no section in a guessed one.
    FUZZ_CHECK(written == file, "a file of unknown encoding was written");
    return 0;
  }
  FUZZ_CHECK(SameSettings(ReadSettingsText(written), values), "the values written do not read back");
  FUZZ_CHECK(WriteSettingsText(written, values) == written, "writing the same values again changed the file");
  FUZZ_CHECK(DetectTextEncoding(written) == DetectTextEncoding(file), "the file's encoding changed");
  // The line checks below cut code page 932 text at line feeds; files in
  // other encodings or with carriage returns alone are cut otherwise.
  const bool cp932Lines = DetectTextEncoding(file) == TextEncoding::ShiftJis &&
                          (file.find('\n') != std::string::npos || file.find('\r') == std::string::npos);
  if (!cp932Lines) return 0;
  CheckOtherLinesKept(file, written, SettingKeys());

  // Another section reads as it did.
  const size_t sectionEnd = file.find('\n');
  const size_t keyEnd = sectionEnd == std::string::npos ? sectionEnd : file.find('\n', sectionEnd + 1);
  if (keyEnd == std::string::npos) return 0;
  const std::string section = file.substr(0, sectionEnd);
  const std::string key = file.substr(sectionEnd + 1, keyEnd - sectionEnd - 1);
  if (!WritableName(section) || !WritableName(key)) return 0;
  if (!reference::SameName(reference::Split(section), reference::Split(kSectionCp932))) {
    FUZZ_CHECK(ReadProfileInt(written, section, key, 77) == ReadProfileInt(file, section, key, 77),
               "another section's key changed");
  }

  // Any section and key take any number, and give it back.
  const int32_t value = values.lineCount;
  const std::string other = WriteProfileString(file, section, key, std::to_string(value));
  FUZZ_CHECK(ReadProfileInt(other, section, key, ~value) == value, "%d under another key did not read back",
             value);
  CheckOtherLinesKept(file, other, {key});
  return 0;
}
