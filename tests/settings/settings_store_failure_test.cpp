// What the store does when the file cannot be read or replaced: each step
// made to fail in turn, files held open, marked read-only, a folder in the
// file's place, whatever a stopped write left beside it, and links.  Every
// time the old file stays whole, nothing is left beside it and the failure
// is reported.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "settings/settings_store.h"
#include "settings/settings_store_steps.h"
#include "support/files.h"
#include "support/message_pump.h"
#include "support/settings_files.h"

namespace {

const std::string kOld = "; kept\r\n[\x82\xe4\x82\xe7\x82\xdb\x82\xf1]\r\n\x90\xfc\x82\xcc\x90\x94=321\r\n";
const Settings kNew{77, 2345, 0, 0, 17};

std::string Names(const std::vector<std::wstring>& names) {
  std::string text;
  for (const std::wstring& name : names) text += " " + Utf8(name);
  return text;
}

// The steps a store took, and the one a test makes fail.
enum class Step { Open, Write, Flush, Move };
std::vector<Step> taken;
Step failing;
bool failAny = false;
DWORD failError = 0;

bool Fails(Step step) {
  taken.push_back(step);
  if (!failAny || failing != step) return false;
  SetLastError(failError);
  return true;
}

HANDLE WINAPI OpenStep(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD how,
                       DWORD flags, HANDLE model) {
  if (Fails(Step::Open)) return INVALID_HANDLE_VALUE;
  return CreateFileW(name, access, share, security, how, flags, model);
}

BOOL WINAPI WriteStep(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
  if (Fails(Step::Write)) {
    // Half the bytes arrive, as on a disk that fills up during the write.
    WriteFile(file, data, size / 2, written, overlapped);
    SetLastError(failError);
    return FALSE;
  }
  return WriteFile(file, data, size, written, overlapped);
}

BOOL WINAPI FlushStep(HANDLE file) {
  const BOOL flushed = FlushFileBuffers(file);
  return Fails(Step::Flush) ? FALSE : flushed;
}

BOOL WINAPI MoveStep(LPCWSTR from, LPCWSTR to, DWORD flags) {
  if (Fails(Step::Move)) return FALSE;
  return MoveFileExW(from, to, flags);
}

class SettingsStoreFailure : public WithoutSettingsFiles {
 protected:
  void SetUp() override {
    WithoutSettingsFiles::SetUp();
    CreateDirectoryW(DirectoryOf(SettingsWritePath()).c_str(), nullptr);
    taken.clear();
    failAny = false;
    settingsStoreSteps = {OpenStep, WriteStep, FlushStep, MoveStep};
  }
  void TearDown() override {
    settingsStoreSteps = SystemStoreSteps();
    for (HANDLE held : held_) CloseHandle(held);
    const std::wstring path = SettingsWritePath();
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(path.c_str());
    for (const std::wstring& name : LeftBeside()) {
      const std::wstring beside = DirectoryOf(path) + L"\\" + name;
      SetFileAttributesW(beside.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW((beside + L"\\inside").c_str());
      if (!DeleteFileW(beside.c_str())) RemoveDirectoryW(beside.c_str());
    }
    DeleteFileW(target_.c_str());
    WithoutSettingsFiles::TearDown();
  }

  // Holds the file open as another program would, until the test ends.
  void Hold(const std::wstring& path, DWORD access, DWORD share) {
    HANDLE held = CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << "could not hold " << Utf8(path) << " open: " << GetLastError();
    held_.push_back(held);
  }

  std::vector<HANDLE> held_;
  std::wstring target_;
};

}  // namespace

TEST_F(SettingsStoreFailure, EachStepThatFailsLeavesTheOldFileWholeAndNothingBeside) {
  struct Row {
    Step step;
    StoreStep reported;
    DWORD error;
  };
  const Row rows[] = {{Step::Open, StoreStep::Open, ERROR_ACCESS_DENIED},
                      {Step::Write, StoreStep::Write, ERROR_DISK_FULL},
                      {Step::Flush, StoreStep::Flush, ERROR_IO_DEVICE},
                      {Step::Move, StoreStep::Move, ERROR_SHARING_VIOLATION}};
  for (const Row& row : rows) {
    const std::string what = "step " + std::to_string(static_cast<int>(row.step));
    ASSERT_TRUE(WriteBytes(SettingsWritePath(), kOld));
    failAny = true;
    failing = row.step;
    failError = row.error;
    settings = kNew;
    const StoreResult result = WriteSettings();
    EXPECT_EQ(result.failed, row.reported) << what;
    EXPECT_EQ(result.error, row.error) << what;
    EXPECT_EQ(ReadBytes(SettingsWritePath()), kOld) << what << ": the old file was changed";
    EXPECT_TRUE(LeftBeside().empty()) << what << " left" << Names(LeftBeside());
  }
}

TEST_F(SettingsStoreFailure, TheNewFileIsOnDiskBeforeItIsMoved) {
  ASSERT_TRUE(WriteBytes(SettingsWritePath(), kOld));
  settings = kNew;
  EXPECT_TRUE(WriteSettings().stored());
  EXPECT_EQ(taken, (std::vector<Step>{Step::Open, Step::Write, Step::Flush, Step::Move}));
  settings = Settings{};
  ReadSettings();
  EXPECT_EQ(settings, kNew);
}

namespace {

// Says it succeeded, one byte short.
BOOL WINAPI ShortWrite(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
  return WriteFile(file, data, size - 1, written, overlapped);
}

}  // namespace

TEST_F(SettingsStoreFailure, AShortWriteIsAFailedWrite) {
  ASSERT_TRUE(WriteBytes(SettingsWritePath(), kOld));
  settingsStoreSteps.write = ShortWrite;
  settings = kNew;
  EXPECT_EQ(WriteSettings().failed, StoreStep::Write);
  EXPECT_EQ(ReadBytes(SettingsWritePath()), kOld);
  EXPECT_TRUE(LeftBeside().empty()) << "left" << Names(LeftBeside());
}

TEST_F(SettingsStoreFailure, AReadOnlyFileIsNotReplaced) {
  ASSERT_TRUE(WriteBytes(SettingsWritePath(), kOld));
  ASSERT_TRUE(SetFileAttributesW(SettingsWritePath().c_str(), FILE_ATTRIBUTE_READONLY));
  settings = kNew;
  EXPECT_EQ(WriteSettings().failed, StoreStep::ReadOnly);
  EXPECT_EQ(ReadBytes(SettingsWritePath()), kOld);
  EXPECT_NE(GetFileAttributesW(SettingsWritePath().c_str()) & FILE_ATTRIBUTE_READONLY, 0u) << "no longer read-only";
  EXPECT_TRUE(LeftBeside().empty()) << "left" << Names(LeftBeside());
}

TEST_F(SettingsStoreFailure, AFolderWhereTheFileGoesIsReported) {
  ASSERT_TRUE(CreateDirectoryW(SettingsWritePath().c_str(), nullptr));
  settings = kNew;
  EXPECT_EQ(WriteSettings().failed, StoreStep::IsFolder);
  EXPECT_NE(GetFileAttributesW(SettingsWritePath().c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_TRUE(LeftBeside().empty()) << "left" << Names(LeftBeside());
}

TEST_F(SettingsStoreFailure, AFileHeldOpenIsReadAsUnreadableAndNotReplaced) {
  struct Row {
    const char* what;
    DWORD share;
    StoreStep reported;
  };
  // Without read sharing nothing can read it; with read sharing alone it
  // can be read but not replaced.
  for (const Row& row : {Row{"no sharing", 0, StoreStep::Read},
                         Row{"read sharing only", FILE_SHARE_READ, StoreStep::Move}}) {
    ASSERT_TRUE(WriteBytes(SettingsWritePath(), kOld));
    Hold(SettingsWritePath(), GENERIC_READ, row.share);
    settings = kNew;
    const StoreResult result = WriteSettings();
    EXPECT_EQ(result.failed, row.reported) << row.what;
    if (row.share == 0) {
      EXPECT_EQ(ReadSettings(), SettingsFileRead::Unreadable) << row.what;
    }
    CloseHandle(held_.back());
    held_.pop_back();
    EXPECT_EQ(ReadBytes(SettingsWritePath()), kOld) << row.what;
    EXPECT_TRUE(LeftBeside().empty()) << row.what << " left" << Names(LeftBeside());
  }
}

TEST_F(SettingsStoreFailure, NothingAStoppedWriteLeftBesideBlocksTheNextOne) {
  const std::wstring beside = SettingsWritePath() + L".new";
  struct Row {
    const char* what;
    void (*make)(const std::wstring&);
    bool hold;
  };
  const Row rows[] = {
      {"a file held open", [](const std::wstring& path) { WriteBytes(path, "stale"); }, true},
      {"a read-only file",
       [](const std::wstring& path) {
         WriteBytes(path, "stale");
         SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
       },
       false},
      {"an empty folder", [](const std::wstring& path) { CreateDirectoryW(path.c_str(), nullptr); }, false},
      {"a folder with a file in it",
       [](const std::wstring& path) {
         CreateDirectoryW(path.c_str(), nullptr);
         WriteBytes(path + L"\\inside", "x");
       },
       false},
  };
  for (const Row& row : rows) {
    ASSERT_TRUE(WriteBytes(SettingsWritePath(), kOld));
    row.make(beside);
    if (row.hold) Hold(beside, GENERIC_READ, 0);
    settings = kNew;
    const StoreResult result = WriteSettings();
    EXPECT_TRUE(result.stored()) << row.what << ": step " << static_cast<int>(result.failed) << " error "
                                 << result.error;
    settings = Settings{};
    ReadSettings();
    EXPECT_EQ(settings, kNew) << row.what;
    for (const std::wstring& name : LeftBeside()) {
      EXPECT_EQ(DirectoryOf(SettingsWritePath()) + L"\\" + name, beside) << row.what << ": left " << Utf8(name);
    }
    for (HANDLE held : held_) CloseHandle(held);
    held_.clear();
    SetFileAttributesW(beside.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW((beside + L"\\inside").c_str());
    if (!DeleteFileW(beside.c_str())) RemoveDirectoryW(beside.c_str());
  }
}

TEST_F(SettingsStoreFailure, TheReplacementKeepsTheFilesAttributes) {
  ASSERT_TRUE(WriteBytes(SettingsWritePath(), kOld));
  const DWORD set = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  ASSERT_TRUE(SetFileAttributesW(SettingsWritePath().c_str(), set));
  ASSERT_EQ(GetFileAttributesW(SettingsWritePath().c_str()) & set, set) << "the system keeps no such attributes";
  settings = kNew;
  EXPECT_TRUE(WriteSettings().stored());
  EXPECT_EQ(GetFileAttributesW(SettingsWritePath().c_str()) & set, set);
  settings = Settings{};
  ReadSettings();
  EXPECT_EQ(settings, kNew);
}

namespace {

bool IsWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// Runs a shell command on the Unix side of Wine from the folder above
// `folder`, and waits until `done` holds.  The command goes in a script
// file, in UTF-8 as Unix sees names (the command line would reach the
// shell in the ANSI code page).  Wine cannot wait for a Unix program to
// end, hence the condition; and it keeps the program's folder in use for
// good, hence the folder above, which no test removes.
bool RunUnixShell(const std::wstring& folder, const std::string& command, const std::function<bool()>& done) {
  const std::wstring above = DirectoryOf(folder);
  const std::wstring script = above + L"\\yurapon-store-test.sh";
  if (!WriteBytes(script, "cd '" + Utf8(folder.substr(above.size() + 1)) + "' && " + command + "\n")) return false;
  std::wstring commandLine = L"sh yurapon-store-test.sh";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  const bool started = CreateProcessW(L"Z:\\bin\\sh", &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                                      above.c_str(), &startup, &process) != FALSE;
  if (started) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  const bool finished = started && PumpUntil(done, 30000);
  DeleteFileW(script.c_str());
  return finished;
}

bool Listed(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

std::string NameIn(const std::wstring& path) { return "'" + Utf8(path.substr(path.find_last_of(L'\\') + 1)) + "'"; }

// A symbolic link made as the user would make it, to a target in the
// folder above; Wine's own call makes none.
bool MakeSymbolicLink(const std::wstring& link, const std::wstring& targetName) {
  if (!IsWine()) {
    using SymbolicLink = BOOLEAN(WINAPI*)(LPCWSTR, LPCWSTR, DWORD);
    const auto symbolicLink = reinterpret_cast<SymbolicLink>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateSymbolicLinkW")));
    return symbolicLink != nullptr && symbolicLink(link.c_str(), (L"..\\" + targetName).c_str(), 0) != FALSE;
  }
  return RunUnixShell(DirectoryOf(link), "ln -s '../" + Utf8(targetName) + "' " + NameIn(link),
                      [&] { return Exists(link); });
}

// Removes the link itself: Wine's DeleteFileW removes what it leads to.
bool RemoveSymbolicLink(const std::wstring& link) {
  if (!IsWine()) return DeleteFileW(link.c_str()) != FALSE;
  return RunUnixShell(DirectoryOf(link), "rm -f " + NameIn(link), [&] { return !Listed(link); });
}

}  // namespace

TEST_F(SettingsStoreFailure, ALinkIsWrittenThroughToItsTarget) {
  target_ = DirectoryOf(DirectoryOf(SettingsWritePath())) + L"\\yurapon-link-target.ini";
  ASSERT_TRUE(WriteBytes(target_, kOld));
  ASSERT_TRUE(MakeSymbolicLink(SettingsWritePath(), L"yurapon-link-target.ini")) << "no symbolic link could be made";
  ReadSettings();
  ASSERT_EQ(settings.lineCount, 321) << "the link does not lead to the target";
  settings = kNew;
  EXPECT_TRUE(WriteSettings().stored());
  settings = Settings{};
  ReadSettings();
  EXPECT_EQ(settings, kNew);
  EXPECT_EQ(ReadBytes(target_), ReadBytes(SettingsWritePath())) << "the link was replaced by a file of its own";
  EXPECT_TRUE(LeftBeside().empty()) << "left" << Names(LeftBeside());
  EXPECT_TRUE(RemoveSymbolicLink(SettingsWritePath())) << "the link would not go";
}

TEST_F(SettingsStoreFailure, AHardLinkedFileIsReplacedWholeAndTheOtherNameKeepsTheOldFile) {
  // Replacing the file in one step cannot keep a hard link; writing in
  // place could leave a torn file.  The link goes, and both files are whole.
  target_ = DirectoryOf(DirectoryOf(SettingsWritePath())) + L"\\yurapon-hard-link.ini";
  ASSERT_TRUE(WriteBytes(SettingsWritePath(), kOld));
  ASSERT_TRUE(CreateHardLinkW(target_.c_str(), SettingsWritePath().c_str(), nullptr)) << GetLastError();
  settings = kNew;
  EXPECT_TRUE(WriteSettings().stored());
  settings = Settings{};
  ReadSettings();
  EXPECT_EQ(settings, kNew);
  EXPECT_EQ(ReadBytes(target_), kOld);
  EXPECT_TRUE(LeftBeside().empty()) << "left" << Names(LeftBeside());
}
