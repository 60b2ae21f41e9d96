#include <windows.h>
#include <shlobj.h>

#include <string>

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

// The profile functions write a new file in the system's ANSI code page.
// Handing them the code-page-932 bytes as ANSI text makes them write exactly
// those bytes back, whatever that code page is: on a Japanese system the
// text is the real key, elsewhere it is the same bytes under other letters.
std::wstring FileText(const char* cp932) {
  const int length = MultiByteToWideChar(CP_ACP, 0, cp932, -1, nullptr, 0);
  std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
  if (length > 1) MultiByteToWideChar(CP_ACP, 0, cp932, -1, &wide[0], length);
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
  const std::wstring path = SettingsReadPath();
  const std::wstring section = FileText(kSectionCp932);
  for (const SettingDescription& row : kSettingTable) {
    settings.*row.field = static_cast<int32_t>(
        GetPrivateProfileIntW(section.c_str(), FileText(row.keyCp932).c_str(), row.defaultValue, path.c_str()));
  }
}

void WriteSettings() {
  const std::wstring path = SettingsWritePath();
  const std::wstring directory = path.substr(0, path.find_last_of(L'\\'));
  CreateDirectoryW(directory.c_str(), nullptr);
  const std::wstring section = FileText(kSectionCp932);
  for (const SettingDescription& row : kSettingTable) {
    wchar_t value[12];
    wsprintfW(value, L"%d", settings.*row.field);
    WritePrivateProfileStringW(section.c_str(), FileText(row.keyCp932).c_str(), value, path.c_str());
  }
}
