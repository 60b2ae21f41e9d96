#include "linux_program/idle/other_savers.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <fstream>

std::string RunningSessionSaver(const std::string& procFolder) {
  // The kernel keeps 15 bytes of a command's name.
  static const struct {
    const char* comm;
    const char* name;
  } kSavers[] = {{"xscreensaver", "xscreensaver"}, {"mate-screensave", "mate-screensaver"}};
  DIR* dir = opendir(procFolder.c_str());
  if (dir == nullptr) return std::string();
  std::string found;
  while (dirent* entry = readdir(dir)) {
    if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) continue;
    const std::string folder = procFolder + "/" + entry->d_name;
    struct stat status;
    if (stat(folder.c_str(), &status) != 0 || status.st_uid != getuid()) continue;
    std::ifstream file(folder + "/comm");
    std::string comm;
    std::getline(file, comm);
    for (const auto& saver : kSavers) {
      if (comm == saver.comm) found = saver.name;
    }
    if (!found.empty()) break;
  }
  closedir(dir);
  return found;
}
