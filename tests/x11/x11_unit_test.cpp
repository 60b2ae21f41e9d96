// The X11 front end's parts that need no display: its command line, where
// it finds the settings file, its frame deadlines and its pixel values.
// GoogleTest first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "animation/ribbon.h"
#include "x11/config_path.h"
#include "x11/frame_clock.h"
#include "x11/options.h"
#include "x11/x11_drawing.h"

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start < line.size()) {
    const size_t end = line.find(' ', start);
    words.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return words;
}

struct GoodCase {
  const char* arguments;
  // The settings an animation runs with, stored defaults 150 900 1 1 8
  // overridden and then clamped as the Windows saver clamps them.
  Settings animated;
};

const GoodCase kGoodCases[] = {
    {"--lines 40", {40, 900, 1, 1, 8}},
    {"-lines 40", {40, 900, 1, 1, 8}},
    {"--lines=40 --fineness=300", {40, 300, 1, 1, 8}},
    {"--lines 0", {1, 900, 1, 1, 8}},
    {"--lines -5", {1, 900, 1, 1, 8}},
    {"--lines 5000", {999, 900, 1, 1, 8}},
    {"--lines 2147483647", {999, 900, 1, 1, 8}},
    {"--fineness 99", {150, 100, 1, 1, 8}},
    {"--fineness 5000", {150, 4999, 1, 1, 8}},
    {"--change 0", {150, 900, 1, 1, 1}},
    {"--change 65", {150, 900, 1, 1, 64}},
    {"--change +64", {150, 900, 1, 1, 64}},
    // The two modes are used as given, as the Windows saver uses them.
    {"--drift 0 --tail 0", {150, 900, 0, 0, 8}},
    {"--drift 2 --tail 2", {150, 900, 2, 2, 8}},
    {"--tail -1", {150, 900, 1, -1, 8}},
    {"--lines 10 --lines 20", {20, 900, 1, 1, 8}},
};

TEST(X11Options, SettingOptionsOverrideAndAreClampedAsOnWindows) {
  for (const GoodCase& row : kGoodCases) {
    X11Options options;
    std::string error;
    ASSERT_TRUE(ParseOptions(Words(row.arguments), nullptr, options, error)) << row.arguments << ": " << error;
    const Settings used = ClampForAnimation(WithOverrides(Settings{}, options));
    EXPECT_EQ(used.lineCount, row.animated.lineCount) << row.arguments;
    EXPECT_EQ(used.fineness, row.animated.fineness) << row.arguments;
    EXPECT_EQ(used.headColourDrift, row.animated.headColourDrift) << row.arguments;
    EXPECT_EQ(used.tailColourMode, row.animated.tailColourMode) << row.arguments;
    EXPECT_EQ(used.changeAmount, row.animated.changeAmount) << row.arguments;
  }
}

TEST(X11Options, OverridesOnlyWhatIsGiven) {
  X11Options options;
  std::string error;
  ASSERT_TRUE(ParseOptions(Words("--change 3"), nullptr, options, error));
  const Settings stored{123, 456, 0, 0, 9};
  const Settings used = WithOverrides(stored, options);
  EXPECT_EQ(used.lineCount, 123);
  EXPECT_EQ(used.fineness, 456);
  EXPECT_EQ(used.headColourDrift, 0);
  EXPECT_EQ(used.tailColourMode, 0);
  EXPECT_EQ(used.changeAmount, 3);
}

struct BadCase {
  const char* arguments;
  const char* mentioned;  // what the message must name
};

const BadCase kBadCases[] = {
    {"--lines", "--lines"},
    {"--lines abc", "abc"},
    {"--lines 12x", "12x"},
    {"--lines 1.5", "1.5"},
    {"--lines= ", "--lines"},
    {"--lines 2147483648", "2147483648"},
    {"--fineness -", "--fineness"},
    {"--drift yes", "--drift"},
    {"--tail", "--tail"},
    {"--change 0x10", "--change"},
    {"--window-id xyz", "xyz"},
    {"--window-id 0", "--window-id"},
    {"--window-id 0x", "--window-id"},
    {"--window-id -5", "--window-id"},
    {"--window-id 0x100000000", "--window-id"},
    {"--seed -1", "--seed"},
    {"--frames 0", "--frames"},
    {"--root=1", "--root"},
    {"--bogus", "--bogus"},
    {"-", "-"},
    {"lines", "lines"},
};

TEST(X11Options, MistakesAreRefusedWithAMessageNamingThem) {
  for (const BadCase& row : kBadCases) {
    X11Options options;
    std::string error;
    EXPECT_FALSE(ParseOptions(Words(row.arguments), nullptr, options, error)) << row.arguments;
    EXPECT_NE(error.find(row.mentioned), std::string::npos) << row.arguments << " gave: " << error;
  }
}

