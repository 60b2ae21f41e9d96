#pragma once
#include <gtest/gtest.h>
#include <windows.h>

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
