#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "packaging/installer_support.h"
#include "support/files.h"
#include "support/saver_process.h"
#include "support/test_window.h"

using namespace installer;

// The installer and the uninstaller on a desktop where the saver's file is
// in use: the screen-saver settings show its preview, or the saver runs.
// Such a file cannot be deleted or written, but it can be renamed; what is
// on disk afterwards, what waits for a restart and the exit code have to
// agree with what was asked.

namespace {

constexpr DWORD kExitDone = 0;
constexpr DWORD kExitRestartNeeded = 3010;
const wchar_t kSessionManagerKey[] = L"System\\CurrentControlSet\\Control\\Session Manager";

// An older version, as far as the installer can tell: the same program with
// bytes after its image, so it still runs.
std::string OldSaverBytes() { return NewSaverBytes() + "an older version of the saver"; }

// What the system deletes at the next restart: the sources of the pending
// operations that have no target, without their "\??\" prefix.
std::vector<std::wstring> DeletionsAtRestart() {
  std::vector<std::wstring> deletions;
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManagerKey, 0, KEY_READ | KEY_WOW64_64KEY, &opened) != ERROR_SUCCESS)
    return deletions;
  DWORD size = 0;
  DWORD type = 0;
  if (RegQueryValueExW(opened, L"PendingFileRenameOperations", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == REG_MULTI_SZ) {
    std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
    RegQueryValueExW(opened, L"PendingFileRenameOperations", nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                     &size);
    std::vector<std::wstring> strings(1);
    for (size_t i = 0; i < size / sizeof(wchar_t); ++i) {
      if (data[i] == L'\0') {
        strings.emplace_back();
      } else {
        strings.back() += data[i];
      }
    }
    // Pairs of source and target; an empty target means delete.
    for (size_t i = 0; i + 1 < strings.size() && !strings[i].empty(); i += 2) {
      if (!strings[i + 1].empty()) continue;
      const std::wstring& source = strings[i];
      deletions.push_back(source.rfind(L"\\??\\", 0) == 0 ? source.substr(4) : source);
    }
  }
  RegCloseKey(opened);
  return deletions;
}

// The files the system deletes at restart that were moved aside from the
// saver's name.
std::vector<std::wstring> MovedSavers() {
  std::vector<std::wstring> moved;
  const std::wstring folder = Lower(System32() + L"\\");
  for (const std::wstring& path : DeletionsAtRestart()) {
    if (Lower(path).rfind(folder + L"yurapon", 0) == 0) moved.push_back(path);
  }
  return moved;
}

// Leaves no saver, no moved-aside copy and nothing pending from an earlier run.
void StartClean() {
  Restart();
  if (!UninstallerPath().empty()) UninstallFromCopy();
  DeleteFileW(SaverPath().c_str());
  ASSERT_FALSE(Exists(SaverPath())) << "a saver from an earlier run is still in use";
  ASSERT_TRUE(MovedSavers().empty());
}

enum class InUse { Nothing, Preview, Saver };

const char* Describe(InUse use) {
  switch (use) {
    case InUse::Nothing: return "nothing in use";
    case InUse::Preview: return "the preview running";
    case InUse::Saver: return "the saver running";
  }
  return "?";
}

// Runs the installed saver as Windows does while the test needs its file in use.
class SaverInUse {
 public:
  explicit SaverInUse(InUse use) : use_(use) {
    if (use == InUse::Nothing) return;
    _putenv(("YURAPON_SCR=" + Utf8(SaverPath())).c_str());
    if (use == InUse::Preview) {
      parent_ = MakeTestWindow(L"YuraponInUseTestSettings", GRAY_BRUSH, 0, 100, 100, 152, 112);
      process_.reset(new SaverProcess(L"/p " + std::to_wstring(reinterpret_cast<uintptr_t>(parent_))));
    } else {
      process_.reset(new SaverProcess(L"/s"));
    }
    shown_ = process_->Started() && process_->WaitForWindow(30000, parent_) != nullptr;
  }
  ~SaverInUse() {
    process_.reset();
    if (parent_ != nullptr) DestroyWindow(parent_);
  }
  SaverInUse(const SaverInUse&) = delete;
  SaverInUse& operator=(const SaverInUse&) = delete;

