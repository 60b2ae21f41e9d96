// The settings window's rules without a window: what boxes, sliders and
// buttons do to the values, what OK stores in the file and what it says
// when it cannot, and the preview's picture.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "animation/colours.h"
#include "animation/ribbon.h"
#include "framework_shared/line_drawing.h"
#include "settings/ini_file.h"
#include "linux_program/idle/idle_settings.h"
#include "settings/settings_file_posix.h"
#include "settings_window/preview_picture.h"
#include "settings_window/settings_form.h"
#include "settings_window/settings_opening.h"

namespace {

struct Folder {
  std::string path;
  Folder() {
    char name[] = "/tmp/yurapon-settings-window-XXXXXX";
    path = mkdtemp(name);
  }
  ~Folder() { std::system(("chmod -R u+w '" + path + "' 2>/dev/null; rm -rf '" + path + "'").c_str()); }
};

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string Listing(const std::string& folder) {
  std::string names;
  FILE* pipe = popen(("ls -A '" + folder + "'").c_str(), "r");
  char line[512];
  while (pipe != nullptr && fgets(line, sizeof line, pipe) != nullptr) names += line;
  if (pipe != nullptr) pclose(pipe);
  return names;
}

// A number box is read as the Windows dialog reads it: the digits up to
// the first that is not one, 0 without any; and 0 like any value below the
// range gives the minimum, as 2147483648 and above do (compared as signed).
TEST(SettingsWindowModel, TypedNumbersAreReadAndClampedAsTheWindowsDialogDoes) {
  struct Case {
    const char* text;
    int32_t lineCount;  // after leaving the box: 1 to 999
    int32_t fineness;   // 100 to 4999
  } const cases[] = {
      {"1200", 999, 1200},       {"0", 1, 100},          {"abc", 1, 100},         {"", 1, 100},
      {"-5", 1, 100},            {" 42 ", 42, 100},      {"42abc", 42, 100},      {"1500x", 999, 1500},       {"2147483647", 999, 4999},
      {"2147483648", 1, 100},    {"4294967295", 1, 100}, {"4294967296", 1, 100},  {"99999999999999999999", 1, 100},
      {"999", 999, 999},         {"100", 100, 100},      {"5000", 999, 4999},
  };
  for (const Case& c : cases) {
    SettingsForm form(Settings{}, false);
    EXPECT_EQ(form.LeaveBox(&Settings::lineCount, c.text), c.lineCount) << '"' << c.text << '"';
    EXPECT_EQ(form.LeaveBox(&Settings::fineness, c.text), c.fineness) << '"' << c.text << '"';
    EXPECT_EQ(form.Pending().lineCount, c.lineCount);
    EXPECT_EQ(form.Pending().fineness, c.fineness);
  }
}

TEST(SettingsWindowModel, StoredValuesOutsideTheRangesStayUntilTheirControlIsUsed) {
  Settings stored;
  stored.fineness = 5000;
  stored.tailColourMode = 2;
  stored.lineCount = -7;
  SettingsForm form(stored, false);
  EXPECT_EQ(BoxText(form.Pending().fineness), "5000");
  EXPECT_EQ(form.ToStore(Settings{}).fineness, 5000);
  EXPECT_EQ(form.ToStore(Settings{}).tailColourMode, 2);
  EXPECT_EQ(form.ToStore(Settings{}).lineCount, -7);
  // The box shows the unsigned reading, as the Windows dialog writes it.
  EXPECT_EQ(BoxText(-7), "4294967289");

  EXPECT_EQ(form.Slide(&Settings::fineness, 5000), 4999);
  EXPECT_EQ(form.Slide(&Settings::lineCount, -7), 1);
  form.Choose(&Settings::tailColourMode, 0);
  const Settings out = form.ToStore(Settings{});
  EXPECT_EQ(out.fineness, 4999);
  EXPECT_EQ(out.lineCount, 1);
  EXPECT_EQ(out.tailColourMode, 0);
}

// A file that could not be read at opening showed the defaults: OK then
// takes the file's values as they are now and changes only those the
// user changed.
TEST(SettingsWindowModel, AfterAnUnreadableFileOnlyWhatTheUserChangedReplacesTheFilesValues) {
  SettingsForm form(Settings{}, true);
  form.LeaveBox(&Settings::changeAmount, "20");
  Settings fileNow;
  fileNow.lineCount = 5;
  fileNow.fineness = 3000;
  fileNow.changeAmount = 2;
  fileNow.monitorMode = 1;
  const Settings out = form.ToStore(fileNow);
  EXPECT_EQ(out.lineCount, 5);
  EXPECT_EQ(out.fineness, 3000);
  EXPECT_EQ(out.changeAmount, 20);
  EXPECT_EQ(out.monitorMode, 1);

  SettingsForm readable(Settings{}, false);
  readable.LeaveBox(&Settings::changeAmount, "20");
  EXPECT_EQ(readable.ToStore(fileNow).lineCount, 150) << "a file read at opening is replaced by what the window shows";
}

// Key "線の数" and the section in UTF-8, with other lines around them.
const std::string kUtf8File =
    "; written by hand\n[他の節]\nkey=1\n\n[ゆらぽん]\n線の数=300\n独自=そのまま\n細かさ=900\n";

// UTF-8 text (of the Basic Multilingual Plane) in UTF-16 with its mark.
std::string Utf16WithMark(const std::string& utf8, bool bigEndian) {
  std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    uint32_t unit = c;
    size_t length = 1;
    if (c >= 0xe0) {
      unit = (c & 0x0fu) << 12 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3fu) << 6 |
             (static_cast<unsigned char>(utf8[i + 2]) & 0x3fu);
      length = 3;
    } else if (c >= 0xc0) {
      unit = (c & 0x1fu) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3fu);
      length = 2;
    }
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xff);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
    i += length;
  }
  return bytes;
}

