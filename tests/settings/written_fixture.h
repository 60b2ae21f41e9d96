#pragma once
// The new file the Windows build writes, kept once: tests/fixtures/
// windows-written.ini holds what it wrote for the values below, every
// setting of its day in file order; a setting added since follows them in
// table order, at its default.
#include <string>

#include "settings/settings.h"

// The values the fixture holds.
inline const Settings kFixtureValues{123, 456, 0, 0, 9};

// The fixture's bytes with a line for every setting of the table that it
// lacks: what a new file holding kFixtureValues is.
inline std::string NewFileBytes(const std::string& fixture) {
  std::string bytes = fixture;
  for (const SettingDescription& row : kSettingTable) {
    const std::string key = std::string(row.keyCp932) + "=";
    if (fixture.find("\n" + key) != std::string::npos) continue;
    bytes += key + std::to_string(kFixtureValues.*row.field) + "\r\n";
  }
  return bytes;
}
