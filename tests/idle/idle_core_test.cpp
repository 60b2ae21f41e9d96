// The idle watcher's settings, and what it writes for the session.
#include <gtest/gtest.h>

#include <string>

#include "linux_program/idle/idle_settings.h"
#include "linux_program/idle/session_start.h"

namespace {

// [ゆらぽん] in code page 932, and the two keys.
const std::string kSection = "[\x82\xe4\x82\xe7\x82\xdb\x82\xf1]\r\n";
const std::string kWait = "\x91\xd2\x82\xbf\x95\x62\x90\x94";
const std::string kLock = "\x83\x8d\x83\x62\x83\x4e\x95\x62\x90\x94";

TEST(IdleSettings, WindowsOwnDefaultWaitAndNoLockWithoutTheKeys) {
  for (const std::string& file : {std::string(), kSection, kSection + "\x90\xfc\x82\xcc\x90\x94=20\r\n"}) {
    const IdleSettings read = ReadIdleSettings(file);
    EXPECT_EQ(read.waitSeconds, 15 * 60) << file;
    EXPECT_EQ(read.lockSeconds, 0) << file;
  }
}

TEST(IdleSettings, ReadInEveryEncodingTheFileIsKeptIn) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::string utf8 = "[ゆらぽん]\n線の数=20\n待ち秒数=300\nロック秒数=60\n";
  std::string utf16 = "\xff\xfe";
  for (const char32_t c : std::u32string(U"[ゆらぽん]\r\n待ち秒数=300\r\nロック秒数=60\r\n")) {
    utf16 += static_cast<char>(c & 0xff);
    utf16 += static_cast<char>(c >> 8);
  }
  const Case cases[] = {
      {"Shift-JIS", kSection + kWait + "=300\r\n" + kLock + "=60\r\n"},
      {"UTF-8", utf8},
      {"UTF-8 with a mark", "\xef\xbb\xbf" + utf8},
      {"UTF-16", utf16},
      {"keys after other sections", "[other]\r\n" + kWait + "=7\r\n" + kSection + kLock + "=60\r\n" + kWait + "=300\r\n"},
  };
  for (const Case& c : cases) {
    const IdleSettings read = ReadIdleSettings(c.bytes);
    EXPECT_EQ(read.waitSeconds, 300) << c.what;
    EXPECT_EQ(read.lockSeconds, 60) << c.what;
  }
}

TEST(IdleSettings, HandEditedValuesAreBroughtIntoRange) {
  struct Case {
    const char* wait;
    const char* lock;
    int32_t waitSeconds, lockSeconds;
  };
  const Case cases[] = {
      {"0", "-5", 1, 0},
      {"-1", "0", 1, 0},
      {"99999999", "99999999", 9999 * 60, 9999 * 60},
      {"abc", "12abc", 1, 12},  // read as the Windows reader reads them: "abc" is 0
  };
  for (const Case& c : cases) {
    const IdleSettings read = ReadIdleSettings(kSection + kWait + "=" + c.wait + "\r\n" + kLock + "=" + c.lock + "\r\n");
    EXPECT_EQ(read.waitSeconds, c.waitSeconds) << c.wait;
    EXPECT_EQ(read.lockSeconds, c.lockSeconds) << c.lock;
  }
}

TEST(AutostartEntry, ArgumentsAreQuotedAsDesktopEntriesNeedThem) {
  struct Case {
    const char* argument;
    const char* quoted;
  };
  const Case cases[] = {
      {"/usr/bin/yurapon-idle", "/usr/bin/yurapon-idle"},
      {"watch", "watch"},
      {"swaylock -f", "\"swaylock -f\""},
      {"a\"b", "\"a\\\\\"b\""},
      {"$HOME", "\"\\\\$HOME\""},
      {"50%", "\"50%%\""},
      {"", "\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteExecArgument(c.argument), c.quoted) << c.argument;
}

TEST(AutostartEntry, StartsTheWatcherAndShowsInNoMenu) {
  const std::string text = AutostartEntryText("/usr/bin/yurapon-idle watch", "/usr/bin/yurapon-idle");
  EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
  EXPECT_NE(text.find("\nExec=/usr/bin/yurapon-idle watch\n"), std::string::npos);
  EXPECT_NE(text.find("\nNoDisplay=true\n"), std::string::npos);
}

// Desktops skip an entry whose TryExec names no program, so an entry left
// in a home after the package is removed starts nothing.
TEST(AutostartEntry, TryExecNamesTheProgramAsItIs) {
  struct Case {
    const char* program;
    const char* line;
  };
  const Case cases[] = {
      {"/usr/bin/yurapon-idle", "\nTryExec=/usr/bin/yurapon-idle\n"},
      // A string value keeps spaces and quotes; only backslashes and
      // control characters are escaped, and a leading space.
      {"/opt/my apps/yurapon-idle", "\nTryExec=/opt/my apps/yurapon-idle\n"},
      {"/opt/a\\b/\"x\"", "\nTryExec=/opt/a\\\\b/\"x\"\n"},
      {"/opt/line\nExec=evil", "\nTryExec=/opt/line\\nExec=evil\n"},
      {" leading", "\nTryExec=\\sleading\n"},
  };
  for (const Case& c : cases) {
    const std::string text = AutostartEntryText("x watch", c.program);
    EXPECT_NE(text.find(c.line), std::string::npos) << c.program << "\n" << text;
    EXPECT_EQ(text.find("\nExec=evil"), std::string::npos) << text;
  }
}

TEST(AutostartEntry, SwayAndHyprlandGetTheLineForTheirOwnConfiguration) {
  EXPECT_EQ(ConfigurationLine("sway", "/usr/bin/yurapon-idle watch"), "exec /usr/bin/yurapon-idle watch");
  EXPECT_EQ(ConfigurationLine("Hyprland", "/usr/bin/yurapon-idle watch"), "exec-once = /usr/bin/yurapon-idle watch");
}

}  // namespace
