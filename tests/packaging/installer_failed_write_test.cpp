#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "packaging/installer_support.h"
#include "support/files.h"
#include "support/saver_process.h"
#include "support/test_window.h"

using namespace installer;

// The installer when it cannot write the new saver: run by
// installer_failed_write_test.sh, which lets no program of this test write
// a file as large as the saver.  The old saver, in use or not, must be
// where it was, whole, with nothing of the new one and no copy left aside.

namespace {

constexpr DWORD kExitNotChanged = 2;

std::wstring Scratch() { return Widen(EnvironmentValue("YURAPON_FAILED_WRITE_SCRATCH")); }

// Files in System32 whose names begin with the saver's and go on; deleted
// when `remove`.
std::wstring OtherSaverFiles(bool remove = false) {
  std::wstring names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((SaverPath() + L"?*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names += std::wstring(found.cFileName) + L" ";
    if (remove) DeleteFileW((System32() + L"\\" + found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

}  // namespace

TEST(InstallerFailedWrite, TheOldSaverStaysWhereItWasWhole) {
  ASSERT_FALSE(Scratch().empty()) << "run this by installer_failed_write_test.sh";
  // The limit holds: a file as large as the saver cannot be written.
  const std::wstring probe = Scratch() + L"\\probe";
  EXPECT_FALSE(WriteBytes(probe, std::string(std::atoi(EnvironmentValue("YURAPON_FILE_SIZE_LIMIT").c_str()) + 1, 'x')))
      << "files as large as the saver can be written, so the installer's write would not fail";
  DeleteFileW(probe.c_str());

  for (const char* use : {"nothing-in-use", "preview-running"}) {
    SCOPED_TRACE(use);
    Restart();
    DeleteFileW(SaverPath().c_str());
    OtherSaverFiles(true);
    ASSERT_FALSE(Exists(SaverPath())) << "a saver from an earlier run is still in use";
    ASSERT_EQ(OtherSaverFiles(), L"") << "files from an earlier run are still in use";
    const std::wstring old = Scratch() + L"\\old-" + Widen(use) + L".scr";
    const std::string oldBytes = ReadBytes(old);
    ASSERT_FALSE(oldBytes.empty()) << "no old saver " << Utf8(old);
    // A rename, which writes nothing.
    ASSERT_TRUE(MoveFileExW(old.c_str(), SaverPath().c_str(), 0)) << "error " << GetLastError();
    ASSERT_TRUE(ReadBytes(SaverPath()) == oldBytes);
    HWND settings = nullptr;
    std::unique_ptr<SaverProcess> preview;
    if (std::string(use) == "preview-running") {
      settings = MakeTestWindow(L"YuraponFailedWriteSettings", GRAY_BRUSH, 0, 100, 100, 152, 112);
      _putenv(("YURAPON_SCR=" + Utf8(SaverPath())).c_str());
      preview = std::make_unique<SaverProcess>(L"/p " + std::to_wstring(reinterpret_cast<uintptr_t>(settings)));
      ASSERT_NE(preview->WaitForWindow(30000, settings), nullptr) << "the old saver's preview did not show";
    }

    EXPECT_EQ(RunToEnd(SetupProgram(), L"/S"), kExitNotChanged);
    if (preview) {
      EXPECT_TRUE(preview->Running()) << "the preview ended, so the saver's file was not in use";
    }
    EXPECT_TRUE(ReadBytes(SaverPath()) == oldBytes) << Utf8(SaverPath()) << " is not the old saver, whole";
    EXPECT_EQ(OtherSaverFiles(), L"") << "left beside the saver";
    preview.reset();
    if (settings != nullptr) DestroyWindow(settings);
  }
  DeleteFileW(SaverPath().c_str());
  Restart();
}
