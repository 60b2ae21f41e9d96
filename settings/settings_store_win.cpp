#include <windows.h>
#include <shlobj.h>

#include <string>

#include "settings/ini_file.h"
#include "settings/settings.h"
#include "settings/settings_store.h"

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

enum class FileRead { Read, Missing, Refused };

// The whole file, up to the limit both front ends keep to.  Anything but a
// missing file that cannot be read whole is Refused: it is then neither
// read nor replaced, so nothing in it is lost.
FileRead ReadFileBytes(const std::wstring& path, std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileRead::Missing : FileRead::Refused;
  }
  FileRead outcome = GetFileType(file) == FILE_TYPE_DISK ? FileRead::Read : FileRead::Refused;
  char buffer[65536];
  while (outcome == FileRead::Read) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      outcome = FileRead::Refused;
    } else if (got == 0) {
      break;
    } else if (bytes.size() + got > kSettingsFileLimit) {
      outcome = FileRead::Refused;
    } else {
      bytes.append(buffer, got);
    }
  }
  CloseHandle(file);
  return outcome;
}

// Writes the bytes beside the file and moves them over it in one step, so
// that whatever stops the process leaves the old file or the new one,
// whole.  A file of that name left by a stopped write goes first, whatever
// its attributes, so that the new file takes none of them.
void ReplaceFileBytes(const std::wstring& path, const std::string& bytes) {
  const std::wstring beside = path + L".new";
  SetFileAttributesW(beside.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(beside.c_str());
  HANDLE file = CreateFileW(beside.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  bool whole = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
               written == bytes.size();
  // On disk before the move, or a power loss could leave the new name on
  // bytes that never arrived.
  whole = FlushFileBuffers(file) && whole;
  CloseHandle(file);
  if (!whole || !MoveFileExW(beside.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(beside.c_str());
  }
}

}  // namespace

std::wstring SettingsWritePath() {
  const std::wstring directory = IsWindows9x() ? L"" : UserDirectory();
  if (directory.empty()) return WindowsDirectoryPath();
  return directory + L"\\" + Widen(kIniFileNameUtf8);
}

std::wstring SettingsReadPath() {
  const std::wstring user = SettingsWritePath();
  return FileExists(user) ? user : WindowsDirectoryPath();
}

void ReadSettings() {
  std::string bytes;
  if (ReadFileBytes(SettingsReadPath(), bytes) != FileRead::Read) bytes.clear();
  settings = ReadSettingsText(bytes);
}

void WriteSettings() {
  const std::wstring path = SettingsWritePath();
  const std::wstring directory = path.substr(0, path.find_last_of(L'\\'));
  CreateDirectoryW(directory.c_str(), nullptr);
  std::string old;
  const FileRead read = ReadFileBytes(path, old);
  if (read == FileRead::Refused) return;
  const std::string updated = WriteSettingsText(old, settings);
  // As with the profile functions, a file that already holds the values
  // is not written again.
  if (read == FileRead::Read && updated == old) return;
  ReplaceFileBytes(path, updated);
}
