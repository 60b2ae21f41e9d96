#pragma once
#include <windows.h>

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
