#pragma once
// A reader of the Windows profile layout, for front ends that have no
// profile functions of their own.  It reads what the Windows build's
// GetPrivateProfileIntW reads from the same bytes.
#include <cstdint>
#include <string>

#include "settings/settings.h"

// The integer under `key` in `section` of a profile file's bytes, as the
// Windows integer reader gives it: the first section of that name counts;
// a missing section, key or value, or an empty one, gives `defaultValue`;
// otherwise leading blanks, a sign and a 0x, 0o or 0b prefix are read, then
// digits until the first that does not belong, wrapping at 32 bits (so
// "42abc" is 42 and "abc" is 0).  Names are matched without regard to the
// case of ASCII letters.  The bytes are code page 932 text: the second byte
// of a double-byte character is never taken for a letter, a bracket or a
// blank.
int32_t ReadProfileInt(const std::string& fileBytes, const std::string& section, const std::string& key,
                       int32_t defaultValue);

// The five settings from a profile file's bytes (section and keys in code
// page 932), each key's default where it gives none.
Settings ReadSettingsText(const std::string& fileBytes);

// The same from a file; a file that is missing or cannot be read gives the
// defaults.
Settings ReadSettingsFile(const std::string& path);
