// The portable reader and writer against the Windows profile functions
// they replace, on hand-edited files, in the code page this test runs in
// (932 and 1252): the same values read, the same bytes written.  Where they
// part, the row says why: the file is code page 932 text on every system
// unless an editor saved it in UTF-8 or UTF-16, and every byte outside the
// lines written is kept.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "settings/ini_file.h"
#include "settings/settings.h"
#include "support/files.h"
#include "support/utf16_bytes.h"

namespace {

// The profile functions read and write ANSI text; handing them the code
// page 932 bytes as ANSI text is how the store used them.
std::wstring AnsiText(const std::string& bytes) {
  const int length = MultiByteToWideChar(CP_ACP, 0, bytes.c_str(), -1, nullptr, 0);
  std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
  if (length > 1) MultiByteToWideChar(CP_ACP, 0, bytes.c_str(), -1, &wide[0], length);
  return wide;
}

const char16_t kFiveKeysUtf16[] = u"\uFEFF[ゆらぽん]\r\n線の数=5\r\n細かさ=6\r\n先頭色=0\r\n最後尾色=0\r\n変化量=7\r\n";
const char kFiveKeysUtf8[] = "[ゆらぽん]\r\n線の数=5\r\n細かさ=6\r\n先頭色=0\r\n最後尾色=0\r\n変化量=7\r\n";

enum Parting { kAgree = 0, kRead932 = 1, kRead1252 = 2, kWrite932 = 4, kWrite1252 = 8 };

struct Row {
  const char* what;
  std::string file;  // UTF-8 written readably, turned into code page 932
  int parting;       // where the profile functions give something else, and why
  const char* why;
  std::string raw = std::string();  // bytes appended after `file` as they are
};

const Row kRows[] = {
    {"no file", "", kAgree, ""},
    {"the five keys", "[ゆらぽん]\r\n線の数=5\r\n細かさ=6\r\n先頭色=1\r\n最後尾色=1\r\n変化量=7\r\n", kAgree, ""},
    {"other sections around it", "[前]\r\nx=1\r\n[ゆらぽん]\r\n線の数=5\r\n[後]\r\ny=2\r\n", kAgree, ""},
    {"comments and unknown keys", "[ゆらぽん]\r\n;メモ\r\nunknown=3\r\n線の数=5\r\n", kAgree, ""},
    {"keys in any order", "[ゆらぽん]\r\n変化量=7\r\n線の数=5\r\n", kAgree, ""},
    {"blanks around a key and its value", "[ゆらぽん]\r\n  線の数 \t=  5  \r\n", kAgree, ""},
    {"quoted values", "[ゆらぽん]\r\n線の数=\"42\"\r\n細かさ='43'\r\n", kAgree, ""},
    {"hex, octal and text values", "[ゆらぽん]\r\n線の数=0x1F\r\n細かさ=0o17\r\n変化量=abc\r\n", kAgree, ""},
    {"an empty value and a key without one", "[ゆらぽん]\r\n線の数=\r\n細かさ\r\n", kAgree, ""},
    {"a missing section after a file with no final line end", "[前]\r\nx=1", kAgree, ""},
    {"only the first of two sections of the name",
     "[ゆらぽん]\r\n細かさ=6\r\n[前]\r\nx=1\r\n[ゆらぽん]\r\n線の数=5\r\n", kAgree, ""},
    {"the section name in other case of ASCII letters", "[ABC]\r\nx=1\r\n[ゆらぽん]\r\n線の数=5\r\n", kAgree, ""},
    {"an unclosed bracket line in the section", "[ゆらぽん]\r\n[開\r\n線の数=5\r\n", kAgree, ""},
    {"line feeds alone", "[ゆらぽん]\n線の数=5\n[後]\ny=2\n", kWrite932 | kWrite1252,
     "the profile functions write every line of the file anew with CR LF; only our lines are ours to write"},
    {"blank lines and indented lines", "\r\n[前]\r\n  x=1\r\n\r\n[ゆらぽん]\r\n線の数=5\r\n\r\n", kWrite932 | kWrite1252,
     "the profile functions drop blank lines and indentation everywhere in the file"},
    {"text after a section's closing bracket", "[ゆらぽん] メモ\r\n線の数=5\r\n", kWrite932 | kWrite1252,
     "the profile functions drop it"},
    {"a hand-edited look-alike of 先頭色 (90 E6 93 AA 90 66)", "[ゆらぽん]\r\n", kRead1252 | kWrite1252,
     "on code page 1252 the profile functions take the second byte 66 for the letter f, the same as F (46)",
     "\x90\xe6\x93\xaa\x90\x66=0\r\n"},
    // On code page 1252 FC is ü and DC is Ü, yet only ASCII letters fold.
    {"a look-alike of 線の数 with FC as DC", "[ゆらぽん]\r\n", kAgree, "", "\x90\xdc\x82\xcc\x90\x94=5\r\n"},
    {"an ideographic space before a value", "[ゆらぽん]\r\n線の数=　7\r\n", kRead932 | kRead1252,
     "the reader takes the ideographic space (81 40) for a blank, as it always has; Wine's profile functions do not"},
    {"an ideographic space before a key", "[ゆらぽん]\r\n　線の数=7\r\n", kRead932 | kRead1252 | kWrite932 | kWrite1252,
     "the same blank: the reader finds the key, Wine's profile functions see another"},
    {"an ideographic space after a value", "[ゆらぽん]\r\n線の数=7　\r\n", kAgree, ""},
    {"UTF-16 little endian with a mark", "", kAgree, "", Utf16Bytes(kFiveKeysUtf16, false)},
    {"UTF-16 big endian with a mark", "", kAgree, "", Utf16Bytes(kFiveKeysUtf16, true)},
    {"UTF-16 with another section and a key missing", "", kAgree, "",
     Utf16Bytes(u"\uFEFF[他]\r\nx=1\r\n[ゆらぽん]\r\n線の数=5\r\n", false)},
    {"UTF-8 with a mark", "", kAgree, "", std::string("\xef\xbb\xbf") + kFiveKeysUtf8},
    {"UTF-8 without a mark", "", kRead932 | kRead1252 | kWrite932 | kWrite1252,
     "the profile functions take a file without a mark for ANSI text; we read the UTF-8 an editor saved, and write "
     "it back in UTF-8",
     kFiveKeysUtf8},
    {"carriage returns alone", "[ゆらぽん]\r線の数=5\r細かさ=6\r", kWrite932 | kWrite1252,
     "the profile functions write every line anew with CR LF; a file of carriage returns keeps them"},
    {"blanks inside the section's brackets", "[ ゆらぽん ]\r\n線の数=5\r\n", kWrite932 | kWrite1252,
     "the profile functions write the section line anew without the blanks; we keep it"},
};

const Settings kWritten{123, 456, 0, 0, 9};

class ProfileAgreement : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"yurapon-profile-agreement";
    CreateDirectoryW(folder_.c_str(), nullptr);
  }
  void TearDown() override { RemoveDirectoryW(folder_.c_str()); }

  // A file of its own for each use, so the profile functions' cache of
  // files they have read never answers for another.
  std::wstring FreshFile() { return folder_ + L"\\" + std::to_wstring(next_++) + L".ini"; }

  static void Forget(const std::wstring& path) {
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path.c_str());
    DeleteFileW(path.c_str());
  }

  std::wstring folder_;
  int next_ = 0;
};

