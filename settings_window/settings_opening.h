#pragma once
// Reading the settings file as the window opens, and storing on OK, through
// the same reader and writer as the Linux program's.  What goes wrong is
// said in one Japanese message, as the Windows dialog says it.
#include <string>

#include "settings/settings.h"
#include "settings/settings_file_store_posix.h"
#include "settings_window/settings_form.h"

struct OpenedSettings {
  Settings values;      // the file's, or the defaults
  IdleSettings idle;    // the idle watcher's, read as it reads them
  bool unreadable = false;
  std::string message;  // for the user when unreadable
};

OpenedSettings OpenSettings(const std::string& path);

struct SaveOutcome {
  bool saved = false;
  std::string message;  // for the user when not saved
  Settings stored;      // what the file holds now when saved
};

// Stores what OK stores.  A file that could not be read at opening is read
// again first: when it still cannot be, nothing is written.
SaveOutcome SaveSettings(const SettingsForm& form, const std::string& path);

// The message for a store that stopped at `result`'s step.
std::string StoreFailureMessage(const FileStoreResult& result, const std::string& path);
