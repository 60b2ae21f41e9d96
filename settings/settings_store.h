#pragma once
// Moves the process-wide settings record to and from its INI file.
#include <string>

#include "settings/settings.h"

// The process-wide record that the saver reads at start and the settings
// dialog stores on OK.
extern Settings settings;

// What reading found: the file read, no file (the defaults, as for a first
// start), or a file that is there and could not be read (the defaults too,
// but the file's own values are still in it).
enum class SettingsFileRead { Read, Missing, Unreadable };

// Where a store stopped.  Nothing is left beside the file and the old file
// is whole, whatever the step.
enum class StoreStep {
  None,        // stored, or the file already held the values
  Read,        // the file is there and could not be read, so it is not replaced
  Encoding,    // the file's encoding cannot be told, so no section is added in a guessed one
  ReadOnly,    // the file is marked read-only
  IsFolder,    // a folder stands where the file goes
  Open,        // the new file could not be made beside the old one
  Write,
  Flush,
  Move,        // the new file could not take the old one's place
};

struct StoreResult {
  StoreStep failed = StoreStep::None;
  unsigned long error = 0;  // the system's error code for the step, if any

  bool stored() const { return failed == StoreStep::None; }
};

// Fills the record from the file; anything but Read leaves the defaults.
// `why` says what kept an Unreadable file from being read (Read with the
// system's error, IsFolder or Encoding).
SettingsFileRead ReadSettings();
SettingsFileRead ReadSettings(StoreResult& why);

// Stores the record's values.  The file keeps every other byte, its
// encoding and its attributes; a link is written through to its target.
StoreResult WriteSettings();

// Where the file is read from and written to: the user's application-data
// folder, falling back to reading the Windows directory's file when the
// user has none yet (and only the Windows directory on the 9x family).
std::wstring SettingsReadPath();
std::wstring SettingsWritePath();
