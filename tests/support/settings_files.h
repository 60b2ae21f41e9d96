#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "scrnsave/scrnsave.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "support/files.h"

// Leaves no settings file behind, in the user's folder or the Windows
// directory, and the record at its defaults: each test starts from nothing.
inline void RemoveAllSettings() {
  DeleteFileW(SettingsWritePath().c_str());
  RemoveDirectoryW(DirectoryOf(SettingsWritePath()).c_str());
  DeleteFileW(LegacySettingsPath().c_str());
  settings = Settings{};
}

// Stores `values` alone where the saver reads its settings, with no other
// settings file left to read instead, and leaves them in the record; false
// when they could not be stored.
inline bool StoreForSaver(const Settings& values) {
  RemoveAllSettings();
  CreateDirectoryW(DirectoryOf(SettingsWritePath()).c_str(), nullptr);
  settings = values;
  return WriteSettings().stored();
}

// The settings of a test case that names the five the dialog edits, as
// fields lineCount, fineness, drift, tail and change; the rest at their
// defaults.
template <typename Case>
Settings SettingsOfCase(const Case& c) {
  Settings values;
  values.lineCount = c.lineCount;
  values.fineness = c.fineness;
  values.headColourDrift = c.drift;
  values.tailColourMode = c.tail;
  values.changeAmount = c.change;
  return values;
}

// The lines, in code page 932, that the writer stores for the settings that
// follow the first five in the table, with these values: what it adds
// after the five to a file that holds only those.
inline std::string LaterSettingsLines(const Settings& values) {
  std::string lines;
  for (size_t k = 5; k < kSettingTable.size(); ++k) {
    const SettingDescription& row = kSettingTable[k];
    lines += std::string(row.keyCp932) + "=" + std::to_string(values.*row.field) + "\r\n";
  }
  return lines;
}

// Every name in the settings folder that starts like the file's name and
// is not the file itself: what a store leaves beside it.
inline std::vector<std::wstring> LeftBeside() {
  std::vector<std::wstring> names;
  const std::wstring file = SettingsWritePath();
  const std::wstring name = file.substr(file.find_last_of(L'\\') + 1);
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((DirectoryOf(file) + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring entry = found.cFileName;
    if (entry != name && entry.compare(0, name.size(), name) == 0) names.push_back(entry);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// A test that starts and ends with no settings file anywhere, on this
// program's own resources.
class WithoutSettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    hMainInstance = GetModuleHandleW(nullptr);
    RemoveAllSettings();
  }
  void TearDown() override { RemoveAllSettings(); }
};
