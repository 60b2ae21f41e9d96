#pragma once
// Moves the process-wide settings record to and from its INI file.
#include <string>

#include "settings/settings.h"

// The process-wide record that the saver reads at start and the settings
// dialog stores on OK.
extern Settings settings;

void ReadSettings();
void WriteSettings();

// Where the file is read from and written to: the user's application-data
// folder, falling back to reading the Windows directory's file when the
// user has none yet (and only the Windows directory on the 9x family).
std::wstring SettingsReadPath();
std::wstring SettingsWritePath();
