#include "settings/ini_file.h"

#include <gtest/gtest.h>

#include "support/settings_printer.h"
#include "written_fixture.h"

#include <cstdio>
#include <fstream>
#include <initializer_list>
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
    {"blanks inside the brackets are trimmed", "[ Sec\t]\r\nKey=5\r\n", 5},
    {"blanks inside the brackets do not join words", "[S ec]\r\nKey=5\r\n", 77},
    {"carriage returns alone end lines in a file without line feeds", "[Sec]\rA=1\rKey=5\r", 5},
    {"carriage returns alone are blanks in a file with line feeds", "[Sec]\rKey=5\r\nKey=6\n", 6},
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
  for (const SettingDescription& row : kSettingTable) EXPECT_EQ(read.*row.field, row.defaultValue) << row.keyUtf8;
}

TEST(ReadSettingsText, KeysAreSpelledInTheFilesOwnEncoding) {
  // A UTF-8 file is read with the keys in UTF-8, and code page 932 keys in
  // a file whose section is spelt in code page 932.
  const std::string utf8 = "[ゆらぽん]\r\n線の数=5\r\n";
  EXPECT_EQ(ReadSettingsText(utf8).lineCount, 5);
  EXPECT_EQ(ReadSettingsText(utf8 + "\x90\xfc\x82\xcc\x90\x94=6\r\n").lineCount, 5)
      << "code page 932 bytes in a UTF-8 section are another key";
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

// The section and keys as code page 932 bytes, from the settings' own
// description of the file.
const std::string kSection = "[\x82\xe4\x82\xe7\x82\xdb\x82\xf1]";
const std::string kLines = "\x90\xfc\x82\xcc\x90\x94";
const std::string kFineness = "\x8d\xd7\x82\xa9\x82\xb3";
const std::string kHead = "\x90\xe6\x93\xaa\x90\x46";
const std::string kTail = "\x8d\xc5\x8c\xe3\x94\xf6\x90\x46";
const std::string kChange = "\x95\xcf\x89\xbb\x97\xca";
// 先頭色 with its last second byte 46 ('F') as 66 ('f'): another character.
const std::string kHeadLookalike = "\x90\xe6\x93\xaa\x90\x66";

std::string Fixture(const char* name) {
  std::ifstream file(std::string(YURAPON_FIXTURE_DIR "/") + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The values every case below writes.
const Settings kWritten{123, 456, 0, 0, 9};

// The lines the writer adds for the keys a file lacks: every key of the
// table but those named, in table order, with kWritten's values.
std::string MissingKeys(std::initializer_list<const std::string*> present) {
  std::string lines;
  for (const SettingDescription& row : kSettingTable) {
    bool found = false;
    for (const std::string* key : present) found = found || *key == row.keyCp932;
    if (!found) lines += std::string(row.keyCp932) + "=" + std::to_string(kWritten.*row.field) + "\r\n";
  }
  return lines;
}

TEST(WriteSettingsText, ANewFileIsTheBytesTheWindowsBuildWrote) {
  const std::string fixture = Fixture("windows-written.ini");
  ASSERT_FALSE(fixture.empty());
  EXPECT_EQ(WriteSettingsText("", kFixtureValues), NewFileBytes(fixture));
}

struct WriteCase {
  const char* what;
  std::string before;
  std::string after;  // with kWritten stored
};

const std::string kAllFive = kLines + "=123\r\n" + kFineness + "=456\r\n" + kHead + "=0\r\n" + kTail + "=0\r\n" +
                             kChange + "=9\r\n";
// Every key of the table, the five first.
const std::string kAllKeys = kAllFive + MissingKeys({&kLines, &kFineness, &kHead, &kTail, &kChange});

// Only the lines of the settings' keys change; every other byte stays,
// whatever the file holds around them.
const WriteCase kWriteCases[] = {
    {"other sections, comments and unknown keys are kept",
     "; mine\r\n[other]\r\nx = 1\r\n\r\n" + kSection + "\r\n; note\r\nunknown=7\r\n" + kLines + "=5\r\n\r\n[last]\n" +
         kLines + "=8",
     "; mine\r\n[other]\r\nx = 1\r\n\r\n" + kSection + "\r\n; note\r\nunknown=7\r\n" + kLines + "=123\r\n" +
         MissingKeys({&kLines}) + "\r\n[last]\n" + kLines + "=8"},
    {"keys keep their places and order",
     kSection + "\r\n" + kChange + "=1\r\n" + kLines + "=1\r\n" + kTail + "=1\r\n" + kFineness + "=1\r\n" + kHead +
         "=1\r\n",
     kSection + "\r\n" + kChange + "=9\r\n" + kLines + "=123\r\n" + kTail + "=0\r\n" + kFineness + "=456\r\n" + kHead +
         "=0\r\n" + MissingKeys({&kLines, &kFineness, &kHead, &kTail, &kChange})},
    {"missing keys follow the section's last line, in table order",
     kSection + "\r\n" + kFineness + "=456\r\n",
     kSection + "\r\n" + kFineness + "=456\r\n" + kLines + "=123\r\n" + kHead + "=0\r\n" + kTail + "=0\r\n" + kChange +
         "=9\r\n" + MissingKeys({&kLines, &kFineness, &kHead, &kTail, &kChange})},
    {"a changed line is written without its blanks",
     kSection + "\r\n  " + kLines + " \t= 5 \r\n", kSection + "\r\n" + kLines + "=123\r\n" + MissingKeys({&kLines})},
    {"an unchanged line is left as it stands", kSection + "\r\n  " + kLines + " = 123 \r\n",
     kSection + "\r\n  " + kLines + " = 123 \r\n" + MissingKeys({&kLines})},
    {"a key without an equals sign gets its value", kSection + "\r\n" + kLines + "\r\n", kSection + "\r\n" + kAllKeys},
    {"a missing section goes at the end, after a line end", "[other]\r\nx=1", "[other]\r\nx=1\r\n" + kSection +
                                                                                  "\r\n" + kAllKeys},
    {"a section header that ends the file", kSection, kSection + "\r\n" + kAllKeys},
    {"only the first section of the name is written",
     kSection + "\r\nx=1\r\n[other]\r\n" + kSection + "\r\n" + kLines + "=5\r\n",
     kSection + "\r\nx=1\r\n" + kAllKeys + "[other]\r\n" + kSection + "\r\n" + kLines + "=5\r\n"},
    {"the look-alike of a key is another key", kSection + "\r\n" + kHeadLookalike + "=1\r\n",
     kSection + "\r\n" + kHeadLookalike + "=1\r\n" + kAllKeys},
    {"an unclosed bracket is an ordinary line of the section", kSection + "\r\n[open\r\n",
     kSection + "\r\n[open\r\n" + kAllKeys},
    {"the same values change nothing", kSection + "\r\n" + kAllKeys + "\r\n; end", kSection + "\r\n" + kAllKeys +
                                                                                     "\r\n; end"},
};

TEST(WriteSettingsText, OnlyTheSettingsKeysLinesChange) {
  for (const WriteCase& row : kWriteCases) {
    EXPECT_EQ(WriteSettingsText(row.before, kWritten), row.after) << row.what;
  }
}

// Settings added after the first five are written after them, in table
// order, into a file that has only the five.
TEST(WriteSettingsText, AFileOfTheFiveKeysGetsTheOthersAfterThem) {
  EXPECT_EQ(WriteSettingsText(kSection + "\r\n" + kAllFive, kWritten), kSection + "\r\n" + kAllKeys);
}

TEST(WriteSettingsText, WhatIsWrittenReadsBackAndWritingItAgainChangesNothing) {
  const Settings values[] = {Settings{150, 900, 1, 1, 8}, Settings{-5, 0, 2, -1, 0},
                             Settings{2147483647, -2147483647 - 1, 7, 2, 65}, Settings{999, 4999, 0, 1, 64}};
  for (const WriteCase& row : kWriteCases) {
    for (Settings value : values) {
      // Every setting gets a value of its own, beyond the spread above.
      int32_t extra = -3;
      for (size_t k = 5; k < kSettingTable.size(); ++k) value.*kSettingTable[k].field = extra--;
      const std::string written = WriteSettingsText(row.before, value);
      EXPECT_EQ(ReadSettingsText(written), value) << row.what;
      EXPECT_EQ(WriteSettingsText(written, value), written) << row.what;
    }
  }
}

TEST(WriteSettingsText, ReadingAndWritingAgreeOnWhichLineIsAKey) {
  // A hand-edited look-alike of 先頭色 is neither read nor overwritten.
  const std::string file = kSection + "\r\n" + kHeadLookalike + "=0\r\n";
  EXPECT_EQ(ReadSettingsText(file).headColourDrift, 1);
  const std::string written = WriteSettingsText(file, Settings{150, 900, 0, 1, 8});
  EXPECT_EQ(written.find(kSection + "\r\n" + kHeadLookalike + "=0\r\n"), 0u);
  EXPECT_NE(written.find(kHead + "=0\r\n"), std::string::npos);
}

TEST(WriteProfileString, TheFilesSpellingOfTheKeyIsKept) {
  EXPECT_EQ(WriteProfileString("[Sec]\r\nKEY=1\r\n", "sec", "key", "2"), "[Sec]\r\nKEY=2\r\n");
  EXPECT_EQ(WriteProfileString("", "Sec", " Key ", "2"), "[Sec]\r\nKey=2\r\n");
}

TEST(ReadSettingsText, AVeryLongLineInTheSectionIsSkipped) {
  const std::string file = kSection + "\r\n" + std::string(10 << 20, 'x') + "\r\n" + kChange + "=3\r\n";
  EXPECT_EQ(ReadSettingsText(file).changeAmount, 3);
  const std::string longName = kSection + "\r\n" + kChange + std::string(10 << 20, ' ') + "=4\r\n";
  EXPECT_EQ(ReadSettingsText(longName).changeAmount, 4);
}


// The lines the writer adds for the keys a file lacks, as MissingKeys, with
// another line end.
std::string MissingKeysEndingWith(std::initializer_list<const std::string*> present, const std::string& lineEnd) {
  std::string lines = MissingKeys(present);
  std::string out;
  for (size_t at = 0; at < lines.size();) {
    const size_t end = lines.find("\r\n", at);
    out += lines.substr(at, end - at) + lineEnd;
    at = end + 2;
  }
  return out;
}

TEST(WriteSettingsText, ALineNobodyChangedKeepsItsText) {
  // Each file's values read back and stored again, one of them changed:
  // the others keep the text they were read from, however it spells them.
  struct Row {
    const char* what;
    std::string line;  // a key's line, as it stands in the file
  };
  const std::string kMonitors = "\x95\xa1\x90\x94\x89\xe6\x96\xca";
  const Row rows[] = {
      {"a number past 32 bits", kMonitors + "=999999999999\r\n"},
      {"another", kLines + "=99999999999\r\n"},
      {"a hexadecimal number", kFineness + "=0x10\r\n"},
      {"text that reads as 0", kMonitors + "=\x82\xbd\x82\xad\x82\xb3\x82\xf1\r\n"},  // たくさん
      {"a quoted number", kChange + "=\"12\"\r\n"},
      {"blanks around it", "  " + kTail + " =  0  \r\n"},
  };
  for (const Row& row : rows) {
    const std::string file = kSection + "\r\n" + row.line + kHead + "=1\r\n";
    Settings values = ReadSettingsText(file);
    values.headColourDrift = 0;
    const std::string written = WriteSettingsText(file, values);
    EXPECT_EQ(written.find(kSection + "\r\n" + row.line + kHead + "=0\r\n"), 0u) << row.what << ": " << written;
    EXPECT_EQ(ReadSettingsText(written), values) << row.what;
  }
  // A changed value is written as "%d" writes it.
  const std::string hex = kSection + "\r\n" + kFineness + "=0x10\r\n";
  Settings values = ReadSettingsText(hex);
  values.fineness = 17;
  EXPECT_EQ(WriteSettingsText(hex, values).find(kSection + "\r\n" + kFineness + "=17\r\n"), 0u);
}

TEST(WriteSettingsText, LinesEndAsTheFilesLinesEnd) {
  // A file of line feeds alone keeps them for every line written in it.
  const std::string lf = kSection + "\n  " + kLines + " \t= 5 \n[after]\ny=2\n";
  EXPECT_EQ(WriteSettingsText(lf, kWritten),
            kSection + "\n" + kLines + "=123\n" + MissingKeysEndingWith({&kLines}, "\n") + "[after]\ny=2\n");
  EXPECT_EQ(WriteSettingsText("[other]\nx=1", kWritten),
            "[other]\nx=1\n" + kSection + "\n" + MissingKeysEndingWith({}, "\n"));
  // A line keeps its own end where the file mixes them.
  EXPECT_EQ(WriteSettingsText(kSection + "\n" + kLines + "=5\r\n", kWritten),
            kSection + "\n" + kLines + "=123\r\n" + MissingKeysEndingWith({&kLines}, "\n"));
}

}  // namespace
