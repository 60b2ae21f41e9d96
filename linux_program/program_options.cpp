#include "linux_program/program_options.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

bool AllDigits(const std::string& text, size_t from, int base) {
  if (from >= text.size()) return false;
  for (size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    const bool digit = (c >= '0' && c <= '9') || (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    if (!digit) return false;
  }
  return true;
}

// A whole number of any length, written in decimal with an optional sign,
// brought into [minimum, maximum]; strtoll alone would also take blanks
// and trailing junk.  Beyond the range of long long it gives that range's
// end, which is beyond [minimum, maximum] too.
std::optional<long long> ParseClamped(const std::string& text, long long minimum, long long maximum) {
  const size_t digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (!AllDigits(text, digits, 10)) return std::nullopt;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return std::clamp(value, minimum, maximum);
}

// The same, but nothing for a number outside [minimum, maximum].
std::optional<long long> ParseDecimal(const std::string& text, long long minimum, long long maximum) {
  const std::optional<long long> value = ParseClamped(text, LLONG_MIN, LLONG_MAX);
  if (!value || *value < minimum || *value > maximum) return std::nullopt;
  // LLONG_MIN and LLONG_MAX may stand for numbers beyond them.
  errno = 0;
  std::strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE) return std::nullopt;
  return value;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::optional<unsigned long> ParseWindowId(const std::string& text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  if (!AllDigits(text, hex ? 2 : 0, hex ? 16 : 10)) return std::nullopt;
  errno = 0;
  const unsigned long long value = std::strtoull(text.c_str() + (hex ? 2 : 0), nullptr, hex ? 16 : 10);
  // X resource ids are 32-bit, and 0 is no window.
  if (errno == ERANGE || value == 0 || value > 0xffffffffull) return std::nullopt;
  return static_cast<unsigned long>(value);
}

namespace {

bool SetFlag(bool ProgramOptions::*flag, ProgramOptions& options) {
  options.*flag = true;
  return true;
}

bool TakeWindowId(const std::string& value, ProgramOptions& options, std::string& problem) {
  const std::optional<unsigned long> id = ParseWindowId(value);
  if (!id) {
    problem = "needs a window id, in decimal or as 0x and hexadecimal digits, not " + Quoted(value);
    return false;
  }
  options.windowId = *id;
  return true;
}

bool TakeSeed(const std::string& value, ProgramOptions& options, std::string& problem) {
  const std::optional<long long> seed = ParseDecimal(value, 0, 0xffffffffll);
  if (!seed) {
    problem = "needs a whole number from 0 to 4294967295, not " + Quoted(value);
    return false;
  }
  options.seed = static_cast<uint32_t>(*seed);
  return true;
}

bool TakeFrameLimit(const std::string& value, ProgramOptions& options, std::string& problem) {
  const std::optional<long long> frames = ParseDecimal(value, 1, INT32_MAX);
  if (!frames) {
    problem = "needs a whole number of frames from 1 to 2147483647, not " + Quoted(value);
    return false;
  }
  options.frameLimit = static_cast<int32_t>(*frames);
  return true;
}

bool TakeDelay(const std::string& value, ProgramOptions& options, std::string& problem) {
  const std::optional<long long> delay = ParseDecimal(value, 0, INT32_MAX);
  if (!delay) {
    problem = "needs a whole number of microseconds from 0 to 2147483647, not " + Quoted(value);
    return false;
  }
  options.delayMicroseconds = static_cast<int32_t>(*delay);
  return true;
}

// The names XScreenSaver's hacks take for a visual, or a visual's id.
bool TakeVisual(const std::string& value, ProgramOptions& options, std::string& problem) {
  static const char* const kNames[] = {"default", "best",        "mono",        "gray",      "grey",
                                       "color",   "colour",      "staticgray",  "staticcolor", "truecolor",
                                       "grayscale", "pseudocolor", "directcolor"};
  std::string lower;
  for (const char c : value) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  bool known = ParseWindowId(value).has_value();
  for (const char* name : kNames) known = known || lower == name;
  if (!known) {
    problem = "needs default, best, a visual class such as truecolor, or a visual id, not " + Quoted(value);
    return false;
  }
  options.visual = value;
  return true;
}

bool Accept(const std::string&, ProgramOptions&, std::string&) { return true; }

const OptionRow* FindRow(const std::string& name) {
  for (const OptionRow& row : kOptionRows) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

const SettingOption* FindSetting(const std::string& name) {
  for (const SettingOption& option : kSettingOptions) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

// "  --name VALUE" padded to the help column, then the help's lines.
std::string HelpEntry(const std::string& option, const std::string& help) {
  constexpr size_t kHelpColumn = 22;
  std::string entry = "  " + option;
  entry.resize(std::max(kHelpColumn, entry.size() + 1), ' ');
  for (const char c : help) {
    entry += c;
    if (c == '\n') entry += std::string(kHelpColumn, ' ');
  }
  return entry + "\n";
}

}  // namespace

const std::vector<OptionRow> kOptionRows = {
    {"root", nullptr, OptionGroup::Placement, OptionReach::X11Only,
     [](const std::string&, ProgramOptions& o, std::string&) { return SetFlag(&ProgramOptions::root, o); },
     "on the root window (or XScreenSaver's window, when\nXSCREENSAVER_WINDOW names one)"},
    {"saver", nullptr, OptionGroup::Placement, OptionReach::X11AndWayland,
     [](const std::string&, ProgramOptions& o, std::string&) { return SetFlag(&ProgramOptions::saver, o); },
     "as the screen saver, where nothing else runs one: full\nscreen over every monitor and every window, the pointer\n"
     "hidden; a key, a button, moving the pointer more than 4\npixels or losing the keyboard ends it (on Wayland, as\n"
     "--wayland does)"},
    {"window-id", "ID", OptionGroup::Placement, OptionReach::X11Only, TakeWindowId,
     "in the window ID (decimal, or 0x and hexadecimal), as\nXScreenSaver's preview gives it; XSCREENSAVER_WINDOW\n"
     "does the same when this is not given"},
    {"display", "NAME", OptionGroup::Placement, OptionReach::X11Only,
     [](const std::string& value, ProgramOptions& o, std::string&) {
       o.displayName = value;
       return true;
     },
     "on the X display NAME instead of $DISPLAY"},
    {"wayland", nullptr, OptionGroup::Placement, OptionReach::X11AndWayland,
     [](const std::string&, ProgramOptions& o, std::string&) { return SetFlag(&ProgramOptions::wayland, o); },
     "on every output of the Wayland compositor of\n$WAYLAND_DISPLAY, full screen (chosen by itself when\n"
     "WAYLAND_DISPLAY is set and DISPLAY is not); a key, a\nbutton, a touch or moving the pointer ends it"},
    {"window", nullptr, OptionGroup::Placement, OptionReach::X11Only,
     [](const std::string&, ProgramOptions& o, std::string&) {
       o.root = false;
       return true;
     },
     "in a window of its own (the default; undoes --root)"},
    {"use-settings-file", nullptr, OptionGroup::Placement, OptionReach::X11AndWayland,
     [](const std::string&, ProgramOptions& o, std::string&) { return SetFlag(&ProgramOptions::useSettingsFile, o); },
     "read the settings file even when XSCREENSAVER_WINDOW is\nset: for savers that have no settings page of their\n"
     "own, such as MATE's, whose desktop entry passes it"},
    {"fps", nullptr, OptionGroup::Standard, OptionReach::X11AndWayland,
     [](const std::string&, ProgramOptions& o, std::string&) { return SetFlag(&ProgramOptions::showFps, o); },
     "show the frames per second and the CPU load in the\nbottom left corner, updated once a second"},
    {"no-fps", nullptr, OptionGroup::Standard, OptionReach::X11AndWayland,
     [](const std::string&, ProgramOptions& o, std::string&) {
       o.showFps = false;
       return true;
     },
     "do not (the default)"},
    {"delay", "N", OptionGroup::Standard, OptionReach::X11AndWayland, TakeDelay,
     "N microseconds from one frame to the next (default 10000,\nthe Windows saver's 10 ms)"},
    {"mono", nullptr, OptionGroup::Standard, OptionReach::X11AndWayland,
     [](const std::string&, ProgramOptions& o, std::string&) { return SetFlag(&ProgramOptions::mono, o); },
     "draw in white and black only"},
    {"visual", "V", OptionGroup::Standard, OptionReach::X11Only, TakeVisual,
     "accepted as every hack takes it (default, best, a class\nor an id); the ribbon draws in its window's own\n"
     "visual, which must be TrueColor"},
    {"install", nullptr, OptionGroup::Standard, OptionReach::X11Only, Accept,
     "accepted; a TrueColor visual needs no colormap of its own"},
    {"noinstall", nullptr, OptionGroup::Standard, OptionReach::X11Only, Accept, "accepted; the same"},
    {"pair", nullptr, OptionGroup::Standard, OptionReach::X11Only, Accept,
     "accepted; it still draws one ribbon in one window, as\nit keeps one ribbon per process"},
    {"seed", "N", OptionGroup::Testing, OptionReach::X11AndWayland, TakeSeed, "start the random numbers from N, not from the clock\nand the process id"},
    {"frames", "N", OptionGroup::Testing, OptionReach::X11AndWayland, TakeFrameLimit,
     "stop after N frames of each start and say so on\nstandard output; the last frame stays until the end"},
    {"version", nullptr, OptionGroup::Information, OptionReach::X11AndWayland,
     [](const std::string&, ProgramOptions& o, std::string&) { return SetFlag(&ProgramOptions::version, o); },
     "show the version and exit"},
    {"help", nullptr, OptionGroup::Information, OptionReach::X11AndWayland,
     [](const std::string&, ProgramOptions& o, std::string&) { return SetFlag(&ProgramOptions::help, o); },
     "show this and exit"},
    {"h", nullptr, OptionGroup::Information, OptionReach::X11AndWayland,
     [](const std::string&, ProgramOptions& o, std::string&) { return SetFlag(&ProgramOptions::help, o); }, nullptr},
};

bool ParseOptions(const std::vector<std::string>& arguments, const char* screensaverWindow, ProgramOptions& options,
                  std::string& error) {
  options = ProgramOptions{};
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.size() < 2 || argument[0] != '-') {
      error = "unexpected argument " + Quoted(argument);
      return false;
    }
    std::string name = argument.substr(argument[1] == '-' ? 2 : 1);
    std::optional<std::string> attached;
    const size_t equals = name.find('=');
    if (equals != std::string::npos) {
      attached = name.substr(equals + 1);
      name.erase(equals);
    }
    const std::string shown = "--" + name;

    const OptionRow* row = FindRow(name);
    const SettingOption* setting = row == nullptr ? FindSetting(name) : nullptr;
    if (row == nullptr && setting == nullptr) {
      error = "unknown option " + Quoted(argument);
      return false;
    }
    const bool takesValue = setting != nullptr || row->valueName != nullptr;
    if (!takesValue && attached) {
      error = shown + " takes no value";
      return false;
    }
    if (takesValue && !attached && i + 1 >= arguments.size()) {
      error = shown + " needs a value";
      return false;
    }
    const std::string value = !takesValue ? std::string() : attached ? *attached : arguments[++i];

    if (setting != nullptr && setting->words != nullptr) {
      const SettingDescription& described = DescriptionOf(setting->field);
      std::optional<int32_t> chosen;
      std::string list;
      for (int32_t v = described.minimum; v <= described.maximum; ++v) {
        const char* word = setting->words[v - described.minimum];
        if (value == word) chosen = v;
        list += std::string(list.empty() ? "" : v == described.maximum ? " or " : ", ") + word;
      }
      if (!chosen) {
        error = shown + " needs " + list + ", not " + Quoted(value);
        return false;
      }
      options.overrides[static_cast<size_t>(setting - kSettingOptions.data())] = *chosen;
      continue;
    }
    if (setting != nullptr) {
      // Clamped to 32 bits here; the ribbon brings it into the setting's
      // own range.
      const std::optional<long long> number = ParseClamped(value, INT32_MIN, INT32_MAX);
      if (!number) {
        error = shown + " needs a whole number, not " + Quoted(value);
        return false;
      }
      options.overrides[static_cast<size_t>(setting - kSettingOptions.data())] = static_cast<int32_t>(*number);
      continue;
    }
    std::string problem;
    options.given.push_back(row->name);
    if (!row->apply(value, options, problem)) {
      error = shown + " " + problem;
      return false;
    }
  }

  if (options.saver && (options.root || options.windowId != 0)) {
    error = std::string("--saver draws in a window of its own, so it takes no ") +
            (options.root ? "--root" : "--window-id");
    return false;
  }
  options.underXScreenSaver = screensaverWindow != nullptr && *screensaverWindow != '\0';
  if (options.windowId == 0 && options.underXScreenSaver) {
    const std::optional<unsigned long> id = ParseWindowId(screensaverWindow);
    if (!id) {
      error = "XSCREENSAVER_WINDOW holds " + Quoted(screensaverWindow) + ", which is not a window id";
      return false;
    }
    options.windowId = *id;
  }
  return true;
}

bool SettingsFileCounts(const ProgramOptions& options) { return !options.underXScreenSaver || options.useSettingsFile; }

Settings WithOverrides(const Settings& stored, const ProgramOptions& options) {
  Settings used = stored;
  for (size_t k = 0; k < kSettingOptions.size(); ++k) {
    if (options.overrides[k]) used.*kSettingOptions[k].field = *options.overrides[k];
  }
  return used;
}

std::string UsageText() {
  const auto group = [](OptionGroup wanted) {
    std::string text;
    for (const OptionRow& row : kOptionRows) {
      if (row.group != wanted || row.help == nullptr) continue;
      text += HelpEntry(std::string("--") + row.name + (row.valueName ? std::string(" ") + row.valueName : ""),
                        row.help);
    }
    return text;
  };
  std::string text =
      "Usage: yurapon [OPTION]...\n"
      "A ribbon whose two ends run along Lissajous figures, trailed by its earlier\n"
      "positions in fading or randomly walking colours.\n"
      "\n"
      "Where it draws (by default, a window of its own; Esc, q or closing it ends it):\n" +
      group(OptionGroup::Placement) +
      "\n"
      "Settings for this run, over those of $XDG_CONFIG_HOME/yurapon/ゆらぽん.ini\n"
      "(~/.config/yurapon/ゆらぽん.ini when XDG_CONFIG_HOME is not set):\n";
  for (const SettingOption& option : kSettingOptions) {
    const SettingDescription& row = DescriptionOf(option.field);
    if (option.words != nullptr) continue;
    text += HelpEntry(std::string("--") + option.name + " N",
                      std::string(row.keyUtf8) + ", " + std::to_string(row.minimum) + " to " +
                          std::to_string(row.maximum) + " (default " + std::to_string(row.defaultValue) + ")");
  }
  text +=
      "                      --drift 1: colours drift while it runs; --tail 0: the\n"
      "                      trail fades from black, 1: random colour walk\n"
      "                      Numbers beyond a range are taken as its nearest end.\n"
      "  --monitors M        複数画面 with --root or --saver on several monitors:\n"
      "                      span (one ribbon over all, the default), each (one\n"
      "                      ribbon per monitor), primary (the main monitor only,\n"
      "                      the others black); elsewhere, and under XScreenSaver,\n"
      "                      which runs one program per monitor itself, it\n"
      "                      changes nothing\n"
      "                      Run by XScreenSaver (XSCREENSAVER_WINDOW set), it does\n"
      "                      not read the file: its settings page is the settings\n"
      "                      (unless --use-settings-file is given).\n"
      "\n"
      "XScreenSaver's standard options:\n" +
      group(OptionGroup::Standard) +
      "\n"
      "For tests and benchmarks:\n" +
      group(OptionGroup::Testing) + "\n" + group(OptionGroup::Information) +
      "\n"
      "Options may start with one dash or two. SIGTERM, SIGINT and SIGHUP end it.\n";
  return text;
}