TEST(SettingsWindowModel, OkStoresEveryValueInTheFilesOwnEncodingAndKeepsEveryOtherLine) {
  struct Case {
    const char* what;
    std::string bytes;
    TextEncoding encoding;
  } const cases[] = {
      {"UTF-8 without a mark", kUtf8File, TextEncoding::Utf8},
      {"UTF-8 with a mark", "\xef\xbb\xbf" + kUtf8File, TextEncoding::Utf8WithMark},
      {"code page 932", std::string("[") + kSectionCp932 + "]\r\n" + kSettingTable[0].keyCp932 + "=300\r\nx=y\r\n",
       TextEncoding::ShiftJis},
      {"UTF-16 little endian", Utf16WithMark(kUtf8File, false), TextEncoding::Utf16Le},
      {"UTF-16 big endian", Utf16WithMark(kUtf8File, true), TextEncoding::Utf16Be},
      {"no file", "", TextEncoding::ShiftJis},
  };
  for (const Case& c : cases) {
    Folder folder;
    const std::string path = folder.path + "/yurapon/ゆらぽん.ini";
    if (!c.bytes.empty()) {
      ASSERT_EQ(mkdir((folder.path + "/yurapon").c_str(), 0700), 0);
      WriteFile(path, c.bytes);
    }
    const OpenedSettings opened = OpenSettings(path);
    ASSERT_FALSE(opened.unreadable) << c.what;
    SettingsForm form(opened.values, false);
    form.LeaveBox(&Settings::lineCount, "77");
    form.Choose(&Settings::monitorMode, 2);
    const SaveOutcome outcome = SaveSettings(form, path);
    ASSERT_TRUE(outcome.saved) << c.what << ": " << outcome.message;

    const std::string after = ReadFile(path);
    EXPECT_EQ(DetectTextEncoding(after), c.encoding) << c.what;
    const Settings read = ReadSettingsFile(path);
    EXPECT_EQ(read.lineCount, 77) << c.what;
    EXPECT_EQ(read.monitorMode, 2) << c.what;
    EXPECT_EQ(read.fineness, opened.values.fineness) << c.what;
    EXPECT_EQ(read.changeAmount, 8) << c.what << ": every key is written";
    if (c.encoding == TextEncoding::Utf16Le || c.encoding == TextEncoding::Utf16Be) {
      EXPECT_EQ(after.find(Utf16WithMark("; written by hand\n[他の節]\nkey=1\n\n[ゆらぽん]\n", c.encoding ==
                                                                                    TextEncoding::Utf16Be)),
                0u);
      EXPECT_EQ(read.fineness, 900) << c.what;
      EXPECT_EQ(opened.values.lineCount, 300) << c.what << ": the file was read in its encoding";
    }
    if (c.encoding == TextEncoding::Utf8) {
      EXPECT_EQ(after.find("; written by hand\n[他の節]\nkey=1\n\n[ゆらぽん]\n"), 0u) << after;
      EXPECT_NE(after.find("独自=そのまま"), std::string::npos) << after;
      EXPECT_NE(after.find("線の数=77"), std::string::npos) << after;
      EXPECT_NE(after.find("変化量=8"), std::string::npos) << after;
    }
    EXPECT_EQ(Listing(folder.path + "/yurapon"), "ゆらぽん.ini\n") << c.what << ": nothing is left beside the file";
  }
}

