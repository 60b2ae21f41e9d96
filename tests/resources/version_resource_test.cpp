/*
 * Checks the version information and the display name built into the saver. The fixture copies the
 * whole version block into memory before each test, and the queries return pointers into that
 * copy, so it has to stay unchanged while they are in use. The name is read separately, from the
 * string table of the file itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"

namespace {

// The built .scr's version block, as Explorer and the Display control panel read it.
class VersionBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = Widen(EnvironmentValue("YURAPON_SCR"));
    DWORD ignored = 0;
    // Zero means that the block is absent or the file could not be read; the assertion then stops
    // the test before any query.
    const DWORD size = GetFileVersionInfoSizeW(path_.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version block";
    block_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(path_.c_str(), 0, size, block_.data()));
  }

  std::wstring Value(const wchar_t* query) {
    void* value = nullptr;
    UINT length = 0;
    // An empty string counts as missing too, so a failed comparison shows the marker and not a
    // blank.
    if (!VerQueryValueW(block_.data(), query, &value, &length) || length == 0) return L"<missing>";
    return std::wstring(static_cast<const wchar_t*>(value));
  }

  std::wstring path_;
  std::vector<char> block_;
};

}  // namespace

TEST_F(VersionBlock, IsJapaneseUnicodeWithTheProgramsNameAndVersion) {
  struct Translation { WORD language, codePage; };
  Translation* translations = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block_.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                             &length));
  ASSERT_GE(length, sizeof(Translation));
  // These two numbers form the key of the string queries below: 0x0411 is Japanese and 1200,
  // UTF-16, is 0x04B0, hence 041104B0.
  EXPECT_EQ(translations[0].language, 0x0411);
  EXPECT_EQ(translations[0].codePage, 1200);

  EXPECT_EQ(Value(L"\\StringFileInfo\\041104B0\\FileVersion"), L"2.00");
  EXPECT_EQ(Value(L"\\StringFileInfo\\041104B0\\FileDescription"), L"ゆらぽん");

  VS_FIXEDFILEINFO* fixed = nullptr;
  ASSERT_TRUE(VerQueryValueW(block_.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // Each half packs two 16-bit parts, so this is 1.0.0.1. The numeric version is stored apart from
  // the text and need not agree with it.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
}

// The product version is the project's one number; the file version above
// stays as it is whatever the release.
TEST_F(VersionBlock, ProductVersionIsTheProjects) {
  EXPECT_EQ(Value(L"\\StringFileInfo\\041104B0\\ProductVersion"), Widen(YURAPON_PROJECT_VERSION));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block_.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // For a project version 2.3.4 the halves would be 0x00020003 and 0x00040000: the patch goes in
  // the upper word and the fourth part stays zero.
  EXPECT_EQ(fixed->dwProductVersionMS, (YURAPON_PROJECT_VERSION_MAJOR << 16) | YURAPON_PROJECT_VERSION_MINOR);
  EXPECT_EQ(fixed->dwProductVersionLS, static_cast<DWORD>(YURAPON_PROJECT_VERSION_PATCH << 16));
}

TEST_F(VersionBlock, StringOneIsTheNameTheControlPanelLists) {
  // Mapped as data, so none of the saver's code runs, yet its resources can still be loaded.
  HMODULE saver = LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(saver, nullptr);
  wchar_t name[64] = L"";
  EXPECT_GT(LoadStringW(saver, 1, name, 64), 0);
  EXPECT_STREQ(name, L"ゆらぽん");
  FreeLibrary(saver);
}
