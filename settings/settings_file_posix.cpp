#include "settings/settings_file_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "settings/ini_file.h"

namespace {

enum class Outcome { Read, Missing, Refused };

// Reads the file whole into `bytes`, or says in `why` what kept it from
// doing so.  O_NONBLOCK keeps open() from waiting for a FIFO's writer; what
// open() returns is checked before a byte is read, and no more than the
// limit and one byte is ever asked for, so a device never fills memory.
Outcome ReadRegularFile(const std::string& path, std::string& bytes, std::string& why, bool& isDirectory) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Outcome::Missing;
    why = std::strerror(errno);
    return Outcome::Refused;
  }
  struct stat status;
  Outcome outcome = Outcome::Read;
  if (fstat(fd, &status) != 0) {
    why = std::strerror(errno);
    outcome = Outcome::Refused;
  } else if (S_ISDIR(status.st_mode)) {
    why = "it is a directory";
    isDirectory = true;
    outcome = Outcome::Refused;
  } else if (!S_ISREG(status.st_mode)) {
    why = "it is not a regular file";
    outcome = Outcome::Refused;
  } else if (status.st_size > static_cast<off_t>(kSettingsFileLimit)) {
    why = "it is larger than " + std::to_string(kSettingsFileLimit) + " bytes";
    outcome = Outcome::Refused;
  }
  // Files under /proc claim no size; the read itself is held to the limit.
  char buffer[65536];
  while (outcome == Outcome::Read) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      why = std::string("it cannot be read: ") + std::strerror(errno);
      outcome = Outcome::Refused;
    } else if (got == 0) {
      break;
    } else if (bytes.size() + static_cast<size_t>(got) > kSettingsFileLimit) {
      why = "it is larger than " + std::to_string(kSettingsFileLimit) + " bytes";
      outcome = Outcome::Refused;
    } else {
      bytes.append(buffer, static_cast<size_t>(got));
    }
  }
  close(fd);
  return outcome;
}

}  // namespace

SettingsFileContents ReadSettingsFileContents(const std::string& path) {
  SettingsFileContents contents;
  try {
    switch (ReadRegularFile(path, contents.bytes, contents.why, contents.isDirectory)) {
      case Outcome::Read: contents.state = SettingsFileState::Read; break;
      case Outcome::Missing: contents.state = SettingsFileState::Missing; break;
      case Outcome::Refused: contents.state = SettingsFileState::Unreadable; break;
    }
  } catch (const std::exception& error) {
    contents.state = SettingsFileState::Unreadable;
    contents.why = error.what();
  }
  if (contents.state != SettingsFileState::Read) contents.bytes.clear();
  return contents;
}

Settings ReadSettingsFile(const std::string& path) {
  const SettingsFileContents contents = ReadSettingsFileContents(path);
  switch (contents.state) {
    case SettingsFileState::Read: return ReadSettingsText(contents.bytes);
    case SettingsFileState::Missing: return Settings{};
    case SettingsFileState::Unreadable: break;
  }
  std::fprintf(stderr, "yurapon: not reading the settings file %s (%s); using the defaults\n", path.c_str(),
               contents.why.c_str());
  return Settings{};
}