// The idle watcher's boxes take what a number box takes; the wait goes
// from a second to Windows' longest wait, 9999 minutes (599940 s).
TEST(SettingsWindowModel, TheWaitAndLockBoxesAreReadAndClampedToTheWatchersRange) {
  struct Case {
    const char* text;
    int32_t seconds;
  } const cases[] = {
      {"600", 600},       {"1", 1},           {"0", 1},          {"abc", 1},       {"", 1},
      {"599940", 599940}, {"599941", 599940}, {"99999999", 599940}, {"-5", 1},    {"2147483648", 1},
      {" 42s", 42},
  };
  for (const Case& c : cases) {
    SettingsForm form(Settings{}, false);
    EXPECT_EQ(form.LeaveWaitBox(c.text), c.seconds) << c.text;
    EXPECT_EQ(form.PendingIdle().waitSeconds, c.seconds) << c.text;
    form.SetLock(true);
    EXPECT_EQ(form.LeaveLockBox(c.text), c.seconds) << c.text;
    EXPECT_EQ(form.PendingIdle().lockSeconds, c.seconds) << c.text;
  }
}

// 0 seconds of lock is no lock: the check box is off and the box offers a
// minute; the box keeps its number while the lock is off and counts only
// when it is on.
TEST(SettingsWindowModel, TheLockIsOffAtZeroAndItsSecondsCountOnlyWhileItIsOn) {
  SettingsForm off(Settings{}, false, IdleSettings{900, 0});
  EXPECT_FALSE(off.LockOn());
  EXPECT_EQ(off.LockBoxSeconds(), 60);
  off.LeaveLockBox("30");
  EXPECT_EQ(off.PendingIdle().lockSeconds, 0) << "typing in the box does not turn the lock on";
  off.SetLock(true);
  EXPECT_EQ(off.PendingIdle().lockSeconds, 30);
  off.SetLock(false);
  EXPECT_EQ(off.PendingIdle().lockSeconds, 0);
  EXPECT_EQ(off.LockBoxSeconds(), 30);

  SettingsForm on(Settings{}, false, IdleSettings{900, 45});
  EXPECT_TRUE(on.LockOn());
  EXPECT_EQ(on.LockBoxSeconds(), 45);
  on.SetLock(false);
  on.SetLock(true);
  EXPECT_EQ(on.PendingIdle().lockSeconds, 45);
}

// The idle settings as the watcher reads them, in every encoding the
// window reads: the keys 待ち秒数 and ロック秒数 of the same section, with
// `lines` after the table's keys and `tail` after the section's own line;
// in code page 932 with CR LF and ASCII text around our names.
std::string IdleFile(TextEncoding encoding, const std::string& lines, const std::string& tail = "") {
  std::string text = "; 手で\n[ゆらぽん]\n線の数=300\n細かさ=900\n先頭色=1\n最後尾色=1\n変化量=8\n複数画面=0\n" + lines +
                     "独自=そのまま\n" + tail + "[他の節]\n待ち秒数=7\n";
  switch (encoding) {
    case TextEncoding::Utf8: return text;
    case TextEncoding::Utf8WithMark: return "\xef\xbb\xbf" + text;
    case TextEncoding::Utf16Le: return Utf16WithMark(text, false);
    case TextEncoding::Utf16Be: return Utf16WithMark(text, true);
    default: break;
  }
  std::vector<std::pair<std::string, std::string>> names = {
      {kProgramNameUtf8, kSectionCp932}, {kWaitKeyUtf8, kWaitKeyCp932}, {kLockKeyUtf8, kLockKeyCp932},
      {"手で", "x"}, {"独自=そのまま", "x=y"}, {"他の節", "other"}, {"\n", "\r\n"}};
  for (const SettingDescription& row : kSettingTable) names.emplace_back(row.keyUtf8, row.keyCp932);
  for (const auto& name : names) {
    for (size_t at = 0; (at = text.find(name.first, at)) != std::string::npos; at += name.second.size()) {
      text.replace(at, name.first.size(), name.second);
    }
  }
  return text;
}

