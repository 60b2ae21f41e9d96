#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "about/maker_texts.h"
#include "packaging/installer_support.h"
#include "support/files.h"
#include "support/message_pump.h"
#include "support/saver_process.h"
#include "support/test_window.h"

using namespace installer;

// What a silent install and uninstall leave behind, read back from the
// registry, the file system and the installer's own resources.

namespace {

bool ReadValue(HKEY root, const wchar_t* key, const wchar_t* name, DWORD* type, std::wstring* text, DWORD* number) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key, 0, KEY_READ | KEY_WOW64_64KEY, &opened) != ERROR_SUCCESS) return false;
  wchar_t buffer[1024] = L"";
  DWORD size = sizeof buffer - sizeof buffer[0];
  const LONG got = RegQueryValueExW(opened, name, nullptr, type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(opened);
  if (got != ERROR_SUCCESS) return false;
  if (text != nullptr) *text = buffer;
  if (number != nullptr) memcpy(number, buffer, sizeof *number);
  return true;
}

void WriteString(HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& value) {
  HKEY opened = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr), ERROR_SUCCESS);
  RegSetValueExW(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(opened);
}

unsigned long long FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::wstring TempFolder() {
  wchar_t temp[MAX_PATH] = L"";
  GetTempPathW(MAX_PATH, temp);
  return temp;
}

// The folders in %TEMP% that an uninstaller's copy of itself runs from.
std::set<std::wstring> UninstallerTempFolders() {
  std::set<std::wstring> folders;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((TempFolder() + L"~nsu*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return folders;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) folders.insert(TempFolder() + found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return folders;
}

// Whether no process runs a program from one of these folders.
bool CopiesEnded(const std::set<std::wstring>& folders) {
  // Newer than the Windows the build's headers describe.
  using QueryImageName = BOOL(WINAPI*)(HANDLE, DWORD, LPWSTR, PDWORD);
  const auto queryImageName = reinterpret_cast<QueryImageName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "QueryFullProcessImageNameW")));
  constexpr DWORD kQueryLimitedInformation = 0x1000;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (queryImageName == nullptr || snapshot == INVALID_HANDLE_VALUE) return false;
  bool ended = true;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && ended; more = Process32NextW(snapshot, &entry)) {
    HANDLE process = OpenProcess(kQueryLimitedInformation, FALSE, entry.th32ProcessID);
    if (process == nullptr) continue;
    wchar_t image[MAX_PATH] = L"";
    DWORD length = MAX_PATH;
    if (queryImageName(process, 0, image, &length)) {
      for (const std::wstring& folder : folders) {
        if (Lower(image).rfind(Lower(folder + L"\\"), 0) == 0) ended = false;
      }
    }
    CloseHandle(process);
  }
  CloseHandle(snapshot);
  return ended;
}

// Uninstalls as Apps does and waits for the uninstaller's copy, which goes
// on after the program returns, to have removed the entry and the saver,
// and to have ended.
void UninstallAndWait() {
  const std::wstring uninstaller = UninstallerPath();
  if (uninstaller.empty()) return;
  RunToEnd(uninstaller, L"/S");
  EXPECT_TRUE(PumpUntil(
      [&] {
        return !Exists(uninstaller) && !Exists(SaverPath()) && !KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey) &&
               CopiesEnded(UninstallerTempFolders());
      },
      kDeadlineMs))
      << "the uninstaller did not remove the saver, its entry and itself, and end";
}

// The batch file the README gives for an uninstall that returns its exit
// code: the block of the bat fence after the words that introduce it.
std::string ReadmeUninstallScript() {
  const std::string readme = ReadBytes(SourceFile("README.md"));
  const size_t intro = readme.find("A batch file that needs the exit code");
  if (intro == std::string::npos) return "";
  const std::string fence = "```bat\n";
  const size_t start = readme.find(fence, intro);
  if (start == std::string::npos) return "";
  const size_t end = readme.find("```", start + fence.size());
  if (end == std::string::npos) return "";
  std::string script;
  for (char c : readme.substr(start + fence.size(), end - start - fence.size())) {
    if (c == '\n') script += '\r';
    script += c;
  }
  return script;
}

// Runs `script` as a batch file from a folder of the test's own, with the
// exit code the script leaves in %code%; STILL_ACTIVE when it did not end.
DWORD RunBatch(const std::string& script) {
  const std::wstring folder = TempFolder() + L"yurapon-readme-uninstall-test";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring batch = folder + L"\\uninstall.bat";
  if (!WriteBytes(batch, "@echo off\r\n" + script + "exit /b %code%\r\n")) {
    ADD_FAILURE() << "could not write " << Utf8(batch);
    return STILL_ACTIVE;
  }
  std::wstring command = L"\"" + System32() + L"\\cmd.exe\" /c \"" + batch + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, folder.c_str(),
                      &startup, &info)) {
    ADD_FAILURE() << "could not start " << Utf8(command) << ": error " << GetLastError();
    return STILL_ACTIVE;
  }
  const bool ended = PumpUntil([&] { return WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0; }, kDeadlineMs);
  DWORD code = STILL_ACTIVE;
  if (ended) GetExitCodeProcess(info.hProcess, &code);
  EXPECT_TRUE(ended) << "the batch file did not end within " << kDeadlineMs / 1000 << " s";
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  DeleteFileW(batch.c_str());
  RemoveDirectoryW(folder.c_str());
  return code;
}

}  // namespace

