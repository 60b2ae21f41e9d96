// yurapon-idle: starts the ゆらぽん saver by itself when the session is
// idle, on the desktops that have no screen-saver setting of their own,
// and turns that on and off for the user's sessions.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "linux_program/idle/gnome_idle.h"
#include "linux_program/idle/idle_settings.h"
#include "linux_program/idle/screensaver_service.h"
#include "linux_program/idle/session_start.h"
#include "linux_program/idle/watch_loop.h"
#include "linux_program/idle/watcher_lock.h"
#include "linux_program/idle/wayland_idle.h"
#include "linux_program/idle/x11_idle.h"
#include "settings/settings_file_posix.h"
#include "linux_program/config_path.h"

namespace {

constexpr const char* kName = "yurapon-idle";

// Exit statuses: 2 for a mistake on the command line, 3 where the session
// offers nothing to watch through, 4 where another saver has the job.
constexpr int kUsage = 2;
constexpr int kNothingToWatch = 3;
constexpr int kAnotherSaver = 4;

struct Command {
  std::string verb;  // watch, on, off
  std::string saver = YURAPON_SAVER_PROGRAM;
  std::string lockCommand = "loginctl lock-session";
  bool lockCommandGiven = false;
  bool saverGiven = false;
  int readyDescriptor = -1;  // on's pipe, for the watcher it starts
};

void Usage(FILE* to) {
  std::fprintf(to,
               "Usage: %s on|off|watch [OPTION]...\n"
               "Starts the ゆらぽん saver whenever the session has been idle for the wait.\n"
               "\n"
               "  on       start watching now and at every login (an autostart entry; for sway\n"
               "           and Hyprland, the line to add to their configuration)\n"
               "  off      stop watching, now and at every login, leaving nothing running\n"
               "  watch    watch this session (what 'on' starts)\n"
               "\n"
               "  --saver PROGRAM          the saver to start (default %s)\n"
               "  --lock-command COMMAND   how to lock the session once the saver has shown for\n"
               "                           the lock time (default: loginctl lock-session)\n"
               "  --help                   this text\n"
               "\n"
               "The wait (待ち秒数, default 900) and the lock time (ロック秒数, default 0: no\n"
               "lock), in seconds, are read from the settings file's [ゆらぽん] section.\n",
               kName, YURAPON_SAVER_PROGRAM);
}

bool Parse(int argc, char** argv, Command& command) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (argument == "--saver") {
      if (!value(command.saver)) return false;
      command.saverGiven = true;
    } else if (argument == "--lock-command") {
      if (!value(command.lockCommand)) return false;
      command.lockCommandGiven = true;
    } else if (argument == "--ready-fd") {
      std::string text;
      if (!value(text)) return false;
      command.readyDescriptor = std::atoi(text.c_str());
    } else if (argument == "--help" || argument == "-h") {
      command.verb = "help";
    } else if (command.verb.empty() && (argument == "on" || argument == "off" || argument == "watch")) {
      command.verb = argument;
    } else {
      return false;
    }
  }
  return !command.verb.empty();
}

std::string OwnPath() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return kName;
  return std::string(path, static_cast<size_t>(n));
}

// The watcher's command line as 'on' runs it and writes it down.
std::vector<std::string> WatchArguments(const Command& command) {
  std::vector<std::string> argv = {OwnPath(), "watch"};
  if (command.saverGiven) argv.insert(argv.end(), {"--saver", command.saver});
  if (command.lockCommandGiven) argv.insert(argv.end(), {"--lock-command", command.lockCommand});
  return argv;
}

