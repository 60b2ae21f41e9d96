#include "settings/ini_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct IntCase {
  const char* what;
  const char* value;  // the text after "k=" in "[s]\r\nk=…\r\n"
  int32_t expected;   // with default 77
};

// What the Windows integer reader gives for each value; the wrapping and
// "+1" rows are those that its own tests document.
const IntCase kIntCases[] = {
    {"plain", "123", 123},
    {"negative", "-1", -1},
    {"explicit plus", "+1", 1},
    {"blanks before", " \t 42", 42},
    {"blanks after", "42 \t ", 42},
    {"stops at first non-digit", "42A94967297", 42},
    {"text is zero, not the default", "B4294967297", 0},
    {"wraps at 2^32", "4294967296", 0},
    {"wraps past 2^32", "4294967297", 1},
    {"negative wraps", "-4294967297", -1},
    {"beyond int32 reads as unsigned bits", "2147483648", INT32_MIN},
    {"empty is the default", "", 77},
    {"only blanks is the default", "   ", 77},
    {"hex prefix", "0x1F", 31},
    {"octal prefix", "0o17", 15},
    {"binary prefix", "0b101", 5},
    {"prefixes are lower case only", "0X1F", 0},
    {"hex digit beyond base stops", "0x1G", 1},
    {"double quotes removed", "\"12\"", 12},
    {"single quotes removed", "'12'", 12},
    {"unmatched quote is text", "'12", 0},
    {"quoted blanks are skipped", "\" 12\"", 12},
    {"empty quotes are the default", "\"\"", 77},
    {"sign after blank inside quotes", "\" -5\"", -5},
    {"ideographic space before", "\x81\x40" "9", 9},
    {"only 29 characters are read", "00000000000000000000000000001234", 1},
    {"full-width digits are not digits", "\x82\x50", 0},
};

TEST(ReadProfileInt, ValuesAsTheWindowsReaderGivesThem) {
  for (const IntCase& row : kIntCases) {
    const std::string file = std::string("[s]\r\nk=") + row.value + "\r\n";
    EXPECT_EQ(ReadProfileInt(file, "s", "k", 77), row.expected) << row.what << ": \"" << row.value << "\"";
  }
}

struct LayoutCase {
  const char* what;
  const char* file;
  int32_t expected;  // ReadProfileInt(file, "Sec", "Key", 77)
};

const LayoutCase kLayoutCases[] = {
    {"plain", "[Sec]\nKey=5\n", 5},
    {"CRLF and no final line end", "[Sec]\r\nKey=5", 5},
    {"section and key in other case", "[sEC]\r\nkEY=5\r\n", 5},
    {"blanks round the key and the equals sign", "[Sec]\r\n  Key \t=  5\r\n", 5},
    {"indented section line", "  [Sec]  \r\nKey=5\r\n", 5},
    {"missing key", "[Sec]\r\nOther=5\r\n", 77},
    {"missing section", "[Other]\r\nKey=5\r\n", 77},
    {"key outside any section", "Key=5\r\n[Sec]\r\n", 77},
    {"key in another section", "[Sec]\r\nA=1\r\n[Other]\r\nKey=5\r\n", 77},
    {"first of two keys", "[Sec]\r\nKey=5\r\nKey=6\r\n", 5},
    {"only the first section of the name", "[Sec]\r\nA=1\r\n[Sec]\r\nKey=5\r\n", 77},
    {"key without equals sign", "[Sec]\r\nKey\r\nKey=5\r\n", 77},
    {"comment line is not the key", "[Sec]\r\n;Key=4\r\nKey=5\r\n", 5},
    {"section name is not trimmed", "[ Sec ]\r\nKey=5\r\n", 77},
    {"last closing bracket ends the name", "[Sec]x]\r\nKey=5\r\n", 77},
    {"text after the closing bracket", "[Sec] junk\r\nKey=5\r\n", 5},
    {"unclosed bracket is an ordinary line", "[Sec]\r\n[Key=4\r\nKey=5\r\n", 5},
    {"equals sign in the value", "[Sec]\r\nKey=5=6\r\n", 5},
    {"empty file", "", 77},
};

TEST(ReadProfileInt, FileLayout) {
  for (const LayoutCase& row : kLayoutCases) {
    EXPECT_EQ(ReadProfileInt(row.file, "Sec", "Key", 77), row.expected) << row.what;
  }
}

