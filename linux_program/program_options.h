#pragma once
// The command line of the Linux program, for X11 and Wayland alike, in
// XScreenSaver's conventions: options start with one dash or two, and
// take their value as the next argument or after an equals sign.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/settings.h"

// The command's name, in messages and the window's class.
constexpr const char* kProgram = "yurapon";

// One option per setting, in the order of the settings table, which names it.
struct SettingOption {
  const char* name;  // without dashes
  int32_t Settings::*field;
  const char* const* words;  // the values as words, from the minimum up; nullptr: a number
};

constexpr std::array<SettingOption, kSettingCount> SettingOptionsOfTable() {
  std::array<SettingOption, kSettingCount> options{};
  for (std::size_t i = 0; i < kSettingCount; ++i) options[i] = {kSettingTable[i].optionName, kSettingTable[i].field, kSettingTable[i].optionWords};
  return options;
}
inline constexpr std::array<SettingOption, kSettingCount> kSettingOptions = SettingOptionsOfTable();

// Between frames, as the Windows saver's 10 ms timer.
constexpr int32_t kDefaultDelayMicroseconds = 10000;

struct ProgramOptions {
  bool help = false;
  // --wayland: a saver on every output of the Wayland compositor instead.
  bool wayland = false;
  // Every option given other than a setting, by its name without dashes, in
  // the order given: what the front end checks against those it can serve.
  std::vector<std::string> given;
  std::string displayName;  // empty: $DISPLAY
  bool root = false;
  // --saver: full screen over everything, ended by input, as the Windows
  // saver; on Wayland the program is that saver anyway.
  bool saver = false;
  // The window to draw in: --window-id, else $XSCREENSAVER_WINDOW; 0 when
  // neither names one.
  unsigned long windowId = 0;
  // XScreenSaver names its window in XSCREENSAVER_WINDOW, for the saver and
  // for the settings page's preview alike.  Its settings page passes
  // nothing for a value left at its default, so there the settings table's
  // defaults stand under the options, not the settings file: what the page
  // shows is what runs.
  bool underXScreenSaver = false;
  // The settings file counts all the same: a saver that sets
  // XSCREENSAVER_WINDOW but has no settings page (MATE's) passes this.
  bool useSettingsFile = false;
  // Values for this run only, over those from the settings file; indexed
  // as kSettingOptions.
  std::array<std::optional<int32_t>, kSettingCount> overrides;
  // Test and benchmark hooks: a fixed seed for every start, and a stop
  // after that many frames of each start.
  std::optional<uint32_t> seed;
  std::optional<int32_t> frameLimit;

  // The options every XScreenSaver hack takes.
  bool version = false;
  bool showFps = false;
  int32_t delayMicroseconds = kDefaultDelayMicroseconds;
  bool mono = false;  // black and white only
  std::string visual;  // accepted; the ribbon draws in its window's own visual
};

// Every option but the settings' own, one row each; --help lists them in
// this order, under their group's heading.
enum class OptionGroup { Placement, Standard, Testing, Information };
// Where an option means something: every other one is about X11's windows,
// visuals or monitors, and a run on Wayland refuses it.
enum class OptionReach { X11Only, X11AndWayland };
struct OptionRow {
  const char* name;       // without dashes
  const char* valueName;  // as --help shows the value; nullptr when it takes none
  OptionGroup group;
  OptionReach reach;
  // Takes the value (empty for an option without one) into the options;
  // false with `problem` completing the sentence "--name …" otherwise.
  bool (*apply)(const std::string& value, ProgramOptions& options, std::string& problem);
  const char* help;  // lines after the first start with a newline
};
extern const std::vector<OptionRow> kOptionRows;

// Reads the arguments after the program name, and the value of
// XSCREENSAVER_WINDOW (nullptr when it is not set).  On a mistake, returns
// false with `error` saying what was wrong, in a sentence.
bool ParseOptions(const std::vector<std::string>& arguments, const char* screensaverWindow, ProgramOptions& options,
                  std::string& error);

// Whether the settings file is read: not under XScreenSaver, unless asked.
bool SettingsFileCounts(const ProgramOptions& options);

// The stored settings with this run's overrides applied.
Settings WithOverrides(const Settings& stored, const ProgramOptions& options);

// A window id as XScreenSaver writes one: decimal, or hexadecimal after
// 0x.  Nothing (and no 0) when the text is not one.
std::optional<unsigned long> ParseWindowId(const std::string& text);

// Every option with what it does, for --help.
std::string UsageText();
