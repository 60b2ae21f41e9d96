#include <gtest/gtest.h>

#include <string>

#include "settings/settings.h"
#include "settings/settings_store.h"
#include "support/files.h"
#include "support/settings_files.h"
#include "support/settings_printer.h"
#include "written_fixture.h"

namespace {

class SettingsStore : public WithoutSettingsFiles {};

}  // namespace

TEST(SettingsStoreLocale, TheTestRunsInTheCodePageItWasAskedFor) {
  const bool japanese = EnvironmentValue("YURAPON_LANG").rfind("ja_JP", 0) == 0;
  EXPECT_EQ(GetACP() == 932, japanese) << "ACP " << GetACP();
}

TEST_F(SettingsStore, NoFileAnywhereGivesTheDefaultsAndCreatesNothing) {
  settings = Settings{1, 2, 3, 4, 5};
  ReadSettings();
  EXPECT_EQ(settings, (Settings{150, 900, 1, 1, 8})) << "defaults";
  EXPECT_FALSE(Exists(SettingsWritePath()));
  EXPECT_FALSE(Exists(DirectoryOf(SettingsWritePath())));
  EXPECT_FALSE(Exists(LegacySettingsPath()));
}

TEST_F(SettingsStore, TheFileLivesInTheUsersApplicationData) {
  wchar_t appData[MAX_PATH];
  ASSERT_GT(GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH), 0u);
  EXPECT_EQ(SettingsWritePath(), std::wstring(appData) + L"\\ゆらぽん\\ゆらぽん.ini");
}

TEST_F(SettingsStore, WrittenBytesAreTheCodePage932LayoutInEveryLocale) {
  settings = kFixtureValues;
  WriteSettings();
  const std::string fixture = ReadBytes(SourceFile("tests/fixtures/windows-written.ini"));
  ASSERT_FALSE(fixture.empty());
  EXPECT_EQ(ReadBytes(SettingsWritePath()), NewFileBytes(fixture));

  settings = Settings{};
  ReadSettings();
  EXPECT_EQ(settings, (Settings{123, 456, 0, 0, 9})) << "read back";
}

TEST_F(SettingsStore, ValuesRoundTripWhateverTheyAre) {
  const Settings rows[] = {
      Settings{150, 900, 1, 1, 8},
      Settings{-5, 0, 2, -1, 0},
      Settings{2147483647, -2147483647 - 1, 7, 2, 65},
      Settings{999, 4999, 0, 1, 64},
  };
  for (const Settings& row : rows) {
    settings = row;
    WriteSettings();
    const std::string written = ReadBytes(SettingsWritePath());
    settings = Settings{};
    ReadSettings();
    EXPECT_EQ(settings, row) << "round trip";
    WriteSettings();
    EXPECT_EQ(ReadBytes(SettingsWritePath()), written) << "writing what was read changes nothing";
  }
}

TEST_F(SettingsStore, EveryWriteStoresAllFiveKeys) {
  // A file that holds one key only gains the other four, changed or not.
  CreateDirectoryW(DirectoryOf(SettingsWritePath()).c_str(), nullptr);
  ASSERT_TRUE(WriteBytes(SettingsWritePath(), Cp932("[ゆらぽん]\r\n細かさ=456\r\n")));
  ReadSettings();
  WriteSettings();
  EXPECT_EQ(ReadBytes(SettingsWritePath()),
            Cp932("[ゆらぽん]\r\n細かさ=456\r\n線の数=150\r\n先頭色=1\r\n最後尾色=1\r\n変化量=8\r\n") +
                LaterSettingsLines(Settings{}));
}

TEST_F(SettingsStore, AnOlderFileInTheWindowsDirectoryIsReadUntilTheUserHasOne) {
  ASSERT_TRUE(WriteBytes(LegacySettingsPath(), ReadBytes(SourceFile("tests/fixtures/windows-written.ini"))));
  ReadSettings();
  EXPECT_EQ(settings, (Settings{123, 456, 0, 0, 9})) << "from the Windows directory";
  EXPECT_FALSE(Exists(SettingsWritePath())) << "reading creates nothing";

  settings.lineCount = 77;
  WriteSettings();
  EXPECT_TRUE(Exists(SettingsWritePath()));
  EXPECT_EQ(ReadBytes(LegacySettingsPath()), ReadBytes(SourceFile("tests/fixtures/windows-written.ini")))
      << "the old file is left as it was";
  settings = Settings{};
  ReadSettings();
  EXPECT_EQ(settings, (Settings{77, 456, 0, 0, 9})) << "from the user's file";
}

