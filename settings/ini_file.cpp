#include "settings/ini_file.h"

#include <vector>

#include "settings/profile_lines.h"
#include "settings/profile_writer.h"
#include "settings/text_encodings.h"

using ini::Code;
using ini::Name;
using ini::Text;

namespace {

const std::vector<Name>& SettingKeys(Code code) {
  static const auto keysIn = [](Code wanted) {
    std::vector<Name> names;
    for (const SettingDescription& row : kSettingTable) {
      names.push_back(ini::WantedName(wanted == Code::Cp932 ? row.keyCp932 : row.keyUtf8, wanted));
    }
    return names;
  };
  static const std::vector<Name> cp932 = keysIn(Code::Cp932);
  static const std::vector<Name> utf8 = keysIn(Code::Utf8);
  return code == Code::Cp932 ? cp932 : utf8;
}

const Name& SettingSection(Code code) {
  static const Name cp932 = ini::WantedName(kSectionCp932, Code::Cp932);
  static const Name utf8 = ini::WantedName(kProgramNameUtf8, Code::Utf8);
  return code == Code::Cp932 ? cp932 : utf8;
}

bool HoldsOurSection(const std::string& bytes, Code code) {
  const Text text{bytes, code, ini::LineEndOf(bytes)};
  return ini::Locate(text, SettingSection(code), {}).sectionFound;
}

const char kUtf8Mark[] = "\xef\xbb\xbf";

// The file's text apart from its byte order mark, in the code the reader
// cuts it by: UTF-16 becomes UTF-8, and an odd last byte is kept aside, so
// that turning the text back gives every other byte as it was.  Text
// without a mark is used where it stands, so that reading needs no copy.
struct Decoded {
  const std::string* source = nullptr;
  bool isConverted = false;
  std::string converted;
  Code code = Code::Cp932;
  std::string oddByte;

  const std::string& text() const { return isConverted ? converted : *source; }
};

Decoded Decode(const std::string& bytes, TextEncoding encoding) {
  Decoded decoded;
  decoded.source = &bytes;
  decoded.code = encoding == TextEncoding::ShiftJis ? Code::Cp932 : Code::Utf8;
  switch (encoding) {
    case TextEncoding::ShiftJis:
    case TextEncoding::Utf8:
    case TextEncoding::Undetermined:
      break;
    case TextEncoding::Utf8WithMark:
      decoded.converted = bytes.substr(3);
      decoded.isConverted = true;
      break;
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
      decoded.converted =
          ini::Utf16ToUtf8(bytes.substr(2, (bytes.size() - 2) & ~size_t{1}), encoding == TextEncoding::Utf16Be);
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
    case TextEncoding::Undetermined:
      return text;
    case TextEncoding::Utf8WithMark:
      return kUtf8Mark + text;
    case TextEncoding::Utf16Le:
      return "\xff\xfe" + ini::Utf8ToUtf16(text, false) + decoded.oddByte;
    case TextEncoding::Utf16Be:
      return "\xfe\xff" + ini::Utf8ToUtf16(text, true) + decoded.oddByte;
  }
  return text;
}

}  // namespace

TextEncoding DetectTextEncoding(const std::string& fileBytes) {
  if (fileBytes.compare(0, 2, "\xff\xfe") == 0) return TextEncoding::Utf16Le;
  if (fileBytes.compare(0, 2, "\xfe\xff") == 0) return TextEncoding::Utf16Be;
  if (fileBytes.compare(0, 3, kUtf8Mark) == 0) return TextEncoding::Utf8WithMark;
  const ini::Utf8Census census = ini::CountUtf8(fileBytes);
  const bool holdsNul = fileBytes.find('\0') != std::string::npos;
  if (!holdsNul && census.strayBytes == 0) return census.characters > 0 ? TextEncoding::Utf8 : TextEncoding::ShiftJis;
  // Our names are valid UTF-8 in a file whose other text is not.
  const bool asUtf8 = HoldsOurSection(fileBytes, Code::Utf8);
  const bool asCp932 = HoldsOurSection(fileBytes, Code::Cp932);
  if (asUtf8 != asCp932) return asUtf8 ? TextEncoding::Utf8 : TextEncoding::ShiftJis;
  if (asUtf8 || holdsNul || census.characters > 0) return TextEncoding::Undetermined;
  return TextEncoding::ShiftJis;
}