  bool Shown() const { return use_ == InUse::Nothing || shown_; }
  bool StillRunning() const { return use_ == InUse::Nothing || process_->Running(); }
  void End() { process_.reset(); }

 private:
  InUse use_;
  HWND parent_ = nullptr;
  std::unique_ptr<SaverProcess> process_;
  bool shown_ = false;
};

struct InUseCase {
  InUse use;
  DWORD exitCode;
};

const InUseCase kCases[] = {
    {InUse::Nothing, kExitDone},
    {InUse::Preview, kExitRestartNeeded},
    {InUse::Saver, kExitRestartNeeded},
};

}  // namespace

TEST(InstallerInUse, UpgradePutsTheNewSaverInPlaceAndTheOldOneGoesAtRestart) {
  const std::string newSaver = NewSaverBytes();
  ASSERT_FALSE(newSaver.empty()) << "no built saver in YURAPON_SCR_UNIX";
  for (const InUseCase& c : kCases) {
    SCOPED_TRACE(Describe(c.use));
    StartClean();
    ASSERT_EQ(RunToEnd(SetupProgram(), L"/S"), kExitDone) << "the first install";
    ASSERT_TRUE(WriteBytes(SaverPath(), OldSaverBytes()));
    SaverInUse inUse(c.use);
    ASSERT_TRUE(inUse.Shown()) << "the old saver did not show its window";

    EXPECT_EQ(RunToEnd(SetupProgram(), L"/S"), c.exitCode);
    EXPECT_TRUE(inUse.StillRunning()) << "the saver ended while the installer ran, so its file was not in use";
    EXPECT_TRUE(ReadBytes(SaverPath()) == newSaver) << Utf8(SaverPath()) << " is not the new saver";
    const std::vector<std::wstring> moved = MovedSavers();
    if (c.use == InUse::Nothing) {
      EXPECT_TRUE(moved.empty()) << "a file is left for a restart though nothing was in use";
    } else {
      ASSERT_EQ(moved.size(), 1u) << "the old saver is not the one file deleted at restart";
      EXPECT_TRUE(ReadBytes(moved[0]) == OldSaverBytes()) << Utf8(moved[0]) << " is not the old saver";
      EXPECT_NE(Lower(moved[0]).substr(moved[0].size() - 4), L".scr") << "the old saver is still listed as a saver";
      inUse.End();
      Restart();
      EXPECT_FALSE(Exists(moved[0])) << "the restart left " << Utf8(moved[0]);
      EXPECT_TRUE(ReadBytes(SaverPath()) == newSaver) << "the restart took the new saver";
    }
  }
  StartClean();
}

TEST(InstallerInUse, UninstallRemovesTheSaverNowOrAtRestartAndSaysWhich) {
  for (const InUseCase& c : kCases) {
    SCOPED_TRACE(Describe(c.use));
    StartClean();
    ASSERT_EQ(RunToEnd(SetupProgram(), L"/S"), kExitDone) << "the install";
    const std::string installed = ReadBytes(SaverPath());
    const std::wstring uninstaller = UninstallerPath();
    SaverInUse inUse(c.use);
    ASSERT_TRUE(inUse.Shown()) << "the installed saver did not show its window";

    EXPECT_EQ(UninstallFromCopy(), c.exitCode);
    EXPECT_TRUE(inUse.StillRunning()) << "the saver ended while the uninstaller ran, so its file was not in use";
    EXPECT_FALSE(Exists(SaverPath())) << "the uninstaller left " << Utf8(SaverPath());
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey)) << "the uninstall entry stayed";
    EXPECT_FALSE(Exists(uninstaller)) << "the uninstaller left itself";
    const std::vector<std::wstring> moved = MovedSavers();
    if (c.use == InUse::Nothing) {
      EXPECT_TRUE(moved.empty()) << "a file is left for a restart though nothing was in use";
    } else {
      ASSERT_EQ(moved.size(), 1u) << "the saver is not the one file deleted at restart";
      EXPECT_TRUE(ReadBytes(moved[0]) == installed) << Utf8(moved[0]) << " is not the saver that was in use";
      EXPECT_NE(Lower(moved[0]).substr(moved[0].size() - 4), L".scr") << "the saver is still listed as a saver";
      inUse.End();
      Restart();
      EXPECT_FALSE(Exists(moved[0])) << "the restart left " << Utf8(moved[0]);
    }
  }
  StartClean();
}
