// Any argument list, and any XSCREENSAVER_WINDOW, for the X11 program.  The
// bytes are split at each zero byte: the first piece is the environment
// value (absent when it is a single 0x01), the rest are the arguments.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "settings/settings.h"
#include "x11/options.h"

namespace {

bool Same(const X11Options& a, const X11Options& b) {
  return a.help == b.help && a.displayName == b.displayName && a.root == b.root && a.windowId == b.windowId &&
         a.overrides == b.overrides && a.seed == b.seed && a.frameLimit == b.frameLimit;
}

std::string Hex(unsigned long value) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", value);
  return text;
}

// Options that say the same as `options` with no environment, written the
// other way where there are two (value attached or apart, one dash or two).
std::vector<std::string> Spelled(const X11Options& options) {
  std::vector<std::string> arguments;
  if (options.help) arguments.push_back("-help");
  if (options.root) arguments.push_back("--root");
  if (!options.displayName.empty()) {
    arguments.push_back("-display");
    arguments.push_back(options.displayName);
  }
  if (options.windowId != 0) arguments.push_back("--window-id=" + Hex(options.windowId));
  for (size_t k = 0; k < kSettingOptions.size(); ++k) {
    if (options.overrides[k]) {
      arguments.push_back(std::string("--") + kSettingOptions[k].name);
      arguments.push_back(std::to_string(*options.overrides[k]));
    }
  }
  if (options.seed) arguments.push_back("-seed=" + std::to_string(*options.seed));
  if (options.frameLimit) arguments.push_back("--frames=" + std::to_string(*options.frameLimit));
  return arguments;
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
  const bool environmentSet = pieces[0] != "\x01";
  const std::string environment = pieces[0];
  const std::vector<std::string> arguments(pieces.begin() + 1, pieces.end());
  for (const std::string& piece : pieces) CheckWindowId(piece);

  X11Options options;
  std::string error;
  const bool parsed = ParseOptions(arguments, environmentSet ? environment.c_str() : nullptr, options, error);
  if (!parsed) {
    FUZZ_CHECK(!error.empty(), "a rejected command line with no reason");
    return 0;
  }

  // What was read can be said again and reads the same.
  X11Options again;
  std::string againError;
  FUZZ_CHECK(ParseOptions(Spelled(options), nullptr, again, againError), "the options' own spelling failed: %s",
             againError.c_str());
  FUZZ_CHECK(Same(again, options), "the options' own spelling reads differently");

  // Overrides replace exactly their own settings.
  Settings stored;
  int32_t value = -7000;
  for (const SettingDescription& row : kSettingTable) stored.*row.field = value--;
  const Settings used = WithOverrides(stored, options);
  for (size_t k = 0; k < kSettingOptions.size(); ++k) {
    const int32_t expected = options.overrides[k] ? *options.overrides[k] : stored.*kSettingOptions[k].field;
    FUZZ_CHECK(used.*kSettingOptions[k].field == expected, "--%s did not give its value", kSettingOptions[k].name);
  }
  int overridden = 0;
  for (const SettingDescription& row : kSettingTable) overridden += used.*row.field != stored.*row.field;
  int given = 0;
  for (const std::optional<int32_t>& o : options.overrides) given += o.has_value();
  FUZZ_CHECK(overridden <= given, "a setting changed that no option named");
  return 0;
}