std::string Bytes(const Row& row) { return Cp932(row.file) + row.raw; }

// A file with a byte order mark is Unicode text to the profile functions,
// so the names they are given are the Unicode ones in every code page; in
// any other file they are the code page 932 bytes as ANSI text.
std::wstring NameFor(const std::string& bytes, const char* utf8, const char* cp932) {
  const TextEncoding encoding = DetectTextEncoding(bytes);
  const bool marked = encoding == TextEncoding::Utf8WithMark || encoding == TextEncoding::Utf16Le ||
                      encoding == TextEncoding::Utf16Be;
  return marked ? Widen(utf8) : AnsiText(cp932);
}

int CodePageBit(int for932, int for1252) { return GetACP() == 932 ? for932 : for1252; }

TEST(ProfileAgreementLocale, RunsInCodePage932Or1252) { EXPECT_TRUE(GetACP() == 932 || GetACP() == 1252) << GetACP(); }

TEST_F(ProfileAgreement, SameValuesRead) {
  for (const Row& row : kRows) {
    const std::string bytes = Bytes(row);
    const std::wstring path = FreshFile();
    if (!bytes.empty()) {
      ASSERT_TRUE(WriteBytes(path, bytes));
    }
    const Settings portable = ReadSettingsText(bytes);
    bool same = true;
    std::string both;
    for (const SettingDescription& key : kSettingTable) {
      const int32_t profile = static_cast<int32_t>(
          GetPrivateProfileIntW(NameFor(bytes, kProgramNameUtf8, kSectionCp932).c_str(),
                                NameFor(bytes, key.keyUtf8, key.keyCp932).c_str(), key.defaultValue, path.c_str()));
      same = same && profile == portable.*key.field;
      both += " " + std::to_string(profile) + "/" + std::to_string(portable.*key.field);
    }
    Forget(path);
    if ((row.parting & CodePageBit(kRead932, kRead1252)) != 0) {
      EXPECT_FALSE(same) << row.what << " is said to read otherwise (" << row.why << ")";
    } else {
      EXPECT_TRUE(same) << row.what << ": profile/portable" << both;
    }
  }
}

TEST_F(ProfileAgreement, SameBytesWritten) {
  for (const Row& row : kRows) {
    const std::string bytes = Bytes(row);
    const std::wstring path = FreshFile();
    if (!bytes.empty()) {
      ASSERT_TRUE(WriteBytes(path, bytes));
    }
    for (const SettingDescription& key : kSettingTable) {
      WritePrivateProfileStringW(NameFor(bytes, kProgramNameUtf8, kSectionCp932).c_str(),
                                 NameFor(bytes, key.keyUtf8, key.keyCp932).c_str(),
                                 std::to_wstring(kWritten.*key.field).c_str(), path.c_str());
    }
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path.c_str());
    const std::string profile = ReadBytes(path);
    Forget(path);
    const std::string portable = WriteSettingsText(bytes, kWritten);
    if ((row.parting & CodePageBit(kWrite932, kWrite1252)) != 0) {
      EXPECT_NE(profile, portable) << row.what << " is said to write otherwise (" << row.why << ")";
    } else {
      EXPECT_EQ(profile, portable) << row.what;
    }
  }
}

}  // namespace
