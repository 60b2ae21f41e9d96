#include "settings/settings_file_posix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "settings/ini_file.h"
#include "support/settings_printer.h"

namespace {

const std::string kKeyFive = std::string("[") + kSectionCp932 + "]\r\n" + kSettingTable[0].keyCp932 + "=5\r\n";

// A fresh directory for one case, removed with its contents at the end of the scope. mkdtemp
// writes the final name into its argument, so name must be a local array and not a pointer to the
// literal.
struct Folder {
  std::string path;
  Folder() {
    char name[] = "/tmp/yurapon-settings-XXXXXX";
    path = mkdtemp(name);
  }
  ~Folder() { std::system(("rm -rf '" + path + "'").c_str()); }
};

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that holds lineCount 5 at its start and is `size` bytes long.
void MakeFileOfSize(const std::string& path, off_t size) {
  WriteFile(path, kKeyFive);
  // Growing the file this way fills it with zero bytes, so the reader finds the key line followed
  // by zeros up to the size.
  ASSERT_EQ(truncate(path.c_str(), size), 0);
}

bool IsDefaults(const Settings& s) {
  const Settings d;
  return s.lineCount == d.lineCount && s.fineness == d.fineness && s.headColourDrift == d.headColourDrift &&
         s.tailColourMode == d.tailColourMode && s.changeAmount == d.changeAmount;
}

// Counts line ends, so a message without its final newline counts as none.
size_t Lines(const std::string& text) {
  size_t count = 0;
  for (char c : text) count += c == '\n';
  return count;
}

struct KindCase {
  const char* what;
  std::function<void(const std::string& path)> make;
};

// Each of these once aborted the program, blocked it before it reached the
// X server, or filled memory.  Now each gives the defaults and says why,
// once.  A FIFO with no writer would block open() for ever: the test's
// deadline is the one ctest sets.
const KindCase kRefused[] = {
    {"a directory", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }},
    {"a FIFO with no writer", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
    {"a link to /dev/zero", [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); }},
    {"a link to a file whose reads fail",
     [](const std::string& p) { ASSERT_EQ(symlink("/proc/self/mem", p.c_str()), 0); }},
    {"a file one byte over the limit",
     [](const std::string& p) { MakeFileOfSize(p, static_cast<off_t>(kSettingsFileLimit) + 1); }},
    // Not taken for code page 932, in which its settings would be lost
    // without a word.
    {"UTF-16 without a byte order mark",
     [](const std::string& p) {
       std::string utf16;
       for (const char16_t unit : std::u16string(u"[ゆらぽん]\r\n線の数=5\r\n")) {
         utf16 += static_cast<char>(unit & 0xff);
         utf16 += static_cast<char>(unit >> 8);
       }
       WriteFile(p, utf16);
     }},
};

TEST(ReadSettingsFile, WhatIsNotARegularReadableFileGivesTheDefaultsAndOneLine) {
  for (const KindCase& row : kRefused) {
    Folder folder;
    const std::string path = folder.path + "/settings.ini";
    row.make(path);
    testing::internal::CaptureStderr();
    const Settings read = ReadSettingsFile(path);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(IsDefaults(read)) << row.what;
    EXPECT_EQ(Lines(said), 1u) << row.what << ": " << said;
    EXPECT_NE(said.find(path), std::string::npos) << row.what << ": " << said;
  }
}

TEST(ReadSettingsFile, AFileOfExactlyTheLimitIsRead) {
  Folder folder;
  const std::string path = folder.path + "/settings.ini";
  // The other side of the case one byte over: the limit itself is still accepted, and the zeros
  // after the key neither change the 5 nor cause a message.
  MakeFileOfSize(path, static_cast<off_t>(kSettingsFileLimit));
  testing::internal::CaptureStderr();
  EXPECT_EQ(ReadSettingsFile(path).lineCount, 5);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ReadSettingsFile, ReadsTheFileTheWindowsBuildWrites) {
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(ReadSettingsFile(YURAPON_FIXTURE_DIR "/windows-written.ini"), (Settings{123, 456, 0, 0, 9}));
}

TEST(ReadSettingsFile, MissingFileGivesTheDefaultsQuietly) {
  // The second path treats an existing file as a directory, so opening it fails with ENOTDIR
  // instead of ENOENT; both must count as missing.
  for (const char* path : {YURAPON_FIXTURE_DIR "/no-such-file.ini", YURAPON_FIXTURE_DIR "/windows-written.ini/x"}) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(IsDefaults(ReadSettingsFile(path))) << path;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << path;
  }
}

}  // namespace

TEST(ReadSettingsFile, AFileAnEditorSavedInUtf8OrUtf16IsRead) {
  // What editors on Linux save (UTF-8, LF line ends), with a mark, and
  // UTF-16 as Windows' Notepad saves "Unicode".
  const std::string utf8 = "# mine\n[ゆらぽん]\n線の数=5\n細かさ=1234\n";
  std::string utf16 = "\xff\xfe";
  for (const char16_t unit : std::u16string(u"[ゆらぽん]\r\n線の数=5\r\n細かさ=1234\r\n")) {
    utf16 += static_cast<char>(unit & 0xff);
    utf16 += static_cast<char>(unit >> 8);
  }
  // A Latin-1 byte in another section leaves the rest UTF-8.
  const std::string stray = "[他]\nname=caf\xe9\n" + utf8;
  for (const std::string& bytes : {utf8, "\xef\xbb\xbf" + utf8, utf16, stray}) {
    Folder folder;
    const std::string path = folder.path + "/ゆらぽん.ini";
    WriteFile(path, bytes);
    const Settings read = ReadSettingsFile(path);
    EXPECT_EQ(read.lineCount, 5) << bytes.size() << " bytes";
    EXPECT_EQ(read.fineness, 1234) << bytes.size() << " bytes";
    EXPECT_EQ(read.changeAmount, 8) << bytes.size() << " bytes";
  }
}
