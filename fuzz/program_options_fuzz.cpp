// Any argument list, and any XSCREENSAVER_WINDOW, for the Linux program.  The
// bytes are split at each zero byte: the first piece is the environment
// value (absent when it is a single 0x01), the rest are the arguments.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "linux_program/program_options.h"
#include "settings/settings.h"

namespace {

bool Same(const ProgramOptions& a, const ProgramOptions& b) {
  return a.help == b.help && a.displayName == b.displayName && a.root == b.root && a.windowId == b.windowId &&
         a.underXScreenSaver == b.underXScreenSaver && a.overrides == b.overrides && a.seed == b.seed &&
         a.frameLimit == b.frameLimit && a.version == b.version && a.showFps == b.showFps &&
         a.delayMicroseconds == b.delayMicroseconds && a.mono == b.mono && a.visual == b.visual;
}

std::string Hex(unsigned long value) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", value);
  return text;
}

// Whether the option of that name (without dashes) takes a value; nothing
// when there is no such option.
std::optional<bool> TakesValue(const std::string& name) {
  for (const OptionRow& row : kOptionRows) {
    if (name == row.name) return row.valueName != nullptr;
  }
  for (const SettingOption& option : kSettingOptions) {
    if (name == option.name) return true;
  }
  return std::nullopt;
}

// The same arguments written the other way wherever there are two: one
// dash for two and two for one, a value after an equals sign for one in the
// next argument and the other way round.  Only for arguments that parsed.
std::vector<std::string> Respelled(const std::vector<std::string>& arguments) {
  std::vector<std::string> respelled;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool twoDashes = argument[1] == '-';
    std::string name = argument.substr(twoDashes ? 2 : 1);
    const std::string dashes = twoDashes ? "-" : "--";
    const size_t equals = name.find('=');
    if (equals != std::string::npos) {
      respelled.push_back(dashes + name.substr(0, equals));
      respelled.push_back(name.substr(equals + 1));
    } else if (*TakesValue(name)) {
      respelled.push_back(dashes + name + "=" + arguments[++i]);
    } else {
      respelled.push_back(dashes + name);
    }
  }
  return respelled;
}

void CheckWindowId(const std::string& text) {
  const std::optional<unsigned long> id = ParseWindowId(text);
  if (!id) return;
  FUZZ_CHECK(*id != 0 && *id <= 0xffffffffu, "window id %lu out of X's range", *id);
  FUZZ_CHECK(ParseWindowId(std::to_string(*id)) == id, "decimal form of %lu reads differently", *id);
  FUZZ_CHECK(ParseWindowId(Hex(*id)) == id, "hexadecimal form of %lu reads differently", *id);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      pieces.emplace_back();
    } else {
      pieces.back() += static_cast<char>(data[i]);
    }
  }
  const char* environment = pieces[0] == "\x01" ? nullptr : pieces[0].c_str();
  const std::vector<std::string> arguments(pieces.begin() + 1, pieces.end());
  for (const std::string& piece : pieces) CheckWindowId(piece);

  ProgramOptions options;
  std::string error;
  if (!ParseOptions(arguments, environment, options, error)) {
    FUZZ_CHECK(!error.empty(), "a rejected command line with no reason");
    return 0;
  }
  FUZZ_CHECK(options.windowId == 0 || ParseWindowId(Hex(options.windowId)) == options.windowId,
             "window %lu is no X window id", options.windowId);

  // Written the other way, the arguments say the same.
  ProgramOptions again;
  std::string againError;
  FUZZ_CHECK(ParseOptions(Respelled(arguments), environment, again, againError),
             "the same options written the other way failed: %s", againError.c_str());
  FUZZ_CHECK(Same(again, options), "the same options written the other way read differently");

  // An option added at the end sets its own value and nothing else.
  std::vector<std::string> longer = arguments;
  longer.push_back(std::string("--") + kSettingOptions[0].name + "=-17");
  ProgramOptions more;
  FUZZ_CHECK(ParseOptions(longer, environment, more, againError), "a valid option at the end failed");
  FUZZ_CHECK(more.overrides[0] == -17, "the last setting option did not count");
  more.overrides[0] = options.overrides[0];
  FUZZ_CHECK(Same(more, options), "a setting option changed another option");

  // Overrides replace exactly their own settings.
  Settings stored;
  int32_t value = -7000;
  for (const SettingDescription& row : kSettingTable) stored.*row.field = value--;
  const Settings used = WithOverrides(stored, options);
  for (size_t k = 0; k < kSettingOptions.size(); ++k) {
    const int32_t expected = options.overrides[k] ? *options.overrides[k] : stored.*kSettingOptions[k].field;
    FUZZ_CHECK(used.*kSettingOptions[k].field == expected, "--%s did not give its value", kSettingOptions[k].name);
  }
  int changed = 0;
  for (const SettingDescription& row : kSettingTable) changed += used.*row.field != stored.*row.field;
  int given = 0;
  for (const std::optional<int32_t>& o : options.overrides) given += o.has_value();
  FUZZ_CHECK(changed <= given, "a setting changed that no option named");
  return 0;
}