TEST_F(SettingsStore, HandEditedFilesReadWithoutHarm) {
  struct Row { const char* what; std::string bytes; };
  const Row rows[] = {
      {"missing keys", Cp932("[ゆらぽん]\r\n変化量=3\r\n")},
      {"empty values", Cp932("[ゆらぽん]\r\n線の数=\r\n細かさ=\r\n")},
      {"other section", Cp932("[よそ]\r\n線の数=5\r\n")},
      {"empty file", ""},
      {"binary garbage", std::string("\x00\xff\xfe[\x82\xe4]\x90=\n\r\x01", 14)},
      {"one 1 MB line", Cp932("[ゆらぽん]\r\n線の数=") + std::string(1 << 20, '9')},
  };
  const Settings expected[] = {Settings{150, 900, 1, 1, 3}, Settings{150, 900, 1, 1, 8}, Settings{150, 900, 1, 1, 8},
                               Settings{150, 900, 1, 1, 8}, Settings{150, 900, 1, 1, 8}};
  CreateDirectoryW(DirectoryOf(SettingsWritePath()).c_str(), nullptr);
  for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
    ASSERT_TRUE(WriteBytes(SettingsWritePath(), rows[i].bytes));
    settings = Settings{1, 2, 3, 4, 5};
    ReadSettings();
    if (i < sizeof expected / sizeof expected[0]) {
      EXPECT_EQ(settings, expected[i]) << rows[i].what;
    }
    EXPECT_EQ(settings.fineness, 900) << rows[i].what;
  }
}

TEST_F(SettingsStore, KeysAreTheSameBytesInEveryCodePage) {
  // 90 E6 93 AA 90 66 looks like 先頭色 (90 E6 93 AA 90 46) to a reader
  // that takes the last byte for a letter; it is another key, for reading
  // and for writing, whatever the system's code page.
  const std::string lookalike = Cp932("[ゆらぽん]\r\n") + "\x90\xe6\x93\xaa\x90\x66=0\r\n";
  CreateDirectoryW(DirectoryOf(SettingsWritePath()).c_str(), nullptr);
  ASSERT_TRUE(WriteBytes(SettingsWritePath(), lookalike));
  ReadSettings();
  EXPECT_EQ(settings.headColourDrift, 1);
  WriteSettings();
  EXPECT_EQ(ReadBytes(SettingsWritePath()),
            lookalike + Cp932("線の数=150\r\n細かさ=900\r\n先頭色=1\r\n最後尾色=1\r\n変化量=8\r\n") +
                LaterSettingsLines(Settings{}));
}

TEST_F(SettingsStore, AFileTooLargeToReadIsNeitherReadNorReplaced) {
  const std::string large = Cp932("[ゆらぽん]\r\n線の数=5\r\n") + std::string(16 << 20, 'x');
  CreateDirectoryW(DirectoryOf(SettingsWritePath()).c_str(), nullptr);
  ASSERT_TRUE(WriteBytes(SettingsWritePath(), large));
  ReadSettings();
  EXPECT_EQ(settings.lineCount, 150);
  settings.lineCount = 77;
  WriteSettings();
  EXPECT_TRUE(ReadBytes(SettingsWritePath()) == large) << "the file was changed";
  EXPECT_FALSE(Exists(SettingsWritePath() + L".new"));
}

TEST_F(SettingsStore, AUtf8FileWithAStrayByteKeepsOneSectionInUtf8) {
  // An editor's UTF-8 file with a Latin-1 byte in another section.
  const std::string before = "[他]\r\nname=caf\xe9\r\n[ゆらぽん]\r\n線の数=5\r\n";
  CreateDirectoryW(DirectoryOf(SettingsWritePath()).c_str(), nullptr);
  ASSERT_TRUE(WriteBytes(SettingsWritePath(), before));
  EXPECT_EQ(ReadSettings(), SettingsFileRead::Read);
  EXPECT_EQ(settings.lineCount, 5);
  settings.lineCount = 77;
  EXPECT_TRUE(WriteSettings().stored());
  const std::string after = ReadBytes(SettingsWritePath());
  EXPECT_EQ(after.find("[他]\r\nname=caf\xe9\r\n[ゆらぽん]\r\n線の数=77\r\n"), 0u) << after;
  EXPECT_EQ(after.find(kSectionCp932), std::string::npos) << "a second section in code page 932";
  settings = Settings{};
  ReadSettings();
  EXPECT_EQ(settings.lineCount, 77);
}
