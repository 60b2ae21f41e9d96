// Any bytes as a settings file, and any section and key names looked up in
// them.  The reader has to agree with a plain reading of the profile rules,
// and with itself however the file is framed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/reference_profile_reader.h"
#include "fuzz/sjis_text.h"
#include "settings/ini_file.h"
#include "settings/settings.h"

namespace {

bool SameSettings(const Settings& a, const Settings& b) {
  for (const SettingDescription& row : kSettingTable) {
    if (a.*row.field != b.*row.field) return false;
  }
  return true;
}

// A section of another name, carrying all five keys.
std::string OtherSection() {
  std::string text = "[other]\r\n";
  for (const SettingDescription& row : kSettingTable) text += std::string(row.keyCp932) + "=4242\r\n";
  return text;
}

// Our own section with values no test file uses.
Settings AppendedValues() {
  Settings values;
  int32_t value = 731001;
  for (const SettingDescription& row : kSettingTable) values.*row.field = value++;
  return values;
}

std::string SectionWith(const Settings& values) {
  std::string text = std::string("[") + kSectionCp932 + "]\r\n";
  for (const SettingDescription& row : kSettingTable) {
    text += std::string(row.keyCp932) + "=" + std::to_string(values.*row.field) + "\r\n";
  }
  return text;
}

// Text another framing leaves read the same way: code page 932 whose lines
// end in line feeds, as a section put before or after it ends its own.
bool FramedAlike(const std::string& file) {
  return DetectTextEncoding(file) == TextEncoding::ShiftJis &&
         (file.find('\n') != std::string::npos || file.find('\r') == std::string::npos);
}

void CheckSettingsFile(const std::string& file) {
  const Settings read = ReadSettingsText(file);
  // Files in the other encodings are read with their own spelling of the
  // names; the integer reader and the yardstick know code page 932 only.
  if (DetectTextEncoding(file) != TextEncoding::ShiftJis) return;
  bool anyKeyFound = false;
  for (const SettingDescription& row : kSettingTable) {
    FUZZ_CHECK(read.*row.field == ReadProfileInt(file, kSectionCp932, row.keyCp932, row.defaultValue),
               "setting %s differs from the integer reader", row.keyUtf8);
    const int32_t expected = reference::ReadProfileInt(file, kSectionCp932, row.keyCp932, row.defaultValue);
    FUZZ_CHECK(read.*row.field == expected, "setting %s read as %d, not %d", row.keyUtf8, read.*row.field, expected);
    if (ReadProfileInt(file, kSectionCp932, row.keyCp932, row.defaultValue + 1) != row.defaultValue + 1) {
      anyKeyFound = true;
    }
  }

  if (!FramedAlike(file)) return;
  // Another section before the file or after it changes nothing.
  FUZZ_CHECK(SameSettings(ReadSettingsText(OtherSection() + file), read), "a section before the file changed it");
  FUZZ_CHECK(SameSettings(ReadSettingsText(file + "\r\n" + OtherSection()), read),
             "a section after the file changed it");

  // Our section after the file counts only when the file has none: then all
  // five keys come from it; otherwise none does.
  const Settings appended = AppendedValues();
  const Settings withSection = ReadSettingsText(file + "\r\n" + SectionWith(appended));
  FUZZ_CHECK(SameSettings(withSection, read) || SameSettings(withSection, appended),
             "a second section mixed with the first");
  if (anyKeyFound) FUZZ_CHECK(SameSettings(withSection, read), "a second section of the name was searched");
}

void CheckLookup(const std::string& file, const std::string& section, const std::string& key) {
  const int32_t first = ReadProfileInt(file, section, key, 77);
  const int32_t expected = reference::ReadProfileInt(file, section, key, 77);
  FUZZ_CHECK(first == expected, "read as %d, not %d", first, expected);
  const int32_t second = ReadProfileInt(file, section, key, -99);
  // The default is handed back untouched, or not used at all.
  FUZZ_CHECK((first == 77 && second == -99) || first == second, "the default leaked into a value: %d, %d", first,
             second);
  // Names are matched without regard to ASCII case and leading blanks.
  FUZZ_CHECK(ReadProfileInt(file, UpperAsciiCp932(section), UpperAsciiCp932(key), 77) == first,
             "the case of a name mattered");
  FUZZ_CHECK(ReadProfileInt(file, " \t" + section, " " + key, 77) == first, "leading blanks of a name mattered");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CheckSettingsFile(bytes);

  // The same bytes split into a section name, a key name and a file: the
  // first two lines name the section and the key.
  const size_t sectionEnd = bytes.find('\n');
  if (sectionEnd == std::string::npos) return 0;
  const size_t keyEnd = bytes.find('\n', sectionEnd + 1);
  if (keyEnd == std::string::npos) return 0;
  const std::string section = bytes.substr(0, sectionEnd);
  const std::string key = bytes.substr(sectionEnd + 1, keyEnd - sectionEnd - 1);
  // Every caller names a section and a key.
  if (reference::Trimmed(reference::Split(section)).empty() || reference::Trimmed(reference::Split(key)).empty()) {
    return 0;
  }
  CheckLookup(bytes.substr(keyEnd + 1), section, key);
  return 0;
}
