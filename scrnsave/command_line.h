#pragma once
#include <cstdint>
#include <string>

// How Windows asked the screen saver to run.
enum class SaverMode { Saver, Preview, Configure, ChangePassword, Invalid };

struct SaverCommand {
  SaverMode mode = SaverMode::Configure;
  // The window named after the switch (/p, /c:, /a); 0 when none was given.
  uintptr_t window = 0;
};

// Reads the arguments after the program name: "/s", "/p 1234", "/p:1234",
// "/c", "/c:1234", "/a 1234", either with "-" and in any case; nothing at all
// means configuration.  A switch it does not know, a missing or malformed
// handle, or trailing junk gives SaverMode::Invalid.
SaverCommand ParseSaverCommand(const std::string& arguments);
