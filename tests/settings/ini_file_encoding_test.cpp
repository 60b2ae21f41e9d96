// Settings files in the encodings editors save: UTF-8 with and without a
// byte order mark and UTF-16 in either byte order, beside code page 932.
// Each is read with the section and keys spelled in its own encoding and
// written back in it, mark and all, with every other byte kept.
#include <gtest/gtest.h>

#include <string>

#include "settings/ini_file.h"
#include "settings/settings.h"
#include "support/utf16_bytes.h"

namespace {

// The lines the writer adds after the first five keys for the settings that
// follow them in the table, in UTF-8: each key as the table spells it.
std::string LaterKeysUtf8(const Settings& values) {
  std::string lines;
  for (size_t k = 5; k < kSettingTable.size(); ++k) {
    lines += std::string(kSettingTable[k].keyUtf8) + "=" + std::to_string(values.*kSettingTable[k].field) + "\r\n";
  }
  return lines;
}

// The same in UTF-16, decoded here by hand (the keys are one-, two- and
// three-byte UTF-8), not by the converter under test.
std::u16string LaterKeysUtf16(const Settings& values) {
  const std::string utf8 = LaterKeysUtf8(values);
  std::u16string text;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const auto next = [&](size_t k) { return static_cast<char16_t>(static_cast<unsigned char>(utf8[i + k]) & 0x3f); };
    if (c < 0x80) {
      text += static_cast<char16_t>(c);
      i += 1;
    } else if (c < 0xe0) {
      text += static_cast<char16_t>(((c & 0x1f) << 6) | next(1));
      i += 2;
    } else {
      text += static_cast<char16_t>(((c & 0x0f) << 12) | (next(1) << 6) | next(2));
      i += 3;
    }
  }
  return text;
}

struct EncodedFile {
  const char* what;
  TextEncoding encoding;
  std::string before;  // 線の数=5 and 変化量=7 stored, among other text
  std::string after;   // with 123, 456, 0, 0, 9 stored
};

// Text that code page 932 cannot hold (an emoji, Korean) sits around the
// section, so a writer that went through code page 932 would lose it.
const char kBeforeUtf8[] = "; 😀 한국어\r\n[ゆらぽん]\r\n線の数=5\r\n変化量=7\r\n[後]\r\nx=1\r\n";
const Settings kStored{123, 456, 0, 0, 9};
const std::string kAfterUtf8 = "; 😀 한국어\r\n[ゆらぽん]\r\n線の数=123\r\n変化量=9\r\n細かさ=456\r\n先頭色=0\r\n最後尾色=0\r\n" +
                               LaterKeysUtf8(kStored) + "[後]\r\nx=1\r\n";
const char16_t kBeforeUtf16[] = u"\uFEFF; 😀 한국어\r\n[ゆらぽん]\r\n線の数=5\r\n変化量=7\r\n[後]\r\nx=1\r\n";
const std::u16string kAfterUtf16 =
    u"\uFEFF; 😀 한국어\r\n[ゆらぽん]\r\n線の数=123\r\n変化量=9\r\n細かさ=456\r\n先頭色=0\r\n最後尾色=0\r\n" +
    LaterKeysUtf16(kStored) + u"[後]\r\nx=1\r\n";

const EncodedFile kFiles[] = {
    {"UTF-8 without a mark", TextEncoding::Utf8, kBeforeUtf8, kAfterUtf8},
    {"UTF-8 with a mark", TextEncoding::Utf8WithMark, std::string("\xef\xbb\xbf") + kBeforeUtf8,
     std::string("\xef\xbb\xbf") + kAfterUtf8},
    {"UTF-16 little endian", TextEncoding::Utf16Le, Utf16Bytes(kBeforeUtf16, false), Utf16Bytes(kAfterUtf16, false)},
    {"UTF-16 big endian", TextEncoding::Utf16Be, Utf16Bytes(kBeforeUtf16, true), Utf16Bytes(kAfterUtf16, true)},
};

TEST(SettingsFileEncodings, EachIsReadInItsOwnSpelling) {
  for (const EncodedFile& file : kFiles) {
    EXPECT_EQ(DetectTextEncoding(file.before), file.encoding) << file.what;
    EXPECT_TRUE(ReadSettingsText(file.before) == (Settings{5, 900, 1, 1, 7})) << file.what;
  }
}

TEST(SettingsFileEncodings, EachIsWrittenBackInItsOwnEncodingWithEveryOtherByteKept) {
  for (const EncodedFile& file : kFiles) {
    const std::string written = WriteSettingsText(file.before, kStored);
    EXPECT_EQ(written, file.after) << file.what;
    EXPECT_TRUE(ReadSettingsText(written) == kStored) << file.what;
    EXPECT_EQ(WriteSettingsText(written, kStored), written) << file.what << ": the same values again";
    EXPECT_EQ(written.find("\x90\xfc\x82\xcc\x90\x94"), std::string::npos) << file.what << ": a code page 932 key";
  }
}

