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

// The file's bytes, read by the same rules: empty where ReadSettingsFile
// would give the defaults (with its line on standard error).
std::string ReadSettingsFileBytes(const std::string& path);
