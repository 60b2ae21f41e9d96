#include "linux_program/idle/idle_settings.h"

#include <algorithm>

#include "settings/ini_file.h"

IdleSettings ReadIdleSettings(const std::string& fileBytes) {
  const IdleSettings defaults;
  IdleSettings read;
  read.waitSeconds = std::clamp(ReadProgramSectionInt(fileBytes, kWaitKeyUtf8, kWaitKeyCp932, defaults.waitSeconds),
                                int32_t{1}, kLongestWaitSeconds);
  read.lockSeconds = std::clamp(ReadProgramSectionInt(fileBytes, kLockKeyUtf8, kLockKeyCp932, defaults.lockSeconds),
                                int32_t{0}, kLongestWaitSeconds);
  return read;
}