TEST(SettingsFileEncodings, AMissingSectionIsAddedInTheFilesEncoding) {
  Settings values;
  values.lineCount = 1;
  struct Row {
    const char* what;
    std::string before, after;
  };
  const Row rows[] = {
      {"UTF-8", "[他]\r\nx=1\r\n",
       "[他]\r\nx=1\r\n[ゆらぽん]\r\n線の数=1\r\n細かさ=900\r\n先頭色=1\r\n最後尾色=1\r\n変化量=8\r\n" + LaterKeysUtf8(values)},
      {"UTF-16", Utf16Bytes(u"\uFEFF[x]", false),
       Utf16Bytes(u"\uFEFF[x]\r\n[ゆらぽん]\r\n線の数=1\r\n細かさ=900\r\n先頭色=1\r\n最後尾色=1\r\n変化量=8\r\n" +
                      LaterKeysUtf16(values),
                  false)},
      {"an empty UTF-16 file", Utf16Bytes(u"\uFEFF", true),
       Utf16Bytes(u"\uFEFF[ゆらぽん]\r\n線の数=1\r\n細かさ=900\r\n先頭色=1\r\n最後尾色=1\r\n変化量=8\r\n" + LaterKeysUtf16(values),
                  true)},
  };
  for (const Row& row : rows) EXPECT_EQ(WriteSettingsText(row.before, values), row.after) << row.what;
}

TEST(SettingsFileEncodings, NewAndPlainAsciiFilesAreCodePage932) {
  const std::string cp932Section = "[\x82\xe4\x82\xe7\x82\xdb\x82\xf1]\r\n";
  for (const std::string& before : {std::string(), std::string("; plain\r\n")}) {
    EXPECT_EQ(DetectTextEncoding(before), TextEncoding::ShiftJis);
    EXPECT_NE(WriteSettingsText(before, kStored).find(cp932Section), std::string::npos) << before;
  }
  // Code page 932 Japanese is not valid UTF-8, and its section never is.
  EXPECT_EQ(DetectTextEncoding(cp932Section + "\x83\x65\x83\x58\x83\x67=1\r\n"), TextEncoding::ShiftJis);
  // Overlong forms and encoded surrogates are not UTF-8.
  EXPECT_EQ(DetectTextEncoding("[\xc0\xaf]"), TextEncoding::ShiftJis);
  EXPECT_EQ(DetectTextEncoding("[\xed\xa0\x80]"), TextEncoding::ShiftJis);
}

TEST(SettingsFileEncodings, UnpairedUtf16UnitsAndAnOddLastByteAreKept) {
  // A lone high surrogate, a lone low one, a NUL unit and a dangling byte.
  const std::u16string odd = std::u16string(u"\uFEFF[o]\r\nx=") + char16_t(0xd800) + u"\r\ny=" + char16_t(0xdc00) +
                             u"\r\nz=" + char16_t(0) + u"\r\n";
  const std::string before = Utf16Bytes(odd, false) + "\x41";
  const std::string written = WriteSettingsText(before, kStored);
  ASSERT_GT(written.size(), before.size());
  EXPECT_EQ(written.substr(0, before.size() - 1), before.substr(0, before.size() - 1));
  EXPECT_EQ(written.back(), '\x41');
  EXPECT_TRUE(ReadSettingsText(written) == kStored);
}

TEST(SettingsFileEncodings, CarriageReturnsAloneAreKeptAsTheLineEnds) {
  const std::string section = "[\x82\xe4\x82\xe7\x82\xdb\x82\xf1]";
  const std::string lines = "\x90\xfc\x82\xcc\x90\x94";
  const std::string before = "[a]\rx=1\r" + section + "\r" + lines + "=5\r";
  EXPECT_EQ(ReadSettingsText(before).lineCount, 5);
  const std::string written = WriteSettingsText(before, kStored);
  EXPECT_EQ(written.find('\n'), std::string::npos) << "a line feed in a file of carriage returns";
  EXPECT_EQ(written.find("[a]\rx=1\r" + section + "\r" + lines + "=123\r"), 0u);
  EXPECT_TRUE(ReadSettingsText(written) == kStored);
  EXPECT_TRUE(ReadSettingsText(Utf16Bytes(u"\uFEFF[ゆらぽん]\r線の数=5\r", false)) == (Settings{5, 900, 1, 1, 8}));
}

TEST(SettingsFileEncodings, BlanksInsideTheBracketsFindTheSection) {
  const std::string spaced = "[ \x82\xe4\x82\xe7\x82\xdb\x82\xf1 ]\r\n\x90\xfc\x82\xcc\x90\x94=5\r\n";
  EXPECT_EQ(ReadSettingsText(spaced).lineCount, 5);
  const std::string written = WriteSettingsText(spaced, kStored);
  const std::string name = "\x82\xe4\x82\xe7\x82\xdb\x82\xf1";
  EXPECT_EQ(written.find(name), written.rfind(name)) << "a second section was added";
  EXPECT_EQ(written.find("[ \x82\xe4"), 0u);
  EXPECT_TRUE(ReadSettingsText(written) == kStored);
}

}  // namespace