const TextEncoding kIdleEncodings[] = {TextEncoding::Utf8, TextEncoding::Utf8WithMark, TextEncoding::ShiftJis,
                                       TextEncoding::Utf16Le, TextEncoding::Utf16Be};

const char* EncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Utf8WithMark: return "UTF-8 with a mark";
    case TextEncoding::ShiftJis: return "code page 932";
    case TextEncoding::Utf16Le: return "UTF-16 LE";
    case TextEncoding::Utf16Be: return "UTF-16 BE";
    default: return "?";
  }
}

TEST(SettingsWindowModel, OkStoresTheWaitAndLockInTheFilesEncodingWhereTheWatcherReadsThem) {
  for (const TextEncoding encoding : kIdleEncodings) {
    const char* what = EncodingName(encoding);
    Folder folder;
    const std::string path = folder.path + "/ゆらぽん.ini";
    WriteFile(path, IdleFile(encoding, "待ち秒数=300\n"));
    ASSERT_EQ(DetectTextEncoding(ReadFile(path)), encoding) << what;
    const OpenedSettings opened = OpenSettings(path);
    EXPECT_EQ(opened.idle.waitSeconds, 300) << what << ": read as the watcher reads it";
    EXPECT_EQ(opened.idle.lockSeconds, 0) << what;
    SettingsForm form(opened.values, false, opened.idle);
    form.LeaveWaitBox("1200");
    form.SetLock(true);
    form.LeaveLockBox("90");
    const SaveOutcome outcome = SaveSettings(form, path);
    ASSERT_TRUE(outcome.saved) << what << ": " << outcome.message;

    const std::string after = ReadFile(path);
    EXPECT_EQ(DetectTextEncoding(after), encoding) << what;
    const IdleSettings read = ReadIdleSettings(after);
    EXPECT_EQ(read.waitSeconds, 1200) << what;
    EXPECT_EQ(read.lockSeconds, 90) << what;
    EXPECT_EQ(ReadSettingsText(after).lineCount, 300) << what;
    // Exactly the file with its wait changed and the lock added after the
    // section's last line: every other byte as it was.
    EXPECT_EQ(after, IdleFile(encoding, "待ち秒数=1200\n", "ロック秒数=90\n")) << what;
  }
}

TEST(SettingsWindowModel, IdleSettingsTheUserDidNotChangeKeepTheirLinesOrTheirAbsence) {
  for (const TextEncoding encoding : kIdleEncodings) {
    const char* what = EncodingName(encoding);
    {
      // Without the keys the watcher waits 900 s and never locks: OK adds
      // no line for what the file already means.
      Folder folder;
      const std::string path = folder.path + "/ゆらぽん.ini";
      WriteFile(path, IdleFile(encoding, ""));
      const OpenedSettings opened = OpenSettings(path);
      EXPECT_EQ(opened.idle.waitSeconds, 900) << what;
      SettingsForm form(opened.values, false, opened.idle);
      form.LeaveWaitBox("900");
      form.SetLock(true);
      form.SetLock(false);
      EXPECT_TRUE(form.IdleToStore().empty()) << what;
      ASSERT_TRUE(SaveSettings(form, path).saved) << what;
      EXPECT_EQ(ReadFile(path), IdleFile(encoding, "")) << what;
    }
    {
      // A lock written in hex stays as written; turning it off writes 0.
      Folder folder;
      const std::string path = folder.path + "/ゆらぽん.ini";
      WriteFile(path, IdleFile(encoding, "待ち秒数=0x3c\nロック秒数=30\n"));
      const OpenedSettings opened = OpenSettings(path);
      EXPECT_EQ(opened.idle.waitSeconds, 60) << what;
      SettingsForm form(opened.values, false, opened.idle);
      ASSERT_TRUE(form.LockOn()) << what;
      form.SetLock(false);
      ASSERT_TRUE(SaveSettings(form, path).saved) << what;
      EXPECT_EQ(ReadFile(path), IdleFile(encoding, "待ち秒数=0x3c\nロック秒数=0\n")) << what;
    }
  }
}

