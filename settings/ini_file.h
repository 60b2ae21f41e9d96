#pragma once
// The reader and writer of the settings file for every system, on the
// file's bytes: the Windows profile layout in code page 932 whatever the
// system's own code page (or in the UTF-8 or UTF-16 an editor saved it in),
// read as GetPrivateProfileIntW reads it and written as
// WritePrivateProfileStringW writes it, except that every byte outside the
// lines written is kept.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/settings.h"

// Neither front end reads a settings file larger than this (ours are about
// a hundred bytes); a larger one is left alone and the defaults are used.
constexpr size_t kSettingsFileLimit = 16u << 20;

// How a settings file's text is stored: as its byte order mark says
// (UTF-16 little or big endian, UTF-8); without one, UTF-8 when it is valid
// UTF-8 with at least one byte outside ASCII, code page 932 when it is
// ASCII.  Code page 932 Japanese is almost never valid UTF-8, and our
// section in code page 932 never is ('[' then 82).  A file that is neither
// (a UTF-8 file with a stray Latin-1 byte, a code page 932 file) is what
// its spelling of our section says, since our names are valid in both;
// one that holds no such section, or both, is Undetermined when it holds
// UTF-8 characters or NUL bytes (as UTF-16 without a mark does), and code
// page 932 otherwise.  An Undetermined file is neither read nor written.
enum class TextEncoding { ShiftJis, Utf8, Utf8WithMark, Utf16Le, Utf16Be, Undetermined };
TextEncoding DetectTextEncoding(const std::string& fileBytes);

// The integer under `key` in `section` of a profile file's bytes, as the
// Windows integer reader gives it: the first section of that name counts;
// a missing section, key or value, or an empty one, gives `defaultValue`;
// otherwise leading blanks, a sign and a 0x, 0o or 0b prefix are read, then
// digits until the first that does not belong, wrapping at 32 bits (so
// "42abc" is 42 and "abc" is 0).  Names are matched without regard to the
// case of ASCII letters.  The bytes are code page 932 text: the second byte
// of a double-byte character is never taken for a letter, a bracket or a
// blank, and a line feed always ends a line (in a file without one, a
// carriage return does, as in files saved with old Macintosh line ends).  Reading is one pass over the
// bytes and needs memory for the names only, however long a line is.
int32_t ReadProfileInt(const std::string& fileBytes, const std::string& section, const std::string& key,
                       int32_t defaultValue);

// The file's bytes with `value` stored under `key` in `section`, found as
// ReadProfileInt finds it: its line becomes "key=value" (the key spelt as
// the file spells it) with the line's own line end, unless it holds that
// value already; a missing key goes after the last line of the first
// section of that name, a missing section at the end of the file, each
// line ending as the file's first line ends (CR LF in a file of one line).
// `value` is one line that does not start with a blank; section and key
// are not empty.
std::string WriteProfileString(const std::string& fileBytes, const std::string& section, const std::string& key,
                               const std::string& value);

// The settings from a profile file's bytes, each key's default where it
// gives none, and all defaults for an Undetermined file.  The section and
// keys are looked for spelled in the file's own encoding
// (DetectTextEncoding).
Settings ReadSettingsText(const std::string& fileBytes);

// The integer under a key of the program's section that is not in the
// settings table (the Linux program's own settings, which the Windows
// saver keeps byte for byte), read as ReadSettingsText reads the table's:
// the key spelt `keyUtf8` in a UTF-8 or UTF-16 file, `keyCp932` otherwise.
int32_t ReadProgramSectionInt(const std::string& fileBytes, const char* keyUtf8, const char* keyCp932,
                              int32_t defaultValue);

// The file's bytes with the settings' values stored in table order, each as
// "%d" formats it, as WriteProfileString stores them one after the other,
// in the file's own encoding and with its byte order mark: a file never
// holds two encodings.  A key whose text already reads as its value keeps
// that text ("0x10" stays for 16, a number past 32 bits for what it wraps
// to).  A new or ASCII-only file is written in code page 932; an
// Undetermined one is given back as it is.
std::string WriteSettingsText(const std::string& fileBytes, const Settings& values);

// A value for a key of the program's section outside the settings table,
// its key spelt as for ReadProgramSectionInt.
struct ProgramSectionValue {
  const char* keyUtf8;
  const char* keyCp932;
  int32_t value;
};

// As above, with `others` stored after the table's keys by the same rules.
std::string WriteSettingsText(const std::string& fileBytes, const Settings& values,
                              const std::vector<ProgramSectionValue>& others);
