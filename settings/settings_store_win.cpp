#include <windows.h>
#include <shlobj.h>

#include <string>

#include "settings/ini_file.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "settings/settings_store_steps.h"

Settings settings;

namespace {

bool IsWindows9x() { return (GetVersion() & 0x80000000u) != 0; }

std::wstring Widen(const char* utf8) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
  if (length > 1) MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &wide[0], length);
  return wide;
}

std::wstring WindowsDirectoryPath() {
  wchar_t directory[MAX_PATH] = L"";
  GetWindowsDirectoryW(directory, MAX_PATH);
  return std::wstring(directory) + L"\\" + Widen(kIniFileNameUtf8);
}

std::wstring UserDirectory() {
  wchar_t appData[MAX_PATH] = L"";
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData))) return L"";
  return std::wstring(appData) + L"\\" + Widen(kProgramNameUtf8);
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// What a read of the file found, and what a replacement must keep of it.
struct FileFacts {
  SettingsFileRead read = SettingsFileRead::Missing;
  DWORD error = 0;           // why it was Unreadable
  DWORD attributes = 0;      // of the file read
  std::wstring target;       // where a link leads, or the path itself
};

// The path a handle's file has once every link on the way is followed, or
// nothing where the system cannot say (before Vista).
std::wstring FinalPath(HANDLE file) {
  using FinalPathFunction = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);
  static const auto finalPath = reinterpret_cast<FinalPathFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetFinalPathNameByHandleW")));
  if (finalPath == nullptr) return L"";
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = finalPath(file, &path[0], static_cast<DWORD>(path.size()), 0);
  if (length >= path.size()) {
    path.resize(length + 1);
    length = finalPath(file, &path[0], static_cast<DWORD>(path.size()), 0);
  }
  if (length == 0 || length >= path.size()) return L"";
  path.resize(length);
  return path;
}

// The whole file, up to the limit both front ends keep to.  Anything but a
// missing file that cannot be read whole is Unreadable: it is then neither
// read nor replaced, so nothing in it is lost.
FileFacts ReadFileBytes(const std::wstring& path, std::string& bytes) {
  FileFacts facts;
  facts.target = path;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    facts.error = GetLastError();
    const bool missing = facts.error == ERROR_FILE_NOT_FOUND || facts.error == ERROR_PATH_NOT_FOUND;
    facts.read = missing ? SettingsFileRead::Missing : SettingsFileRead::Unreadable;
    return facts;
  }
  facts.read = GetFileType(file) == FILE_TYPE_DISK ? SettingsFileRead::Read : SettingsFileRead::Unreadable;
  char buffer[65536];
  while (facts.read == SettingsFileRead::Read) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      facts.error = GetLastError();
      facts.read = SettingsFileRead::Unreadable;
    } else if (got == 0) {
      break;
    } else if (bytes.size() + got > kSettingsFileLimit) {
      facts.error = ERROR_FILE_TOO_LARGE;
      facts.read = SettingsFileRead::Unreadable;
    } else {
      bytes.append(buffer, got);
    }
  }
  BY_HANDLE_FILE_INFORMATION information = {};
  if (GetFileInformationByHandle(file, &information)) facts.attributes = information.dwFileAttributes;
  const std::wstring target = FinalPath(file);
  if (!target.empty()) facts.target = target;
  CloseHandle(file);
  return facts;
}

// Clears a stale file or empty folder of that name, as far as it can.
void ClearStale(const std::wstring& path) {
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!DeleteFileW(path.c_str())) RemoveDirectoryW(path.c_str());
}

