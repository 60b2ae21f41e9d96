#include "linux_program/idle/session_start.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string AutostartEntryPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  if (config != nullptr && *config == '/') {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
      const passwd* entry = getpwuid(getuid());
      home = entry != nullptr ? entry->pw_dir : nullptr;
    }
    if (home == nullptr || *home == '\0') return std::string();
    folder = std::string(home) + "/.config";
  }
  return folder + "/autostart/yurapon-idle.desktop";
}

std::string QuoteExecArgument(const std::string& argument) {
  static const char kReserved[] = " \t\n\"'\\><~|&;$*?#()`=%";
  if (!argument.empty() && argument.find_first_of(kReserved) == std::string::npos) return argument;
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
    // A literal percent sign is doubled, inside quotes as outside.
    if (c == '%') quoted += '%';
  }
  // In the file's own escapes, a backslash is written twice again.
  std::string escaped;
  for (const char c : quoted + "\"") {
    escaped += c;
    if (c == '\\') escaped += '\\';
  }
  return escaped;
}

std::string EscapeStringValue(const std::string& value) {
  std::string escaped;
  for (const char c : value) {
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\t') {
      escaped += "\\t";
    } else if (c == '\r') {
      escaped += "\\r";
    } else if (c == ' ' && escaped.empty()) {
      escaped += "\\s";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string AutostartEntryText(const std::string& command, const std::string& program) {
  // With TryExec the desktop skips the entry once the program is gone (the
  // package removed), instead of failing to start it at every login.
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=ゆらぽん idle watcher\n"
         "Comment=Starts the ゆらぽん screen saver when the session is idle\n"
         "TryExec=" + EscapeStringValue(program) + "\n"
         "Exec=" + command + "\n"
         "NoDisplay=true\n"
         "X-GNOME-Autostart-enabled=true\n";
}

std::string CompositorWithOwnConfiguration() {
  const char* hyprland = std::getenv("HYPRLAND_INSTANCE_SIGNATURE");
  if (hyprland != nullptr && *hyprland != '\0') return "Hyprland";
  const char* sway = std::getenv("SWAYSOCK");
  if (sway != nullptr && *sway != '\0') return "sway";
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  if (desktop != nullptr && std::strcmp(desktop, "sway") == 0) return "sway";
  if (desktop != nullptr && std::strcmp(desktop, "Hyprland") == 0) return "Hyprland";
  return std::string();
}

std::string ConfigurationLine(const std::string& compositor, const std::string& command) {
  if (compositor == "Hyprland") return "exec-once = " + command;
  return "exec " + command;
}

bool WriteAutostartEntry(const std::string& path, const std::string& text, std::string& why) {
  const std::string folder = path.substr(0, path.rfind('/'));
  const std::string parent = folder.substr(0, folder.rfind('/'));
  mkdir(parent.c_str(), 0700);
  if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
    why = "cannot make " + folder + ": " + std::strerror(errno);
    return false;
  }
  const std::string temporary = path + ".new";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    why = "cannot write " + temporary + ": " + std::strerror(errno);
    return false;
  }
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
  const int writeError = errno;
  if (close(fd) != 0 || !written) {
    why = "cannot write " + temporary + ": " + std::strerror(written ? errno : writeError);
    unlink(temporary.c_str());
    return false;
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    why = "cannot put " + path + " in place: " + std::strerror(errno);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}