TEST(X11Options, WhereItDraws) {
  struct Row {
    const char* arguments;
    const char* screensaverWindow;
    bool root;
    unsigned long windowId;
  };
  const Row rows[] = {
      {"", nullptr, false, 0},
      {"--root", nullptr, true, 0},
      {"-root", nullptr, true, 0},
      {"--window-id 0x2a", nullptr, false, 42},
      {"-window-id 42", nullptr, false, 42},
      {"--window-id=0X2A", nullptr, false, 42},
      // XScreenSaver runs its hacks with --root and names its own window in
      // the environment; the settings program's preview gives both.
      {"--root", "0x1e00007", true, 0x1e00007},
      {"", "31457287", false, 31457287},
      {"", "", false, 0},
      {"--window-id 7", "0x99", false, 7},
  };
  for (const Row& row : rows) {
    X11Options options;
    std::string error;
    ASSERT_TRUE(ParseOptions(Words(row.arguments), row.screensaverWindow, options, error)) << row.arguments;
    EXPECT_EQ(options.root, row.root) << row.arguments;
    EXPECT_EQ(options.windowId, row.windowId) << row.arguments << " with " << (row.screensaverWindow ? row.screensaverWindow : "-");
  }
  X11Options options;
  std::string error;
  EXPECT_FALSE(ParseOptions({}, "junk", options, error));
  EXPECT_NE(error.find("XSCREENSAVER_WINDOW"), std::string::npos) << error;
}

