#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

// The persisted settings; the table below describes each.
struct Settings {
  int32_t lineCount = 150;
  int32_t fineness = 900;
  int32_t headColourDrift = 1;
  int32_t tailColourMode = 1;
  int32_t changeAmount = 8;
  int32_t monitorMode = 0;
};

// A number is typed or stepped within its range, and the animation keeps
// to that range; a mode is one of its values, chosen with one control per
// value, and is used exactly as stored.
enum class SettingKind { Number, Mode };

// One row per setting, in the order the file is read and written.  Keys,
// defaults and ranges come from here for every front end; each front end
// binds the rows to its own controls, and says how it shows them.
struct SettingDescription {
  const char* keyUtf8;
  const char* keyCp932;  // the bytes that stand in the INI file
  int32_t Settings::*field;
  int32_t defaultValue;
  int32_t minimum;  // the range the settings dialog enforces
  int32_t maximum;
  SettingKind kind;
  const char* optionName;  // the Linux program's command-line option, without dashes
  // How the picture is shared among the monitors, rather than what it
  // looks like: a front end that is run once per monitor has no use for it.
  bool acrossMonitors;
  // The option's values as words, one per value from the minimum up;
  // nullptr when it takes the number.
  const char* const* optionWords = nullptr;
};

// 複数画面's values on the Linux program's command line.
inline constexpr const char* kMonitorOptionWords[] = {"span", "each", "primary"};

inline constexpr std::array kSettingTable{
    SettingDescription{"線の数", "\x90\xfc\x82\xcc\x90\x94", &Settings::lineCount, 150, 1, 999, SettingKind::Number,
                       "lines", false},
    SettingDescription{"細かさ", "\x8d\xd7\x82\xa9\x82\xb3", &Settings::fineness, 900, 100, 4999, SettingKind::Number,
                       "fineness", false},
    SettingDescription{"先頭色", "\x90\xe6\x93\xaa\x90\x46", &Settings::headColourDrift, 1, 0, 1, SettingKind::Mode,
                       "drift", false},
    SettingDescription{"最後尾色", "\x8d\xc5\x8c\xe3\x94\xf6\x90\x46", &Settings::tailColourMode, 1, 0, 1,
                       SettingKind::Mode, "tail", false},
    SettingDescription{"変化量", "\x95\xcf\x89\xbb\x97\xca", &Settings::changeAmount, 8, 1, 64, SettingKind::Number,
                       "change", false},
    SettingDescription{"複数画面", "\x95\xa1\x90\x94\x89\xe6\x96\xca", &Settings::monitorMode, 0, 0, 2,
                       SettingKind::Mode, "monitors", true, kMonitorOptionWords},
};

// How many settings there are, for anything that holds one item per setting.
constexpr std::size_t kSettingCount = kSettingTable.size();

constexpr bool IsNumber(const SettingDescription& row) { return row.kind == SettingKind::Number; }

// Every field of the record has exactly one row: the record holds nothing
// but the table's settings, and no two rows share a field.
constexpr bool EveryFieldHasOneRow() {
  if (sizeof(Settings) != kSettingCount * sizeof(int32_t)) return false;
  for (std::size_t i = 0; i < kSettingCount; ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (kSettingTable[i].field == kSettingTable[j].field) return false;
    }
  }
  return true;
}
static_assert(EveryFieldHasOneRow(), "a field of Settings has no row of the settings table, or two");

// The row of a field of the record; the check above leaves no field
// without one.
constexpr const SettingDescription& DescriptionOf(int32_t Settings::*field) {
  for (const SettingDescription& row : kSettingTable) {
    if (row.field == field) return row;
  }
  throw std::invalid_argument("no row of the settings table holds this field");
}

// The value a mode's buttons show: a stored value that is none of the
// mode's shows as the default, and stays stored until a button is clicked.
constexpr int32_t ShownChoice(const SettingDescription& row, int32_t stored) {
  return stored < row.minimum || stored > row.maximum ? row.defaultValue : stored;
}

// monitorMode values.
constexpr int32_t kOneRibbonOverAllMonitors = 0;
constexpr int32_t kRibbonPerMonitor = 1;
constexpr int32_t kPrimaryMonitorOnly = 2;

// Two records are equal when every setting of the table is.
inline bool operator==(const Settings& a, const Settings& b) {
  for (const SettingDescription& d : kSettingTable) {
    if (a.*d.field != b.*d.field) return false;
  }
  return true;
}
inline bool operator!=(const Settings& a, const Settings& b) { return !(a == b); }

// The file, its section and the program's name.  The section and the file
// name are the program's name; the file is always written in code page 932.
constexpr const char* kProgramNameUtf8 = "ゆらぽん";
constexpr const char* kSectionCp932 = "\x82\xe4\x82\xe7\x82\xdb\x82\xf1";
constexpr const char* kIniFileNameUtf8 = "ゆらぽん.ini";

int32_t ClampToRange(int32_t value, int32_t minimum, int32_t maximum);

// A hand-edited file may hold values that would divide by zero or exhaust
// memory; the animation runs on this copy, while the record, the file and the
// dialog keep what was stored.
Settings ClampForAnimation(const Settings& stored);