// An uninstall that waits and gives its exit code, as the README tells a
// script to run it: with nothing in use it ends with 0 and leaves neither
// the install folder nor the uninstaller's copy; with the saver in use its
// code says that a restart finishes the work.  Run in place, the
// uninstaller's own file and its folder wait for the restart, and say so.
TEST(InstallerResults, ScriptedUninstallGivesItsCodeAndLeavesNoFolder) {
  const std::string script = ReadmeUninstallScript();
  ASSERT_FALSE(script.empty()) << "no batch file for the uninstall in the README";
  const std::wstring copy = TempFolder() + L"yurapon-uninstall.exe";
  ASSERT_NE(script.find("%TEMP%\\yurapon-uninstall.exe"), std::string::npos) << "the README's copy is elsewhere";
  const struct {
    const char* what;
    bool inPlace;
    bool previewRuns;
    DWORD exitCode;
  } cases[] = {
      {"the README's batch file", false, false, 0},
      {"the README's batch file, the preview running", false, true, 3010},
      {"uninstall.exe /S _?= in place", true, false, 3010},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    ASSERT_EQ(RunToEnd(SetupProgram(), L"/S"), 0u) << "the install";
    const std::wstring uninstaller = UninstallerPath();
    const std::wstring folder = DirectoryOf(uninstaller);
    // The README names the folder the installer chooses.
    ASSERT_EQ(Lower(folder), Lower(L"C:\\Program Files\\yurapon"));
    ASSERT_TRUE(Exists(uninstaller));
    HWND settings = nullptr;
    std::unique_ptr<SaverProcess> preview;
    if (c.previewRuns) {
      settings = MakeTestWindow(L"YuraponScriptedUninstallSettings", GRAY_BRUSH, 0, 100, 100, 152, 112);
      _putenv(("YURAPON_SCR=" + Utf8(SaverPath())).c_str());
      preview = std::make_unique<SaverProcess>(L"/p " + std::to_wstring(reinterpret_cast<uintptr_t>(settings)));
      ASSERT_NE(preview->WaitForWindow(30000, settings), nullptr) << "the saver's preview did not show";
    }

    const DWORD code = c.inPlace ? RunToEnd(uninstaller, L"/S _?=" + folder) : RunBatch(script);
    EXPECT_EQ(code, c.exitCode);
    if (preview) {
      EXPECT_TRUE(preview->Running()) << "the preview ended, so the saver's file was not in use";
    }
    EXPECT_FALSE(Exists(SaverPath())) << "the uninstall left " << Utf8(SaverPath());
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey)) << "the uninstall entry stayed";
    if (c.inPlace) {
      Restart();
    } else {
      EXPECT_FALSE(Exists(copy)) << "the script left " << Utf8(copy);
    }
    EXPECT_FALSE(Exists(folder)) << "the uninstall left " << Utf8(folder);
    preview.reset();
    if (settings != nullptr) DestroyWindow(settings);
  }
  Restart();
}

// Windows' own dialog turns screen saving on when a saver is chosen and
// leaves the timeout alone; so does "make current".  Without it the
// installer changes neither.
TEST(InstallerResults, MakeCurrentTurnsScreenSavingOnAndKeepsTheTimeout) {
  const struct {
    const wchar_t* parameters;
    bool makesCurrent;
  } cases[] = {{L"/S /CURRENT", true}, {L"/S", false}};
  // What this process reads back through the system may be cached; the
  // registry is what every program reads at its start.
  const std::wstring other = L"C:\\windows\\system32\\other.scr";
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.parameters));
    // Screen saving off, as choosing none in Windows' dialog leaves it.
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, SPIF_UPDATEINIFILE));
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETSCREENSAVETIMEOUT, 420, nullptr, SPIF_UPDATEINIFILE));
    WriteString(HKEY_CURRENT_USER, kDesktopKey, L"SCRNSAVE.EXE", other);
    ASSERT_EQ(StringValue(HKEY_CURRENT_USER, kDesktopKey, L"ScreenSaveActive"), L"0");

    EXPECT_EQ(RunToEnd(SetupProgram(), c.parameters), 0u);
    const std::wstring current = StringValue(HKEY_CURRENT_USER, kDesktopKey, L"SCRNSAVE.EXE");
    // Windows paths compare without regard to case.
    EXPECT_EQ(Lower(current), Lower(c.makesCurrent ? SaverPath() : other));
    EXPECT_EQ(StringValue(HKEY_CURRENT_USER, kDesktopKey, L"ScreenSaveActive"), c.makesCurrent ? L"1" : L"0");
    EXPECT_EQ(StringValue(HKEY_CURRENT_USER, kDesktopKey, L"ScreenSaveTimeOut"), L"420");
  }
  DeleteValue(HKEY_CURRENT_USER, kDesktopKey, L"SCRNSAVE.EXE");
  RunToEnd(SetupProgram(), L"/S");
  UninstallAndWait();
}