int Watch(const Command& command) {
  BlockWatchSignals();
  // Messages go where 'on' waits for the first of them; after it, to the
  // session's own log (standard error as the session gave it).
  FILE* report = stderr;
  if (command.readyDescriptor >= 0) report = fdopen(command.readyDescriptor, "w");
  const auto fail = [&](int status, const std::string& text) {
    std::fprintf(report, "%s: %s\n", kName, text.c_str());
    return status;
  };
  // MATE's saver has the session bus's name of its own; XScreenSaver is
  // seen on its display.
  if (SessionBusNameOwned("org.mate.ScreenSaver")) {
    return fail(kAnotherSaver, "mate-screensaver runs this session's screen saver; leaving the job to it");
  }
  const std::string lockPath = WatcherLockPath();
  if (lockPath.empty()) return fail(kNothingToWatch, "no session here ($XDG_RUNTIME_DIR is not set)");
  pid_t holder = 0;
  std::string why;
  const int lock = TakeWatcherLock(lockPath, holder, why);
  if (lock < 0) return fail(holder > 0 ? 0 : 1, why);

  const std::string settingsPath = SettingsFilePath();
  const SettingsFileContents file = ReadSettingsFileContents(settingsPath);
  if (file.state == SettingsFileState::Unreadable) {
    std::fprintf(report, "%s: not reading the settings file %s (%s); using the defaults\n", kName,
                 settingsPath.c_str(), file.why.c_str());
  }
  const IdleSettings settings =
      ReadIdleSettings(file.state == SettingsFileState::Read ? file.bytes : std::string());
  std::unique_ptr<IdleSource> source;
  WaylandIdleKind kind = WaylandIdleKind::None;
  std::string waylandWhy, x11Why;
  const bool onWayland = std::getenv("WAYLAND_DISPLAY") != nullptr && *std::getenv("WAYLAND_DISPLAY") != '\0';
  source = OpenWaylandIdle(settings.waitSeconds, kind, waylandWhy);
  // GNOME's compositor offers neither protocol; its bus does.
  std::string gnomeWhy;
  if (source == nullptr && onWayland && kind == WaylandIdleKind::None) {
    source = OpenGnomeIdle(settings.waitSeconds, gnomeWhy);
    if (source == nullptr) waylandWhy += "; " + gnomeWhy;
  }
  // An X11 session only: under a Wayland compositor the X server is
  // Xwayland, which sees only its own clients' input.
  bool anotherSaver = false;
  if (source == nullptr && !onWayland) source = OpenX11Idle(settings.waitSeconds, anotherSaver, x11Why);
  if (anotherSaver) {
    ReleaseWatcherLock(lockPath, lock);
    return fail(kAnotherSaver, x11Why);
  }
  if (source == nullptr) {
    ReleaseWatcherLock(lockPath, lock);
    return fail(kNothingToWatch, "this session offers no way to tell that it is idle: " +
                                     (onWayland ? waylandWhy : x11Why));
  }
  // On X11 players ask the session bus to keep the saver away; on Wayland
  // they hold the compositor's idle inhibitor, which the source honours.
  std::unique_ptr<ScreenSaverService> service;
  std::vector<ExtraDescriptor> extras;
  if (!onWayland) {
    IdleSource* x11 = source.get();
    std::string serviceWhy;
    service = OfferScreenSaverService([x11](bool hold) { HoldX11Idle(*x11, hold); }, serviceWhy);
    if (service == nullptr) {
      std::fprintf(report, "%s: not taking inhibits from the session bus: %s\n", kName, serviceWhy.c_str());
    } else {
      ScreenSaverService* s = service.get();
      extras.push_back({[s] { return s->Descriptor(); }, [s] { return s->TimeoutMs(); },
                        [s](std::string& why) { return s->Dispatch(why); }});
    }
  }
  std::fprintf(report, "%s: watching through %s; the saver starts after %d s idle%s\n", kName,
               source->Name().c_str(), settings.waitSeconds,
               settings.lockSeconds > 0 ? (", and locks after " + std::to_string(settings.lockSeconds) + " s of it").c_str()
                                        : "");
  std::fflush(report);
  if (report != stderr) {
    std::fclose(report);
    report = stderr;
  }
  WatchOptions options;
  options.saverCommand = {command.saver};
  options.lockSeconds = settings.lockSeconds;
  options.lockCommand = command.lockCommand;
  const int status = RunWatchLoop(*source, options, extras);
  service.reset();
  source.reset();
  ReleaseWatcherLock(lockPath, lock);
  return status;
}

// Starts the watcher apart from this command and the terminal, and waits
// for its first word: watching, or why not.
int StartWatcherNow(const Command& command) {
  int ready[2];
  if (pipe(ready) != 0) return 1;
  const pid_t first = fork();
  if (first == 0) {
    setsid();
    if (fork() != 0) _exit(0);
    // A daemon keeps nothing of whoever started it: its standard input and
    // output go nowhere, and no other descriptor stays open, so that no
    // reader of this command's output waits for the watcher's end.
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(ready[1], 3);
    close_range(4, ~0u, 0);
    std::vector<std::string> arguments = WatchArguments(command);
    arguments.insert(arguments.end(), {"--ready-fd", "3"});
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(ready[1]);
  waitpid(first, nullptr, 0);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = read(ready[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(ready[0]);
  std::fputs(text.c_str(), stderr);
  if (text.find(": watching through ") != std::string::npos) return 0;
  if (text.find("another idle watcher runs") != std::string::npos) return 0;
  return text.empty() ? 1 : kNothingToWatch;
}

int On(const Command& command) {
  std::string command_line;
  const std::vector<std::string> watchArguments = WatchArguments(command);
  for (const std::string& a : watchArguments) {
    command_line += (command_line.empty() ? "" : " ") + QuoteExecArgument(a);
  }
  const std::string compositor = CompositorWithOwnConfiguration();
  const int status = StartWatcherNow(command);
  if (status != 0) return status;
  if (!compositor.empty()) {
    std::printf("On for this session.  %s starts no autostart entries: for every login, add this line to its "
                "configuration:\n%s\n",
                compositor.c_str(), ConfigurationLine(compositor, command_line).c_str());
    return 0;
  }
  const std::string path = AutostartEntryPath();
  std::string why;
  if (path.empty() || !WriteAutostartEntry(path, AutostartEntryText(command_line, watchArguments[0]), why)) {
    std::fprintf(stderr, "%s: on for this session only: %s\n", kName, path.empty() ? "no home folder" : why.c_str());
    return 1;
  }
  std::printf("On for this session and every login (%s).\n", path.c_str());
  return 0;
}

int Off() {
  int status = 0;
  const std::string path = AutostartEntryPath();
  if (!path.empty() && unlink(path.c_str()) != 0 && errno != ENOENT) {
    std::fprintf(stderr, "%s: cannot remove %s: %s\n", kName, path.c_str(), std::strerror(errno));
    status = 1;
  }
  const std::string lockPath = WatcherLockPath();
  bool ended = false;
  std::string why;
  if (!lockPath.empty() && !EndRunningWatcher(lockPath, 10, ended, why)) {
    std::fprintf(stderr, "%s: %s\n", kName, why.c_str());
    status = 1;
  }
  if (status == 0) std::printf("Off%s.\n", ended ? "; the watcher has ended" : "");
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Command command;
  if (!Parse(argc, argv, command)) {
    Usage(stderr);
    return kUsage;
  }
  if (command.verb == "help") {
    Usage(stdout);
    return 0;
  }
  if (command.verb == "watch") return Watch(command);
  if (command.verb == "on") return On(command);
  return Off();
}