// The attributes a user sets on a file that a replacement takes over.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Writes the bytes beside the file and moves them over it in one step, so
// that whatever stops the process leaves the old file or the new one,
// whole.  A file left beside it by a stopped write is cleared first; one
// that will not go (held open, a folder) is left alone and another name is
// used, so that it never stops a store.  The new file is made with the old
// one's attributes and none of the stale one's.
StoreResult ReplaceFileBytes(const std::wstring& path, const std::string& bytes, DWORD attributes) {
  const std::wstring names[] = {path + L".new", path + L".new." + std::to_wstring(GetCurrentProcessId())};
  const DWORD created = (attributes & kKeptAttributes) != 0 ? attributes & kKeptAttributes : FILE_ATTRIBUTE_NORMAL;
  std::wstring beside;
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD openError = 0;
  for (const std::wstring& name : names) {
    ClearStale(name);
    file = settingsStoreSteps.open(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, created, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      beside = name;
      break;
    }
    openError = GetLastError();
    // Only a name that is taken is worth another; anything else (no room,
    // no right to write in the folder) fails the same way for any name.
    if (openError != ERROR_FILE_EXISTS && openError != ERROR_ALREADY_EXISTS && openError != ERROR_ACCESS_DENIED &&
        openError != ERROR_SHARING_VIOLATION) {
      break;
    }
  }
  if (file == INVALID_HANDLE_VALUE) return {StoreStep::Open, openError};

  StoreResult result;
  DWORD written = 0;
  if (!settingsStoreSteps.write(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
    result = {StoreStep::Write, GetLastError()};
  } else if (written != bytes.size()) {
    result = {StoreStep::Write, ERROR_DISK_FULL};
  } else if (!settingsStoreSteps.flush(file)) {
    // On disk before the move, or a power loss could leave the new name on
    // bytes that never arrived.
    result = {StoreStep::Flush, GetLastError()};
  }
  CloseHandle(file);
  if (result.stored() &&
      !settingsStoreSteps.move(beside.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    result = {StoreStep::Move, GetLastError()};
  }
  if (!result.stored()) DeleteFileW(beside.c_str());
  return result;
}

// A link whose target is gone reads as no file, yet its name is taken:
// Windows shows the link's own attributes, and Wine, which shows nothing,
// refuses to make a new file of that name.  The probe made where there is
// no link goes when it is closed.
bool IsDanglingLink(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  HANDLE probe = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    return false;
  }
  const DWORD error = GetLastError();
  return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

// Makes the file a dangling link names, empty, so that the store can write
// through the link as it does for a link whose target is there.
bool MakeTargetOfDanglingLink(const std::wstring& path) {
  if (!IsDanglingLink(path)) return false;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

}  // namespace

SettingsStoreSteps SystemStoreSteps() { return {CreateFileW, WriteFile, FlushFileBuffers, MoveFileExW}; }

SettingsStoreSteps settingsStoreSteps = SystemStoreSteps();

std::wstring SettingsWritePath() {
  const std::wstring directory = IsWindows9x() ? L"" : UserDirectory();
  if (directory.empty()) return WindowsDirectoryPath();
  return directory + L"\\" + Widen(kIniFileNameUtf8);
}

std::wstring SettingsReadPath() {
  const std::wstring user = SettingsWritePath();
  return FileExists(user) ? user : WindowsDirectoryPath();
}

SettingsFileRead ReadSettings(StoreResult& why) {
  std::string bytes;
  const std::wstring path = SettingsReadPath();
  FileFacts facts = ReadFileBytes(path, bytes);
  why = {};
  if (facts.read == SettingsFileRead::Read && DetectTextEncoding(bytes) == TextEncoding::Undetermined) {
    facts.read = SettingsFileRead::Unreadable;
    why = {StoreStep::Encoding, 0};
  } else if (facts.read == SettingsFileRead::Unreadable) {
    why = {IsFolder(path) ? StoreStep::IsFolder : StoreStep::Read, facts.error};
  }
  if (facts.read != SettingsFileRead::Read) bytes.clear();
  settings = ReadSettingsText(bytes);
  return facts.read;
}

SettingsFileRead ReadSettings() {
  StoreResult why;
  return ReadSettings(why);
}

StoreResult WriteSettings() {
  const std::wstring path = SettingsWritePath();
  const std::wstring directory = path.substr(0, path.find_last_of(L'\\'));
  CreateDirectoryW(directory.c_str(), nullptr);
  if (IsFolder(path)) return {StoreStep::IsFolder, 0};
  std::string old;
  FileFacts facts = ReadFileBytes(path, old);
  if (facts.read == SettingsFileRead::Missing && MakeTargetOfDanglingLink(path)) facts = ReadFileBytes(path, old);
  if (facts.read == SettingsFileRead::Unreadable) return {StoreStep::Read, facts.error};
  // A section in a guessed encoding would make a file of two.
  if (DetectTextEncoding(old) == TextEncoding::Undetermined) return {StoreStep::Encoding, 0};
  const std::string updated = WriteSettingsText(old, settings);
  // As with the profile functions, a file that already holds the values
  // is not written again.
  if (facts.read == SettingsFileRead::Read && updated == old) return {};
  // The user marked it so; the profile functions would not write it either.
  if ((facts.attributes & FILE_ATTRIBUTE_READONLY) != 0) return {StoreStep::ReadOnly, 0};
  // Replacing a link would leave its target with the old values: the new
  // file goes where the link leads.
  return ReplaceFileBytes(facts.target, updated, facts.attributes);
}
