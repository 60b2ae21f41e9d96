// The command line: the settings' own options, the standard options of
// every hack, where it draws, and the mistakes it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linux_program/program_options.h"
#include "tests/linux_program/command_words.h"

namespace {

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
    // The saver draws in a window of its own, over everything.
    {"--saver --root", "--root"},
    {"--window-id 7 --saver", "--window-id"},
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

}  // namespace
