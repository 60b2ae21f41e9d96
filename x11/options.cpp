#include "x11/options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

const std::array<SettingOption, 5> kSettingOptions = {{
    {"lines", &Settings::lineCount},
    {"fineness", &Settings::fineness},
    {"drift", &Settings::headColourDrift},
    {"tail", &Settings::tailColourMode},
    {"change", &Settings::changeAmount},
}};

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

// A whole number in [minimum, maximum], written in decimal with an optional
// sign; strtoll alone would also take blanks and trailing junk.
std::optional<long long> ParseDecimal(const std::string& text, long long minimum, long long maximum) {
  const size_t digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (!AllDigits(text, digits, 10)) return std::nullopt;
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE || value < minimum || value > maximum) return std::nullopt;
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

bool ParseOptions(const std::vector<std::string>& arguments, const char* screensaverWindow, X11Options& options,
                  std::string& error) {
  options = X11Options{};
  bool windowIdGiven = false;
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

    if (name == "help" || name == "h" || name == "root") {
      if (attached) {
        error = shown + " takes no value";
        return false;
      }
      (name == "root" ? options.root : options.help) = true;
      continue;
    }

    const bool known = name == "display" || name == "window-id" || name == "seed" || name == "frames" ||
                       [&] {
                         for (const SettingOption& option : kSettingOptions) {
                           if (name == option.name) return true;
                         }
                         return false;
                       }();
    if (!known) {
      error = "unknown option " + Quoted(argument);
      return false;
    }
    if (!attached && i + 1 >= arguments.size()) {
      error = shown + " needs a value";
      return false;
    }
    const std::string value = attached ? *attached : arguments[++i];

    if (name == "display") {
      options.displayName = value;
    } else if (name == "window-id") {
      const std::optional<unsigned long> id = ParseWindowId(value);
      if (!id) {
        error = shown + " needs a window id, in decimal or as 0x and hexadecimal digits, not " + Quoted(value);
        return false;
      }
      options.windowId = *id;
      windowIdGiven = true;
    } else if (name == "seed") {
      const std::optional<long long> seed = ParseDecimal(value, 0, 0xffffffffll);
      if (!seed) {
        error = shown + " needs a whole number from 0 to 4294967295, not " + Quoted(value);
        return false;
      }
      options.seed = static_cast<uint32_t>(*seed);
    } else if (name == "frames") {
      const std::optional<long long> frames = ParseDecimal(value, 1, INT32_MAX);
      if (!frames) {
        error = shown + " needs a whole number of frames from 1 up, not " + Quoted(value);
        return false;
      }
      options.frameLimit = static_cast<int32_t>(*frames);
    } else {
      for (size_t k = 0; k < kSettingOptions.size(); ++k) {
        if (name != kSettingOptions[k].name) continue;
        const std::optional<long long> number = ParseDecimal(value, INT32_MIN, INT32_MAX);
        if (!number) {
          error = shown + " needs a whole number, not " + Quoted(value);
          return false;
        }
        options.overrides[k] = static_cast<int32_t>(*number);
      }
    }
  }

  if (!windowIdGiven && screensaverWindow != nullptr && *screensaverWindow != '\0') {
    const std::optional<unsigned long> id = ParseWindowId(screensaverWindow);
    if (!id) {
      error = "XSCREENSAVER_WINDOW holds " + Quoted(screensaverWindow) + ", which is not a window id";
      return false;
    }
    options.windowId = *id;
  }
  return true;
}

Settings WithOverrides(const Settings& stored, const X11Options& options) {
  Settings used = stored;
  for (size_t k = 0; k < kSettingOptions.size(); ++k) {
    if (options.overrides[k]) used.*kSettingOptions[k].field = *options.overrides[k];
  }
  return used;
}

std::string UsageText() {
  std::string text =
      "Usage: yurapon [OPTION]...\n"
      "A ribbon whose two ends run along Lissajous figures, trailed by its earlier\n"
      "positions in fading or randomly walking colours.\n"
      "\n"
      "Where it draws (by default, a window of its own; Esc, q or closing it ends it):\n"
      "  --root              on the root window (or XScreenSaver's window, when\n"
      "                      XSCREENSAVER_WINDOW names one)\n"
      "  --window-id ID      in the window ID (decimal, or 0x and hexadecimal), as\n"
      "                      XScreenSaver's preview gives it; XSCREENSAVER_WINDOW\n"
      "                      does the same when this is not given\n"
      "  --display NAME      on the X display NAME instead of $DISPLAY\n"
      "\n"
      "Settings for this run, over those of $XDG_CONFIG_HOME/yurapon/ゆらぽん.ini\n"
      "(~/.config/yurapon/ゆらぽん.ini when XDG_CONFIG_HOME is not set):\n";
  for (const SettingOption& option : kSettingOptions) {
    const SettingDescription& row = DescriptionOf(option.field);
    std::string line = std::string("  --") + option.name + " N";
    line.resize(22, ' ');
    text += line + row.keyUtf8 + ", " + std::to_string(row.minimum) + " to " + std::to_string(row.maximum) +
            " (default " + std::to_string(row.defaultValue) + ")\n";
  }
  text +=
      "                      --drift 1: colours drift while it runs; --tail 0: the\n"
      "                      trail fades from black, 1: random colour walk\n"
      "                      Numbers beyond a range are taken as its nearest end.\n"
      "\n"
      "For tests and benchmarks:\n"
      "  --seed N            start the random numbers from N, not from the clock\n"
      "  --frames N          stop after N frames of each start and say so on\n"
      "                      standard output; the last frame stays until the end\n"
      "\n"
      "  --help              show this and exit\n"
      "\n"
      "Options may start with one dash or two. SIGTERM and SIGINT end it.\n";
  return text;
}