int32_t ReadProfileInt(const std::string& fileBytes, const std::string& section, const std::string& key,
                       int32_t defaultValue) {
  const Text text{fileBytes, Code::Cp932, ini::LineEndOf(fileBytes)};
  const std::vector<Name> keys{ini::WantedName(key)};
  const ini::Layout layout = ini::Locate(text, ini::WantedName(section), keys);
  return ini::IntegerOf(text, layout.keys[0], defaultValue);
}

std::string WriteProfileString(const std::string& fileBytes, const std::string& section, const std::string& key,
                               const std::string& value) {
  const Text text{fileBytes, Code::Cp932, ini::LineEndOf(fileBytes)};
  const Name wanted = ini::WantedName(key);
  return ini::WriteProfileStrings(text, ini::WantedName(section), {{&wanted, value}});
}

Settings ReadSettingsText(const std::string& fileBytes) {
  const TextEncoding encoding = DetectTextEncoding(fileBytes);
  if (encoding == TextEncoding::Undetermined) return Settings{};
  const Decoded decoded = Decode(fileBytes, encoding);
  const Text text{decoded.text(), decoded.code, ini::LineEndOf(decoded.text())};
  const ini::Layout layout = ini::Locate(text, SettingSection(decoded.code), SettingKeys(decoded.code));
  Settings read;
  for (size_t k = 0; k < kSettingTable.size(); ++k) {
    read.*kSettingTable[k].field = ini::IntegerOf(text, layout.keys[k], kSettingTable[k].defaultValue);
  }
  return read;
}

int32_t ReadProgramSectionInt(const std::string& fileBytes, const char* keyUtf8, const char* keyCp932,
                              int32_t defaultValue) {
  const TextEncoding encoding = DetectTextEncoding(fileBytes);
  if (encoding == TextEncoding::Undetermined) return defaultValue;
  const Decoded decoded = Decode(fileBytes, encoding);
  const Text text{decoded.text(), decoded.code, ini::LineEndOf(decoded.text())};
  const std::vector<Name> keys{ini::WantedName(decoded.code == Code::Cp932 ? keyCp932 : keyUtf8, decoded.code)};
  const ini::Layout layout = ini::Locate(text, SettingSection(decoded.code), keys);
  return ini::IntegerOf(text, layout.keys[0], defaultValue);
}

std::string WriteSettingsText(const std::string& fileBytes, const Settings& values) {
  return WriteSettingsText(fileBytes, values, {});
}

std::string WriteSettingsText(const std::string& fileBytes, const Settings& values,
                              const std::vector<ProgramSectionValue>& others) {
  const TextEncoding encoding = DetectTextEncoding(fileBytes);
  if (encoding == TextEncoding::Undetermined) return fileBytes;
  const Decoded decoded = Decode(fileBytes, encoding);
  const Text text{decoded.text(), decoded.code, ini::LineEndOf(decoded.text())};
  std::vector<Name> keys = SettingKeys(decoded.code);
  std::vector<int32_t> wanted;
  for (const SettingDescription& row : kSettingTable) wanted.push_back(values.*row.field);
  for (const ProgramSectionValue& other : others) {
    keys.push_back(ini::WantedName(decoded.code == Code::Cp932 ? other.keyCp932 : other.keyUtf8, decoded.code));
    wanted.push_back(other.value);
  }
  const ini::Layout layout = ini::Locate(text, SettingSection(decoded.code), keys);
  std::vector<ini::KeyValue> stored;
  for (size_t k = 0; k < keys.size(); ++k) {
    const int32_t value = wanted[k];
    const ini::KeyLine& key = layout.keys[k];
    // What the user did not change reads as it did: its text stays.
    const bool kept = ini::HasValue(key) && ini::IntegerOf(text, key, value) == value;
    stored.push_back({&keys[k], std::to_string(value), kept});
  }
  const std::string written = ini::WriteProfileStrings(text, SettingSection(decoded.code), stored);
  // The same values leave the bytes alone, whatever the encoding.
  if (written == decoded.text()) return fileBytes;
  return Encode(written, decoded, encoding);
}
