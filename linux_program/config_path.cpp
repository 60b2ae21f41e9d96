#include "linux_program/config_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "settings/settings.h"

std::string SettingsFilePath(const char* xdgConfigHome, const std::string& home) {
  std::string base;
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
    base = xdgConfigHome;
  } else if (!home.empty()) {
    base = home + "/.config";
  } else {
    return std::string();
  }
  return base + "/yurapon/" + kIniFileNameUtf8;
}

std::string SettingsFilePath() {
  const char* home = std::getenv("HOME");
  std::string homeFolder = home != nullptr ? home : "";
  if (homeFolder.empty()) {
    const passwd* entry = getpwuid(getuid());
    if (entry != nullptr && entry->pw_dir != nullptr) homeFolder = entry->pw_dir;
  }
  return SettingsFilePath(std::getenv("XDG_CONFIG_HOME"), homeFolder);
}