TEST(ReadProfileInt, SecondBytesOfDoubleByteCharactersAreNotLetters) {
  // 先頭色 ends in 90 46, whose second byte is 'F'; 90 66 is another
  // character, not the same one in lower case.
  const std::string key = "\x90\xe6\x93\xaa\x90\x46";
  const std::string other = "\x90\xe6\x93\xaa\x90\x66";
  EXPECT_EQ(ReadProfileInt("[s]\r\n" + other + "=3\r\n", "s", key, 77), 77);
  EXPECT_EQ(ReadProfileInt("[s]\r\n" + key + "=3\r\n", "s", key, 77), 3);
  // ソ is 83 5C and 表 is 95 5C: neither second byte is a closing bracket
  // or anything else the layout knows; 5D (']') as a second byte is 83 5D (ゾ).
  const std::string section = "\x83\x5d\x83\x5c";
  EXPECT_EQ(ReadProfileInt("[" + section + "]\r\nk=8\r\n", section, "k", 77), 8);
  // 81 40 is the ideographic space, a blank, only where 81 starts a
  // character: in 8B 81 40 it is the second byte of 8B 81 (求) followed by '@'.
  EXPECT_EQ(ReadProfileInt("[s]\r\n\x81\x40k\x81\x40=6\r\n", "s", "k", 77), 6);
  EXPECT_EQ(ReadProfileInt("[s]\r\nk\x8b\x81\x40=6\r\n", "s", "k\x8b", 77), 77);
  EXPECT_EQ(ReadProfileInt("[s]\r\nk\x8b\x81\x40=6\r\n", "s", "k\x8b\x81\x40", 77), 6);
}

TEST(ReadSettingsText, AllDefaultsWithoutAFile) {
  const Settings read = ReadSettingsText("");
  EXPECT_EQ(read.lineCount, 150);
  EXPECT_EQ(read.fineness, 900);
  EXPECT_EQ(read.headColourDrift, 1);
  EXPECT_EQ(read.tailColourMode, 1);
  EXPECT_EQ(read.changeAmount, 8);
}

TEST(ReadSettingsText, KeysAreTheCodePage932Bytes) {
  // The same file in UTF-8 has none of the keys.
  const std::string utf8 = "[ゆらぽん]\r\n線の数=5\r\n";
  EXPECT_EQ(ReadSettingsText(utf8).lineCount, 150);
  const std::string cp932 = "[\x82\xe4\x82\xe7\x82\xdb\x82\xf1]\r\n\x90\xfc\x82\xcc\x90\x94=5\r\n";
  EXPECT_EQ(ReadSettingsText(cp932).lineCount, 5);
}

TEST(ReadSettingsText, StoredValuesAreNotClamped) {
  const std::string file =
      "[\x82\xe4\x82\xe7\x82\xdb\x82\xf1]\r\n"
      "\x8d\xd7\x82\xa9\x82\xb3=5000\r\n"
      "\x8d\xc5\x8c\xe3\x94\xf6\x90\x46=2\r\n"
      "\x95\xcf\x89\xbb\x97\xca=0\r\n";
  const Settings read = ReadSettingsText(file);
  EXPECT_EQ(read.fineness, 5000);
  EXPECT_EQ(read.tailColourMode, 2);
  EXPECT_EQ(read.changeAmount, 0);
  EXPECT_EQ(read.lineCount, 150);
}

TEST(ReadSettingsFile, ReadsTheFileTheWindowsBuildWrites) {
  const Settings read = ReadSettingsFile(YURAPON_FIXTURE_DIR "/windows-written.ini");
  EXPECT_EQ(read.lineCount, 123);
  EXPECT_EQ(read.fineness, 456);
  EXPECT_EQ(read.headColourDrift, 0);
  EXPECT_EQ(read.tailColourMode, 0);
  EXPECT_EQ(read.changeAmount, 9);
}

TEST(ReadSettingsFile, MissingFileGivesTheDefaults) {
  const Settings read = ReadSettingsFile(YURAPON_FIXTURE_DIR "/no-such-file.ini");
  EXPECT_EQ(read.lineCount, 150);
  EXPECT_EQ(read.changeAmount, 8);
}

}  // namespace