// Apps shows the size in KB of what the installer put on the disk.
TEST(InstallerResults, UninstallEntryGivesTheInstalledSize) {
  ASSERT_EQ(RunToEnd(SetupProgram(), L"/S"), 0u);
  const std::wstring uninstaller = UninstallerPath();
  ASSERT_FALSE(uninstaller.empty()) << "no uninstall entry";
  const unsigned long long bytes = FileSize(SaverPath()) + FileSize(uninstaller);
  ASSERT_GT(FileSize(SaverPath()), 0u);
  ASSERT_GT(FileSize(uninstaller), 0u);
  DWORD type = 0;
  DWORD kilobytes = 0;
  ASSERT_TRUE(ReadValue(HKEY_LOCAL_MACHINE, kUninstallKey, L"EstimatedSize", &type, nullptr, &kilobytes))
      << "no EstimatedSize";
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(kilobytes, (bytes + 1023) / 1024) << "for " << bytes << " bytes";
  UninstallAndWait();
}

// Apps names the maker the About box names.
TEST(InstallerResults, UninstallEntryNamesTheMakerOfTheAboutBox) {
  ASSERT_EQ(RunToEnd(SetupProgram(), L"/S"), 0u);
  ASSERT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey)) << "no uninstall entry";
  EXPECT_EQ(StringValue(HKEY_LOCAL_MACHINE, kUninstallKey, L"Publisher"), kMakerName);
  UninstallAndWait();
}

// uninstall.exe runs a copy of itself from a folder in %TEMP%; once the
// copy has ended, nothing of it may stay (the folder goes at the latest
// when the system restarts).
TEST(InstallerResults, UninstallLeavesNoFolderInTemp) {
  ASSERT_EQ(RunToEnd(SetupProgram(), L"/S"), 0u);
  const std::wstring uninstaller = UninstallerPath();
  ASSERT_FALSE(uninstaller.empty()) << "no uninstall entry";
  // Earlier runs leave ones that the uninstaller would take again: the
  // restart removes their files (what it can), this the empty folders.
  Restart();
  for (const std::wstring& folder : UninstallerTempFolders()) RemoveDirectoryW(folder.c_str());
  const std::set<std::wstring> before = UninstallerTempFolders();
  // As Apps runs it: the program returns once its copy has started.
  RunToEnd(uninstaller, L"/S");
  std::set<std::wstring> made;
  const bool ended = PumpUntil(
      [&] {
        made.clear();
        for (const std::wstring& folder : UninstallerTempFolders()) {
          if (!before.count(folder)) made.insert(folder);
        }
        return !Exists(uninstaller) && CopiesEnded(made);
      },
      kDeadlineMs);
  ASSERT_TRUE(ended) << "the uninstaller's copy did not finish and go from its folder in %TEMP%";
  ASSERT_FALSE(made.empty()) << "the uninstaller ran no copy of itself from " << Utf8(TempFolder());
  Restart();
  for (const std::wstring& folder : made) EXPECT_FALSE(Exists(folder)) << "left after uninstall: " << Utf8(folder);
}

// Windows stretches a program without a DPI-aware manifest blurry above
// 100 %: the installer's pages must be drawn at the real DPI.
TEST(InstallerResults, SetupDeclaresItselfDpiAware) {
  HMODULE setup = LoadLibraryExW(SetupProgram().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(setup, nullptr) << "cannot read " << Utf8(SetupProgram());
  HRSRC found = FindResourceW(setup, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_NE(found, nullptr) << "setup.exe has no manifest";
  const char* bytes = static_cast<const char*>(LockResource(LoadResource(setup, found)));
  const std::string manifest(bytes, SizeofResource(setup, found));
  FreeLibrary(setup);
  const size_t element = manifest.find("<dpiAware");
  ASSERT_NE(element, std::string::npos) << "no dpiAware in the manifest:\n" << manifest;
  const size_t start = manifest.find('>', element) + 1;
  std::string value = manifest.substr(start, manifest.find('<', start) - start);
  std::transform(value.begin(), value.end(), value.begin(), [](char c) { return static_cast<char>(tolower(c)); });
  EXPECT_TRUE(value == "true" || value == "true/pm" || value == "per monitor") << "dpiAware is " << value;
}