// Esc or キャンセル stores nothing: the window writes only through SaveSettings,
// which a form that changed nothing leaves byte for byte.
TEST(SettingsWindowModel, AFormThatChangedNothingLeavesTheFileByteForByte) {
  for (const TextEncoding encoding : kIdleEncodings) {
    Folder folder;
    const std::string path = folder.path + "/ゆらぽん.ini";
    const std::string file = IdleFile(encoding, "待ち秒数=0\nロック秒数=-4\n");
    WriteFile(path, file);
    const OpenedSettings opened = OpenSettings(path);
    EXPECT_EQ(opened.idle.waitSeconds, 1) << "below a second is a second";
    EXPECT_EQ(opened.idle.lockSeconds, 0) << "below zero is no lock";
    SettingsForm form(ReadSettingsText(file), false, opened.idle);
    EXPECT_TRUE(form.IdleToStore().empty()) << EncodingName(encoding);
  }
}

TEST(SettingsWindowModel, AFileThatCannotBeReadIsNeverOverwritten) {
  Folder folder;
  const std::string path = folder.path + "/ゆらぽん.ini";
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  WriteFile(path + "/inside", "kept");
  const OpenedSettings opened = OpenSettings(path);
  ASSERT_TRUE(opened.unreadable);
  EXPECT_NE(opened.message.find("フォルダー"), std::string::npos) << opened.message;
  EXPECT_EQ(opened.values, Settings{});
  SettingsForm form(opened.values, true);
  form.LeaveBox(&Settings::lineCount, "5");
  const SaveOutcome outcome = SaveSettings(form, path);
  EXPECT_FALSE(outcome.saved);
  EXPECT_NE(outcome.message.find("設定を保存できませんでした"), std::string::npos) << outcome.message;
  EXPECT_EQ(ReadFile(path + "/inside"), "kept");
  EXPECT_EQ(Listing(folder.path), "ゆらぽん.ini\n");

  // Once it can be read again, OK changes only what the user changed.
  ASSERT_EQ(std::system(("rm -rf '" + path + "'").c_str()), 0);
  WriteFile(path, "[ゆらぽん]\n細かさ=3000\n変化量=2\n");
  const SaveOutcome second = SaveSettings(form, path);
  ASSERT_TRUE(second.saved) << second.message;
  const Settings read = ReadSettingsFile(path);
  EXPECT_EQ(read.lineCount, 5);
  EXPECT_EQ(read.fineness, 3000);
  EXPECT_EQ(read.changeAmount, 2);
}

TEST(SettingsWindowModel, AReadOnlyFileIsLeftAsItIsAndTheMessageSaysWhy) {
  Folder folder;
  const std::string path = folder.path + "/ゆらぽん.ini";
  WriteFile(path, kUtf8File);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  SettingsForm form(OpenSettings(path).values, false);
  form.LeaveBox(&Settings::lineCount, "5");
  const SaveOutcome outcome = SaveSettings(form, path);
  EXPECT_FALSE(outcome.saved);
  EXPECT_NE(outcome.message.find("読み取り専用"), std::string::npos) << outcome.message;
  EXPECT_NE(outcome.message.find(path), std::string::npos) << outcome.message;
  EXPECT_EQ(ReadFile(path), kUtf8File);
  EXPECT_EQ(Listing(folder.path), "ゆらぽん.ini\n");
}

TEST(SettingsWindowModel, AFileInAPlaceThatCannotHoldAFolderIsNotStoredAndTheMessageSaysWhy) {
  Folder folder;
  WriteFile(folder.path + "/yurapon", "a file where the folder goes");
  const std::string path = folder.path + "/yurapon/ゆらぽん.ini";
  SettingsForm form(OpenSettings(path).values, false);
  const SaveOutcome outcome = SaveSettings(form, path);
  EXPECT_FALSE(outcome.saved);
  EXPECT_NE(outcome.message.find("フォルダーを作れません"), std::string::npos) << outcome.message;
  EXPECT_EQ(ReadFile(folder.path + "/yurapon"), "a file where the folder goes");
}