TEST(X11Options, HelpNamesEveryOption) {
  const std::string usage = UsageText();
  for (const char* option : {"--root", "--window-id", "--display", "--lines", "--fineness", "--drift", "--tail",
                             "--change", "--seed", "--frames", "--help", "XSCREENSAVER_WINDOW"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  X11Options options;
  std::string error;
  ASSERT_TRUE(ParseOptions(Words("--help"), nullptr, options, error));
  EXPECT_TRUE(options.help);
}

TEST(SettingsFilePath, FollowsTheXdgRule) {
  struct Row {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Row rows[] = {
      {"/x/conf", "/home/u", "/x/conf/yurapon/ゆらぽん.ini"},
      {nullptr, "/home/u", "/home/u/.config/yurapon/ゆらぽん.ini"},
      {"", "/home/u", "/home/u/.config/yurapon/ゆらぽん.ini"},
      {"relative/conf", "/home/u", "/home/u/.config/yurapon/ゆらぽん.ini"},
      {"/x/conf", "", "/x/conf/yurapon/ゆらぽん.ini"},
      {nullptr, "", ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(SettingsFilePath(row.xdg, row.home), row.expected) << (row.xdg ? row.xdg : "unset") << " " << row.home;
  }
}

TEST(NextDeadline, StaysOnTheGridAndDropsMissedFrames) {
  struct Row {
    const char* what;
    int64_t deadline, now, expected;
  };
  const int64_t p = 10;
  const Row rows[] = {
      {"on time", 100, 100, 110},
      {"early wake-up cannot happen, but keeps the grid", 100, 95, 110},
      {"late by less than a period", 100, 107, 110},
      {"late by exactly a period: that frame is gone", 100, 110, 120},
      {"late by several periods", 100, 135, 140},
      {"late by several periods exactly", 100, 140, 150},
  };
  for (const Row& row : rows) EXPECT_EQ(NextDeadline(row.deadline, row.now, p), row.expected) << row.what;
  // A thousand frames that each take 7 of 10 units still end exactly on
  // the thousandth deadline: nothing accumulates.
  int64_t deadline = 0;
  for (int i = 0; i < 1000; ++i) deadline = NextDeadline(deadline, deadline + 7, p);
  EXPECT_EQ(deadline, 10000);
}

Visual MakeVisual(int visualClass, unsigned long red, unsigned long green, unsigned long blue) {
  Visual visual{};
  visual.c_class = visualClass;
  visual.red_mask = red;
  visual.green_mask = green;
  visual.blue_mask = blue;
  return visual;
}

TEST(PixelFormat, TrueColorVisualsOfEveryCommonLayout) {
  struct Row {
    const char* what;
    Visual visual;
    int depth;
    ClampedColour colour;
    unsigned long expected;
  };
  const Row rows[] = {
      {"24-bit RGB, red high", MakeVisual(TrueColor, 0xff0000, 0xff00, 0xff), 24, {0x11, 0x22, 0x33}, 0x112233},
      {"24-bit BGR", MakeVisual(TrueColor, 0xff, 0xff00, 0xff0000), 24, {0x11, 0x22, 0x33}, 0x332211},
      {"32-bit with alpha is opaque", MakeVisual(TrueColor, 0xff0000, 0xff00, 0xff), 32, {0, 0, 0}, 0xff000000},
      {"16-bit 565 keeps the top bits", MakeVisual(TrueColor, 0xf800, 0x07e0, 0x001f), 16, {0xff, 0xff, 0xff}, 0xffff},
      {"16-bit 565 of a mid grey", MakeVisual(TrueColor, 0xf800, 0x07e0, 0x001f), 16, {0x80, 0x80, 0x80},
       (0x10ul << 11) | (0x20ul << 5) | 0x10ul},
      {"30-bit deep colour widens", MakeVisual(TrueColor, 0x3ff00000, 0xffc00, 0x3ff), 30, {0xff, 0, 0},
       0xffull << 22},
  };
  for (const Row& row : rows) {
    PixelFormat format;
    ASSERT_TRUE(MakePixelFormat(&row.visual, row.depth, format)) << row.what;
    EXPECT_EQ(PixelOf(format, row.colour), row.expected) << row.what;
  }
  PixelFormat format;
  const Visual indexed = MakeVisual(PseudoColor, 0, 0, 0);
  EXPECT_FALSE(MakePixelFormat(&indexed, 8, format));
}

// XScreenSaver's settings program builds its dialog from yurapon.xml; the
// sliders and choices there must be the same settings, ranges and labels
// as the settings table and the options.
std::string Attribute(const std::string& element, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const size_t at = element.find(key);
  if (at == std::string::npos) return "(none)";
  const size_t start = at + key.size();
  return element.substr(start, element.find('"', start) - start);
}

std::string Element(const std::string& xml, const std::string& tag, const std::string& id) {
  const size_t at = xml.find("<" + tag + " id=\"" + id + "\"");
  if (at == std::string::npos) return "";
  return xml.substr(at, xml.find('>', at) - at);
}

TEST(XScreenSaverDescription, AgreesWithTheSettingsTable) {
  std::ifstream file(YURAPON_SOURCE_DIR "/x11/yurapon.xml");
  ASSERT_TRUE(file);
  const std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(xml.find("<screensaver name=\"yurapon\" _label=\"ゆらぽん\">"), std::string::npos);
  EXPECT_NE(xml.find("<command arg=\"--root\"/>"), std::string::npos);

  struct Slider {
    const char* id;
    int32_t Settings::*field;
    const char* lowLabel;
    const char* highLabel;  // the dialog's texts: full-width closing parentheses
  };
  const Slider sliders[] = {
      {"lines", &Settings::lineCount, "(少)1", "999(多）"},
      {"fineness", &Settings::fineness, "(粗)100", "4999(密）"},
      {"change", &Settings::changeAmount, "(少)1", "64(多）"},
  };
  for (const Slider& slider : sliders) {
    const SettingDescription& row = DescriptionOf(slider.field);
    const std::string element = Element(xml, "number", slider.id);
    ASSERT_FALSE(element.empty()) << slider.id;
    EXPECT_EQ(Attribute(element, "arg"), std::string("--") + slider.id + " %");
    EXPECT_EQ(Attribute(element, "_label"), row.keyUtf8) << slider.id;
    EXPECT_EQ(Attribute(element, "low"), std::to_string(row.minimum)) << slider.id;
    EXPECT_EQ(Attribute(element, "high"), std::to_string(row.maximum)) << slider.id;
    EXPECT_EQ(Attribute(element, "default"), std::to_string(row.defaultValue)) << slider.id;
    EXPECT_EQ(Attribute(element, "_low-label"), slider.lowLabel) << slider.id;
    EXPECT_EQ(Attribute(element, "_high-label"), slider.highLabel) << slider.id;
  }

  // Each choice: the option that sends nothing is the stored default; the
  // other sends the other value.
  struct Choice {
    const char* id;
    int32_t Settings::*field;
    const char* offLabel;  // the dialog's radio button for 0
    const char* onLabel;   // and for 1
  };
  const Choice choices[] = {
      {"drift", &Settings::headColourDrift, "実行中: なし", "実行中: あり"},
      {"tail", &Settings::tailColourMode, "最後尾色: 黒", "最後尾色: ランダム"},
  };
  for (const Choice& choice : choices) {
    ASSERT_EQ(DescriptionOf(choice.field).defaultValue, 1) << choice.id;
    const std::string zero = Element(xml, "option", std::string(choice.id) + (choice.id[0] == 'd' ? "-off" : "-black"));
    const std::string one = Element(xml, "option", std::string(choice.id) + (choice.id[0] == 'd' ? "-on" : "-random"));
    EXPECT_EQ(Attribute(zero, "_label"), choice.offLabel);
    EXPECT_EQ(Attribute(zero, "arg-set"), std::string("--") + choice.id + " 0");
    EXPECT_EQ(Attribute(one, "_label"), choice.onLabel);
    EXPECT_EQ(Attribute(one, "arg-set"), "(none)");
  }

  // Every argument the description can send is one the program takes.
  for (const char* argument : {"--lines 5", "--fineness 5", "--change 5", "--drift 0", "--tail 0", "--root"}) {
    X11Options options;
    std::string error;
    EXPECT_TRUE(ParseOptions(Words(argument), nullptr, options, error)) << argument << ": " << error;
  }
}

}  // namespace
