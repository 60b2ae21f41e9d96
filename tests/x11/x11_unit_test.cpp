// The X11 front end's parts that need no display: its command line, where
// it finds the settings file, its frame deadlines and its pixel values.
// GoogleTest first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "animation/random.h"
#include "animation/ribbon.h"
#include "framework_shared/frame_clock.h"
#include "framework_shared/frame_rate_meter.h"
#include "framework_shared/mono_colour.h"
#include "hack/run_seed.h"
#include "linux_program/config_path.h"
#include "linux_program/program_options.h"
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
    // Beyond 32 bits, and beyond 64, still the nearest end.
    {"--lines 2147483648", {999, 900, 1, 1, 8}},
    {"--lines -2147483649", {1, 900, 1, 1, 8}},
    {"--fineness 99999999999999999999999", {150, 4999, 1, 1, 8}},
    {"--change=-99999999999999999999999", {150, 900, 1, 1, 1}},
    {"--lines 000000000000000000000000040", {40, 900, 1, 1, 8}},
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

TEST(ProgramOptions, SettingOptionsOverrideAndAreClampedAsOnWindows) {
  for (const GoodCase& row : kGoodCases) {
    ProgramOptions options;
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

TEST(ProgramOptions, OverridesOnlyWhatIsGiven) {
  ProgramOptions options;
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
    {"--lines -", "--lines"},
    {"--lines 99999999999999999999x", "99999999999999999999x"},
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
    {"--fps=1", "--fps"},
    {"--delay", "--delay"},
    {"--delay -1", "--delay"},
    {"--delay 1.5", "1.5"},
    {"--delay 2147483648", "2147483648"},
    // Options with an upper limit say it.
    {"--delay 2147483648", "from 0 to 2147483647"},
    {"--delay 99999999999999999999", "from 0 to 2147483647"},
    {"--frames 2147483648", "from 1 to 2147483647"},
    {"--seed 99999999999999999999", "from 0 to 4294967295"},
    {"--visual", "--visual"},
    {"--visual sparkly", "sparkly"},
    {"--bogus", "--bogus"},
    {"--fpsx", "--fpsx"},
    {"-", "-"},
    {"lines", "lines"},
};

TEST(ProgramOptions, MistakesAreRefusedWithAMessageNamingThem) {
  for (const BadCase& row : kBadCases) {
    ProgramOptions options;
    std::string error;
    EXPECT_FALSE(ParseOptions(Words(row.arguments), nullptr, options, error)) << row.arguments;
    EXPECT_NE(error.find(row.mentioned), std::string::npos) << row.arguments << " gave: " << error;
  }
}

TEST(ProgramOptions, MonitorsAreChosenByName) {
  struct Row {
    const char* arguments;
    int32_t monitorMode;
  };
  const Row rows[] = {{"--monitors span", 0}, {"--monitors each", 1}, {"--monitors=primary", 2},
                      {"-monitors each --monitors span", 0}};
  for (const Row& row : rows) {
    ProgramOptions options;
    std::string error;
    ASSERT_TRUE(ParseOptions(Words(row.arguments), nullptr, options, error)) << row.arguments << ": " << error;
    EXPECT_EQ(WithOverrides(Settings{}, options).monitorMode, row.monitorMode) << row.arguments;
  }
  // The file's value stands when the option is not given.
  Settings stored;
  stored.monitorMode = 2;
  ProgramOptions options;
  std::string error;
  ASSERT_TRUE(ParseOptions(Words("--root"), nullptr, options, error));
  EXPECT_EQ(WithOverrides(stored, options).monitorMode, 2);
  for (const char* wrong : {"--monitors 1", "--monitors Each", "--monitors", "--monitors all"}) {
    EXPECT_FALSE(ParseOptions(Words(wrong), nullptr, options, error)) << wrong;
    EXPECT_NE(error.find("--monitors"), std::string::npos) << wrong << ": " << error;
  }
  EXPECT_NE(UsageText().find("--monitors M"), std::string::npos);
}

TEST(ProgramOptions, WhereItDraws) {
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
    ProgramOptions options;
    std::string error;
    ASSERT_TRUE(ParseOptions(Words(row.arguments), row.screensaverWindow, options, error)) << row.arguments;
    EXPECT_EQ(options.root, row.root) << row.arguments;
    EXPECT_EQ(options.windowId, row.windowId) << row.arguments << " with " << (row.screensaverWindow ? row.screensaverWindow : "-");
  }
  ProgramOptions options;
  std::string error;
  EXPECT_FALSE(ParseOptions({}, "junk", options, error));
  EXPECT_NE(error.find("XSCREENSAVER_WINDOW"), std::string::npos) << error;
}

TEST(ProgramOptions, TheStandardOptionsOfEveryHack) {
  struct Row {
    const char* arguments;
    bool showFps;
    int32_t delay;
    bool mono;
    bool root;
    bool version;
  };
  const Row rows[] = {
      {"", false, 10000, false, false, false},
      {"--fps", true, 10000, false, false, false},
      {"-fps", true, 10000, false, false, false},
      {"--fps --no-fps", false, 10000, false, false, false},
      {"--no-fps --fps", true, 10000, false, false, false},
      {"--delay 20000", false, 20000, false, false, false},
      {"-delay=0", false, 0, false, false, false},
      {"--delay 2147483647", false, 2147483647, false, false, false},
      {"--mono", false, 10000, true, false, false},
      {"--root --window", false, 10000, false, false, false},
      {"--window --root", false, 10000, false, true, false},
      {"--visual default --install --noinstall --pair", false, 10000, false, false, false},
      {"--visual TrueColor", false, 10000, false, false, false},
      {"--visual 0x21", false, 10000, false, false, false},
      {"--version", false, 10000, false, false, true},
  };
  for (const Row& row : rows) {
    ProgramOptions options;
    std::string error;
    ASSERT_TRUE(ParseOptions(Words(row.arguments), nullptr, options, error)) << row.arguments << ": " << error;
    EXPECT_EQ(options.showFps, row.showFps) << row.arguments;
    EXPECT_EQ(options.delayMicroseconds, row.delay) << row.arguments;
    EXPECT_EQ(options.mono, row.mono) << row.arguments;
    EXPECT_EQ(options.root, row.root) << row.arguments;
    EXPECT_EQ(options.version, row.version) << row.arguments;
  }
}

TEST(ProgramOptions, UnderXScreenSaverOnlyWhenItNamesItsWindow) {
  struct Row {
    const char* arguments;
    const char* screensaverWindow;
    bool under;
  };
  const Row rows[] = {
      {"--root", nullptr, false}, {"--root", "", false}, {"--root", "0x400001", true},
      {"--window-id 7", "0x99", true}, {"--window-id 7", nullptr, false},
  };
  for (const Row& row : rows) {
    ProgramOptions options;
    std::string error;
    ASSERT_TRUE(ParseOptions(Words(row.arguments), row.screensaverWindow, options, error)) << row.arguments;
    EXPECT_EQ(options.underXScreenSaver, row.under) << row.arguments << " with "
                                                     << (row.screensaverWindow ? row.screensaverWindow : "-");
  }
}

TEST(ProgramOptions, TheSettingsFileCountsUnderXScreenSaverOnlyWhenAsked) {
  struct Row {
    const char* arguments;
    const char* screensaverWindow;
    bool counts;
  };
  const Row rows[] = {
      {"--root", nullptr, true},
      {"--root", "0x400001", false},
      {"--root --use-settings-file", "0x400001", true},
      {"-use-settings-file --window-id 7", "0x99", true},
      {"--use-settings-file", nullptr, true},
  };
  for (const Row& row : rows) {
    ProgramOptions options;
    std::string error;
    ASSERT_TRUE(ParseOptions(Words(row.arguments), row.screensaverWindow, options, error)) << row.arguments;
    EXPECT_EQ(SettingsFileCounts(options), row.counts) << row.arguments << " with "
                                                        << (row.screensaverWindow ? row.screensaverWindow : "-");
  }
  ProgramOptions options;
  std::string error;
  EXPECT_FALSE(ParseOptions(Words("--use-settings-file=1"), nullptr, options, error));
}

TEST(ProgramOptions, HelpNamesEveryOption) {
  const std::string usage = UsageText();
  for (const char* option : {"--root", "--window-id", "--display", "--lines", "--fineness", "--drift", "--tail",
                             "--change", "--seed", "--frames", "--help", "XSCREENSAVER_WINDOW", "--fps",
                             "--no-fps", "--delay", "--visual", "--install", "--noinstall", "--mono", "--window",
                             "--pair", "--version", "--use-settings-file"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  ProgramOptions options;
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
  // --delay 0: every frame is due as soon as the last one is drawn.
  EXPECT_EQ(NextDeadline(100, 135, 0), 135);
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
    HackColour colour;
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
      // A broken server may give a component no bits at all.
      {"no red bits", MakeVisual(TrueColor, 0, 0xff00, 0xff), 16, {0xff, 0x22, 0x33}, 0x2233},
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

TEST(PixelFormat, MonoKeepsBlackAndMakesEveryOtherColourWhite) {
  struct Row {
    HackColour colour;
    HackColour expected;
  };
  const Row rows[] = {
      {{0, 0, 0}, {0, 0, 0}},         {{1, 0, 0}, {255, 255, 255}},     {{0, 0, 1}, {255, 255, 255}},
      {{0, 200, 0}, {255, 255, 255}}, {{255, 255, 255}, {255, 255, 255}},
  };
  for (const Row& row : rows) {
    const HackColour mono = MonoColour(row.colour);
    EXPECT_EQ(mono.red, row.expected.red) << int(row.colour.red) << "," << int(row.colour.green) << ","
                                          << int(row.colour.blue);
    EXPECT_EQ(mono.green, row.expected.green);
    EXPECT_EQ(mono.blue, row.expected.blue);
  }
}

TEST(FrameRateMeter, ShowsEachWholeSecondsFramesAndLoad) {
  constexpr int64_t ms = 1000000;
  EXPECT_EQ(FrameRateText(100, 1000 * ms, 250 * ms), "FPS: 100.0\nLoad: 25.0%");
  EXPECT_EQ(FrameRateText(99, 1010 * ms, 0), "FPS: 98.0\nLoad: 0.0%");
  EXPECT_EQ(FrameRateText(0, 0, 0), "FPS: 0.0\nLoad: 0.0%");
  EXPECT_EQ(FrameRateText(30, 2000 * ms, 2000 * ms), "FPS: 15.0\nLoad: 100.0%");

  // Frames every 10 ms from 5 s on, each taking 1 ms of processor time.
  FrameRateMeter meter;
  StartFrameRateMeter(meter, 5000 * ms, 70 * ms);
  std::vector<int> updates;  // the frames at which a new count began
  for (int frame = 1; frame <= 250; ++frame) {
    CountFrame(meter, (5000 + 10 * frame) * ms, (70 + frame) * ms);
    if (meter.frames == 0) {
      updates.push_back(frame);
      EXPECT_EQ(meter.text, "FPS: 100.0\nLoad: 10.0%") << "at frame " << frame;
    }
    if (frame < 100) {
      EXPECT_EQ(meter.text, "") << "a figure before the first second, at frame " << frame;
    }
  }
  EXPECT_EQ(updates, (std::vector<int>{100, 200}));
}

TEST(RunSeed, CopiesStartedInOneSecondDiffer) {
  // XScreenSaver starts one copy per monitor together; the process ids lie
  // close together.
  const int64_t second = 1766200000;
  std::vector<uint32_t> seeds;
  for (int64_t pid = 4000; pid < 4064; ++pid) seeds.push_back(RunSeed(second, pid));
  for (int64_t pid = 4000; pid < 4064; ++pid) seeds.push_back(RunSeed(second + 1, pid));
  std::sort(seeds.begin(), seeds.end());
  EXPECT_EQ(std::adjacent_find(seeds.begin(), seeds.end()), seeds.end()) << "two starts got the same seed";
  // Neighbouring ids give first draws far apart, not a few units.
  RandomSeed(RunSeed(second, 4000));
  const int32_t a = RandomNext();
  RandomSeed(RunSeed(second, 4001));
  const int32_t b = RandomNext();
  EXPECT_GT(std::abs(a - b), 64) << a << " and " << b;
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
  std::ifstream file(YURAPON_SOURCE_DIR "/linux_program/yurapon.xml");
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

  // The frame-rate controls are the ones every hack's page has.
  const std::string delay = Element(xml, "number", "delay");
  EXPECT_EQ(Attribute(delay, "arg"), "--delay %");
  EXPECT_EQ(Attribute(delay, "default"), std::to_string(kDefaultDelayMicroseconds));
  EXPECT_EQ(Attribute(delay, "convert"), "invert");
  EXPECT_EQ(Attribute(Element(xml, "boolean", "showfps"), "arg-set"), "--fps");
}

// Every setting of the table that XScreenSaver's page can offer has its
// element there, with the table's option, range and default; one that says
// how the picture is shared among monitors has none, as XScreenSaver runs
// one program per monitor itself.
TEST(XScreenSaverDescription, EverySettingHasItsElementWhereItBelongs) {
  std::ifstream file(YURAPON_SOURCE_DIR "/linux_program/yurapon.xml");
  ASSERT_TRUE(file);
  const std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (const SettingDescription& row : kSettingTable) {
    const std::string id = row.optionName;
    const std::string option = "--" + id;
    if (row.acrossMonitors) {
      EXPECT_EQ(xml.find("id=\"" + id + "\""), std::string::npos) << id << " is not offered";
      EXPECT_EQ(xml.find(option + " "), std::string::npos) << id << " is not offered";
      continue;
    }
    if (IsNumber(row)) {
      const std::string element = Element(xml, "number", id);
      ASSERT_FALSE(element.empty()) << id << ": no slider";
      EXPECT_EQ(Attribute(element, "arg"), option + " %");
      EXPECT_EQ(Attribute(element, "low"), std::to_string(row.minimum)) << id;
      EXPECT_EQ(Attribute(element, "high"), std::to_string(row.maximum)) << id;
      EXPECT_EQ(Attribute(element, "default"), std::to_string(row.defaultValue)) << id;
      continue;
    }
    // A choice: one option per value, in value order; the default's sends
    // nothing, each other's its value.
    const size_t at = xml.find("<select id=\"" + id + "\"");
    ASSERT_NE(at, std::string::npos) << id << ": no choice";
    const std::string select = xml.substr(at, xml.find("</select>", at) - at);
    size_t from = 0;
    for (int32_t value = row.minimum; value <= row.maximum; ++value) {
      from = select.find("<option", from);
      ASSERT_NE(from, std::string::npos) << id << ": no option for " << value;
      const std::string element = select.substr(from, select.find('>', from) - from);
      EXPECT_EQ(Attribute(element, "arg-set"), value == row.defaultValue ? "(none)" : option + " " + std::to_string(value))
          << id << " " << value;
      from += element.size();
    }
    EXPECT_EQ(select.find("<option", from), std::string::npos) << id << ": an option beyond the values";
  }
}

// Every argument the page can send, read from the description itself: each
// command, each choice's and each check box's, and each slider's at its
// low end, its high end and its default.
std::vector<std::string> ArgumentsOfTheDescription(const std::string& xml) {
  std::vector<std::string> found;
  for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
    const std::string element = xml.substr(at, xml.find('>', at) - at);
    for (const char* name : {"arg", "arg-set", "arg-unset"}) {
      const std::string value = Attribute(element, name);
      if (value == "(none)") continue;
      const size_t percent = value.find('%');
      if (percent == std::string::npos) {
        found.push_back(value);
        continue;
      }
      for (const char* end : {"low", "high", "default"}) {
        std::string filled = value;
        found.push_back(filled.replace(percent, 1, Attribute(element, end)));
      }
    }
  }
  return found;
}

TEST(XScreenSaverDescription, EveryArgumentItCanSendIsTaken) {
  std::ifstream file(YURAPON_SOURCE_DIR "/linux_program/yurapon.xml");
  ASSERT_TRUE(file);
  const std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::vector<std::string> arguments = ArgumentsOfTheDescription(xml);
  EXPECT_GE(arguments.size(), 14u) << "the description's arguments were not found";
  std::vector<std::string> all;
  for (const std::string& argument : arguments) {
    ProgramOptions options;
    std::string error;
    EXPECT_TRUE(ParseOptions(Words(argument), "0x400001", options, error)) << argument << ": " << error;
    for (const std::string& word : Words(argument)) all.push_back(word);
  }
  // And all of them at once, as one command line.
  ProgramOptions options;
  std::string error;
  EXPECT_TRUE(ParseOptions(all, "0x400001", options, error)) << error;
}

TEST(XScreenSaverDescription, WhatThePageShowsAtItsDefaultsIsWhatRuns) {
  // The page sends nothing for a slider or choice at its default, so under
  // XScreenSaver the settings table's defaults stand in for them: the
  // description's defaults must be those.
  std::ifstream file(YURAPON_SOURCE_DIR "/linux_program/yurapon.xml");
  ASSERT_TRUE(file);
  const std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ProgramOptions options;
  std::string error;
  ASSERT_TRUE(ParseOptions(Words("--root"), "0x400001", options, error)) << error;
  EXPECT_TRUE(options.underXScreenSaver);
  const Settings used = WithOverrides(Settings{}, options);
  for (const SettingOption& option : kSettingOptions) {
    // Not on the page: XScreenSaver runs one program per monitor itself.
    if (DescriptionOf(option.field).acrossMonitors) continue;
    const std::string slider = Element(xml, "number", option.name);
    if (!slider.empty()) {
      EXPECT_EQ(Attribute(slider, "default"), std::to_string(used.*option.field)) << option.name;
      EXPECT_EQ(DescriptionOf(option.field).defaultValue, used.*option.field) << option.name;
    } else {
      // A choice: its option without arg-set is the one shown by default,
      // and it sends nothing, so the default must be the value the other
      // option does not send.
      ASSERT_NE(xml.find("<select id=\"" + std::string(option.name) + "\">"), std::string::npos) << option.name;
      const std::string sent = "--" + std::string(option.name) + " " + std::to_string(used.*option.field);
      EXPECT_EQ(xml.find("arg-set=\"" + sent + "\""), std::string::npos)
          << option.name << ": the page would send the default as a choice of its own";
    }
  }
  EXPECT_EQ(options.delayMicroseconds, std::stoi(Attribute(Element(xml, "number", "delay"), "default")));
  EXPECT_FALSE(options.showFps);
}

}  // namespace