TEST(SettingsWindowModel, ALinkIsWrittenThroughAndAStaleNewFileNeverStopsAStore) {
  Folder folder;
  const std::string target = folder.path + "/real.ini";
  const std::string path = folder.path + "/ゆらぽん.ini";
  WriteFile(target, kUtf8File);
  ASSERT_EQ(symlink("real.ini", path.c_str()), 0);
  // What a stopped store left: a file, and a folder under the second name.
  WriteFile(target + ".new", "stale");
  SettingsForm form(OpenSettings(path).values, false);
  EXPECT_EQ(form.Pending().lineCount, 300);
  form.LeaveBox(&Settings::lineCount, "12");
  ASSERT_TRUE(SaveSettings(form, path).saved);
  struct stat status;
  ASSERT_EQ(lstat(path.c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link stays a link";
  EXPECT_EQ(ReadSettingsFile(target).lineCount, 12);
  EXPECT_EQ(Listing(folder.path), "real.ini\nゆらぽん.ini\n");

  ASSERT_EQ(mkdir((target + ".new").c_str(), 0700), 0);
  form.LeaveBox(&Settings::lineCount, "13");
  ASSERT_TRUE(SaveSettings(form, path).saved);
  EXPECT_EQ(ReadSettingsFile(target).lineCount, 13);

  // A dangling link makes the file it names.
  const std::string dangling = folder.path + "/dangling.ini";
  ASSERT_EQ(symlink("made.ini", dangling.c_str()), 0);
  ASSERT_TRUE(SaveSettings(form, dangling).saved);
  EXPECT_EQ(ReadSettingsFile(folder.path + "/made.ini").lineCount, 13);
}

TEST(SettingsWindowModel, TheReplacementKeepsTheFilesPermissions) {
  Folder folder;
  const std::string path = folder.path + "/ゆらぽん.ini";
  WriteFile(path, kUtf8File);
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  SettingsForm form(OpenSettings(path).values, false);
  form.LeaveBox(&Settings::lineCount, "12");
  ASSERT_TRUE(SaveSettings(form, path).saved);
  struct stat status;
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadSettingsFile(path).lineCount, 12);
}

// The preview is the core's ribbon for the window's settings: the trail
// after the same frames from the same seed, drawn oldest first on black.
TEST(SettingsWindowModel, ThePreviewShowsTheCoresRibbonForTheSettingsAndSeed) {
  Settings settings;
  settings.lineCount = 40;
  settings.fineness = 300;
  settings.tailColourMode = 0;
  settings.headColourDrift = 0;
  const int width = 256, height = 192, frames = 77;
  PreviewPicture preview(1234u);
  preview.Restart(settings, width, height);
  for (int i = 0; i < frames; ++i) preview.Step();
  ASSERT_EQ(preview.Frames(), frames);

  AnimationState expected;
  StartRibbon(expected, width, height, settings, 1234u);
  for (int i = 0; i < frames; ++i) AdvanceRibbon(expected);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, XrgbPixel(0, 0, 0));
  PixelBuffer buffer{pixels.data(), width, height, width};
  for (const Segment& s : expected.trail) {
    const ClampedColour c = ClampColour(s.red, s.green, s.blue);
    DrawLine(buffer, s.x1, s.y1, s.x2, s.y2, XrgbPixel(c.red, c.green, c.blue));
  }
  size_t lit = 0, differing = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    lit += pixels[i] != XrgbPixel(0, 0, 0);
    differing += pixels[i] != preview.Pixels()[i];
  }
  EXPECT_GT(lit, 200u) << "the ribbon is drawn";
  EXPECT_EQ(differing, 0u);

  // Other settings give another picture: the preview follows them.
  settings.lineCount = 5;
  preview.Restart(settings, width, height);
  for (int i = 0; i < frames; ++i) preview.Step();
  size_t changed = 0;
  for (size_t i = 0; i < pixels.size(); ++i) changed += pixels[i] != preview.Pixels()[i];
  EXPECT_GT(changed, 100u);
}

}  // namespace
