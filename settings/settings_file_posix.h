#pragma once
// The settings file as the Linux front end reads it.
#include <string>

#include "settings/settings.h"

// The settings in the file at `path`.  A missing file gives the defaults
// quietly.  Anything else that is not a regular file that can be read whole
// (a directory, a FIFO, a device, a file that fails to read or is larger
// than kSettingsFileLimit) gives the defaults and one line on standard
// error.  It never waits for a writer and never throws.
Settings ReadSettingsFile(const std::string& path);

// What reading the file found: its bytes, no file at all, or a file that is
// there and cannot be read whole (`why` says what kept it), which a writer
// must then leave alone.  The same rules as ReadSettingsFile, without the
// line on standard error.
enum class SettingsFileState { Read, Missing, Unreadable };
struct SettingsFileContents {
  SettingsFileState state = SettingsFileState::Missing;
  std::string bytes;
  std::string why;
  bool isDirectory = false;
};
SettingsFileContents ReadSettingsFileContents(const std::string& path);
