#include <gtest/gtest.h>

#include "compositor_session.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

// sway refuses to run as root; the tests' compositors run as nobody.
constexpr const char* kUnprivileged = "65534";

std::vector<std::string> Environment(const std::vector<std::string>& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) result.emplace_back(*entry);
  for (const std::string& change : changes) {
    const std::string name = change.substr(0, change.find('='));
    result.erase(std::remove_if(result.begin(), result.end(),
                                [&name](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; }),
                 result.end());
    if (change.find('=') != std::string::npos) result.push_back(change);
  }
  return result;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment, int out, int err) {
  std::vector<std::string> env = Environment(environment);
  std::vector<char*> argvPointers, envPointers;
  for (const std::string& a : argv) argvPointers.push_back(const_cast<char*>(a.c_str()));
  argvPointers.push_back(nullptr);
  for (const std::string& e : env) envPointers.push_back(const_cast<char*>(e.c_str()));
  envPointers.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(out >= 0 ? out : null, 1);
    dup2(err >= 0 ? err : null, 2);
    setpgid(0, 0);
    execvpe(argvPointers[0], argvPointers.data(), envPointers.data());
    _exit(127);
  }
  return pid;
}

std::vector<std::string> FolderEntries(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
    closedir(dir);
  }
  return names;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A binary PPM (P6, 8 bits) as grim writes it.
Image ReadPpm(const std::string& path) {
  const std::string data = ReadWholeFile(path);
  Image image;
  std::istringstream header(data);
  std::string magic;
  int maximum = 0;
  header >> magic >> image.width >> image.height >> maximum;
  if (magic != "P6" || maximum != 255 || image.width <= 0 || image.height <= 0) return Image{};
  const size_t start = static_cast<size_t>(header.tellg()) + 1;
  const size_t count = static_cast<size_t>(image.width) * image.height;
  if (data.size() < start + count * 3) return Image{};
  image.pixels.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const auto byte = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(data[start + 3 * i + k])); };
    image.pixels[i] = byte(0) << 16 | byte(1) << 8 | byte(2);
  }
  return image;
}

}  // namespace

double MonotonicSeconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

void PauseBriefly() {
  const timespec pause = {0, 20 * 1000 * 1000};
  nanosleep(&pause, nullptr);
}

int RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& environment, std::string* output,
               double timeoutSeconds) {
  int pipeFds[2] = {-1, -1};
  if (output != nullptr && pipe(pipeFds) != 0) return -1;
  const pid_t pid = Spawn(argv, environment, pipeFds[1], -1);
  if (pipeFds[1] >= 0) close(pipeFds[1]);
  const double end = MonotonicSeconds() + timeoutSeconds;
  int status = 0;
  for (;;) {
    if (pipeFds[0] >= 0) {
      pollfd fd = {pipeFds[0], POLLIN, 0};
      if (poll(&fd, 1, 20) > 0) {
        char buffer[4096];
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0) output->append(buffer, static_cast<size_t>(n));
      }
    } else {
      PauseBriefly();
    }
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    if (MonotonicSeconds() > end) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      if (pipeFds[0] >= 0) close(pipeFds[0]);
      return -1;
    }
  }
  if (pipeFds[0] >= 0) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) output->append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

// The Wayland socket and sway's IPC socket in a runtime folder, as far as
// they are there yet.
void FindSockets(const std::string& runtimeDir, std::string& display, std::string& swaySocket) {
  for (const std::string& name : FolderEntries(runtimeDir)) {
    if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos) display = name;
    if (name.rfind("sway-ipc.", 0) == 0) swaySocket = runtimeDir + "/" + name;
  }
}

// A runtime folder for a compositor run as nobody; false with `error`.
bool MakeRuntimeFolder(const std::string& path, std::string& error) {
  mkdir(path.c_str(), 0700);
  if (chown(path.c_str(), 65534, 65534) != 0) {
    error = "cannot give the runtime folder to nobody: " + std::string(std::strerror(errno));
    return false;
  }
  return true;
}

// Writes a sway configuration readable by nobody.
void WriteSwayConfig(const std::string& path, const std::string& text) {
  std::ofstream file(path);
  file << "xwayland disable\noutput * bg #000000 solid_color\n" << text;
  file.close();
  chmod(path.c_str(), 0644);
}

}  // namespace

bool CompositorSession::Start(Kind kind, const std::vector<OutputMode>& outputs, std::string& error, double scale) {
  kind_ = kind;
  // nobody must pass through the folder to its runtime folder and config.
  chmod(folder_.path.c_str(), 0755);
  runtimeDir_ = folder_.path + "/run";
  if (!MakeRuntimeFolder(runtimeDir_, error)) return false;
  log_ = folder_.path + "/compositor.log";
  const int logFd = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::vector<std::string> asNobody = {"setpriv", std::string("--reuid=") + kUnprivileged,
                                             std::string("--regid=") + kUnprivileged, "--clear-groups"};
  std::vector<std::string> argv = asNobody;
  std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + runtimeDir_, "HOME=" + folder_.path, "DISPLAY",
                                          "WAYLAND_DISPLAY", "SWAYSOCK", "DBUS_SESSION_BUS_ADDRESS"};
  std::ostringstream scaleText;
  scaleText << scale;
  if (kind == Kind::Sway) {
    const std::string config = folder_.path + "/sway.config";
    std::ostringstream text;
    int x = 0;
    for (size_t i = 0; i < outputs.size(); ++i) {
      text << "output HEADLESS-" << i + 1 << " mode " << outputs[i].width << "x" << outputs[i].height;
      if (outputs[i].refresh > 0) text << "@" << outputs[i].refresh << "Hz";
      text << " position " << x << " 0";
      if (scale != 1) text << " scale " << scaleText.str();
      text << "\n";
      x += static_cast<int>(outputs[i].width / scale);
    }
    WriteSwayConfig(config, text.str());
    argv.insert(argv.end(), {"sway", "--config", config});
    environment.insert(environment.end(), {"WLR_BACKENDS=headless", "WLR_RENDERER=pixman",
                                           "WLR_LIBINPUT_NO_DEVICES=1",
                                           "WLR_HEADLESS_OUTPUTS=" + std::to_string(outputs.size())});
  } else if (kind == Kind::SwayInSway) {
    // The outer sway: one headless output wide enough for the inner
    // outputs' windows side by side.  They float, so that one window going
    // leaves the others' sizes, and so their outputs' modes, as they were.
    const std::string outerRuntime = folder_.path + "/outer-run";
    if (!MakeRuntimeFolder(outerRuntime, error)) {
      close(logFd);
      return false;
    }
    int width = 0, height = 0;
    for (const OutputMode& mode : outputs) {
      width += mode.width;
      height = std::max(height, mode.height);
    }
    const std::string outerConfig = folder_.path + "/outer-sway.config";
    WriteSwayConfig(outerConfig, "default_floating_border none\nfor_window [app_id=\"wlroots\"] floating enable\n"
                                 "output HEADLESS-1 mode " + std::to_string(width) + "x" + std::to_string(height) +
                                     "\n");
    const int outerLog = open((folder_.path + "/outer-compositor.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> outerArgv = asNobody;
    outerArgv.insert(outerArgv.end(), {"sway", "--config", outerConfig});
    outerPid_ = Spawn(outerArgv,
                      {"XDG_RUNTIME_DIR=" + outerRuntime, "HOME=" + folder_.path, "DISPLAY", "WAYLAND_DISPLAY",
                       "SWAYSOCK", "DBUS_SESSION_BUS_ADDRESS", "WLR_BACKENDS=headless", "WLR_RENDERER=pixman",
                       "WLR_LIBINPUT_NO_DEVICES=1",
                       "WLR_HEADLESS_OUTPUTS=1"},
                      outerLog, outerLog);
    close(outerLog);
    std::string outerDisplay;
    if (!WaitUntil(
            [&] {
              FindSockets(outerRuntime, outerDisplay, outerSwaySocket_);
              return !outerDisplay.empty() && !outerSwaySocket_.empty();
            },
            60)) {
      close(logFd);
      error = "the outer sway did not come up within 60 s; its log:\n" +
              ReadWholeFile(folder_.path + "/outer-compositor.log");
      return false;
    }
    const std::string config = folder_.path + "/sway.config";
    std::ostringstream text;
    for (size_t i = 0; i < outputs.size(); ++i) {
      text << "output WL-" << i + 1 << " mode " << outputs[i].width << "x" << outputs[i].height << "\n";
    }
    WriteSwayConfig(config, text.str());
    argv.insert(argv.end(), {"sway", "--config", config});
    environment.insert(environment.end(),
                       {"WAYLAND_DISPLAY=" + outerRuntime + "/" + outerDisplay, "WLR_BACKENDS=wayland",
                        "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1",
                        "WLR_WL_OUTPUTS=" + std::to_string(outputs.size())});
  } else if (kind == Kind::Weston) {
    argv.insert(argv.end(), {"weston", "--backend=headless-backend.so", "--use-pixman", "--socket=wayland-1",
                             "--width=" + std::to_string(outputs.at(0).width),
                             "--height=" + std::to_string(outputs.at(0).height), "--idle-time=0"});
  } else {
    // KWin and mutter keep their settings and caches in a home of their
    // own, and want a session bus, whose address the helpers that speak
    // to them over it find in the runtime folder.
    const std::string home = folder_.path + "/home";
    mkdir(home.c_str(), 0700);
    if (chown(home.c_str(), 65534, 65534) != 0) {
      error = "cannot give the home folder to nobody: " + std::string(std::strerror(errno));
      return false;
    }
    environment[1] = "HOME=" + home;
    busAddressFile_ = runtimeDir_ + "/bus-address";
    argv.insert(argv.end(), {"dbus-run-session", "--", "sh", "-c",
                             "echo \"$DBUS_SESSION_BUS_ADDRESS\" > \"$0\" && exec \"$@\"", busAddressFile_});
    if (kind == Kind::KWin) {
      // The installed binary carries a file capability that this
      // container cannot grant, so its exec fails; a copy has none.  KWin
      // takes itself for kwin_wayland only by that name.
      const std::string bin = folder_.path + "/bin";
      mkdir(bin.c_str(), 0755);
      CopyFile("/usr/bin/kwin_wayland", bin + "/kwin_wayland");
      chmod((bin + "/kwin_wayland").c_str(), 0755);
      argv.insert(argv.end(), {bin + "/kwin_wayland", "--virtual", "--socket", "wayland-1", "--width",
                               std::to_string(outputs.at(0).width), "--height", std::to_string(outputs.at(0).height),
                               "--output-count", std::to_string(outputs.size()), "--scale", scaleText.str(),
                               "--no-lockscreen", "--no-global-shortcuts", "--no-kactivities"});
      // The tests' input comes through KWin's fake input, which it offers
      // only to clients it trusts.
      environment.push_back("KWIN_WAYLAND_NO_PERMISSION_CHECKS=1");
    } else {
      // Nested in an X server of the test's own, as a window of the
      // output's size at its top left corner, so that xdotool's input on
      // that server reaches it as a user's would.
      // Several outputs lie side by side in the one window.
      const OutputMode all = {outputs.at(0).width * static_cast<int>(outputs.size()), outputs[0].height};
      if (!StartXServer(all, error)) return false;
      argv.insert(argv.end(), {"mutter", "--nested", "--wayland", "--no-x11", "--wayland-display", "wayland-1"});
      environment.insert(environment.end(),
                         {"DISPLAY=" + xDisplay_, "MUTTER_DEBUG_NUM_DUMMY_MONITORS=" + std::to_string(outputs.size()),
                          "MUTTER_DEBUG_DUMMY_MODE_SPECS=" + std::to_string(outputs[0].width) + "x" +
                              std::to_string(outputs[0].height)});
    }
  }
  pid_ = Spawn(argv, environment, logFd, logFd);
  close(logFd);

  const bool up = WaitUntil(
      [&] {
        FindSockets(runtimeDir_, display_, swaySocket_);
        if (display_.empty()) return false;
        if (kind == Kind::Weston) return true;
        if (kind == Kind::Sway || kind == Kind::SwayInSway) {
          return !swaySocket_.empty() && OutputNames().size() == outputs.size();
        }
        if (ReadWholeFile(busAddressFile_).empty()) return false;
        const std::vector<std::string> globals = Globals();
        return static_cast<size_t>(std::count(globals.begin(), globals.end(), "wl_output")) == outputs.size();
      },
      60);
  if (!up) {
    error = "the compositor did not come up with its socket and " + std::to_string(outputs.size()) +
            " outputs within 60 s; its log:\n" + ReadWholeFile(log_);
    return false;
  }
  return true;
}

bool CompositorSession::UnplugOutput(const std::string& outputName) const {
  if (outerSwaySocket_.empty()) return false;
  // wlroots titles each output's window so.
  return RunCommand({"swaymsg", "-s", outerSwaySocket_, "[title=\"^wlroots - " + outputName + "$\"]", "kill"},
                    ClientEnvironment(), nullptr, 30) == 0;
}

bool CompositorSession::StartXServer(const OutputMode& size, std::string& error) {
  int displayPipe[2];
  if (pipe(displayPipe) != 0) {
    error = "pipe failed";
    return false;
  }
  const std::string screen = std::to_string(size.width + 64) + "x" + std::to_string(size.height + 64) + "x24";
  xServerPid_ = Spawn({"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {},
                      displayPipe[1], -1);
  close(displayPipe[1]);
  std::string number;
  pollfd fd = {displayPipe[0], POLLIN, 0};
  const double end = MonotonicSeconds() + 30;
  while (number.find('\n') == std::string::npos && MonotonicSeconds() < end) {
    if (poll(&fd, 1, 100) <= 0) continue;
    char buffer[32];
    const ssize_t n = read(displayPipe[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<size_t>(n));
  }
  close(displayPipe[0]);
  if (number.find('\n') == std::string::npos) {
    error = "Xvfb did not say its display within 30 s";
    return false;
  }
  xDisplay_ = ":" + number.substr(0, number.find('\n'));
  return true;
}

CompositorSession::~CompositorSession() {
  StopCompositor();
  // After the inner sway, its client.
  if (outerPid_ > 0) {
    kill(outerPid_, SIGTERM);
    int status = 0;
    if (!WaitUntil([&] { return waitpid(outerPid_, &status, WNOHANG) == outerPid_; }, 30)) {
      kill(-outerPid_, SIGKILL);
      waitpid(outerPid_, &status, 0);
    }
  }
  // After the compositor, which is its client.
  if (xServerPid_ > 0) {
    kill(xServerPid_, SIGTERM);
    int status = 0;
    if (!WaitUntil([&] { return waitpid(xServerPid_, &status, WNOHANG) == xServerPid_; }, 30)) {
      kill(xServerPid_, SIGKILL);
      waitpid(xServerPid_, &status, 0);
    }
  }
}

void CompositorSession::StopCompositor() {
  if (pid_ <= 0) return;
  // KWin and mutter run under dbus-run-session, which ends with them.
  kill(kind_ == Kind::KWin || kind_ == Kind::Mutter ? -pid_ : pid_, SIGTERM);
  int status = 0;
  const bool ended = WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, 30);
  if (!ended) {
    kill(-pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  kill(-pid_, SIGKILL);  // whatever it started (weston's helper clients)
}

std::vector<std::string> CompositorSession::ClientEnvironment() const {
  std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + runtimeDir_, "WAYLAND_DISPLAY=" + display_, "DISPLAY",
                                          "SWAYSOCK=" + swaySocket_, "XSCREENSAVER_WINDOW"};
  std::string bus = busAddressFile_.empty() ? "" : ReadWholeFile(busAddressFile_);
  while (!bus.empty() && (bus.back() == '\n' || bus.back() == ' ')) bus.pop_back();
  environment.push_back(bus.empty() ? "DBUS_SESSION_BUS_ADDRESS" : "DBUS_SESSION_BUS_ADDRESS=" + bus);
  return environment;
}

std::vector<std::string> CompositorSession::AsItsUser(const std::vector<std::string>& argv) const {
  std::vector<std::string> result = {"setpriv", std::string("--reuid=") + kUnprivileged,
                                     std::string("--regid=") + kUnprivileged, "--clear-groups"};
  result.insert(result.end(), argv.begin(), argv.end());
  return result;
}

std::vector<std::string> CompositorSession::Globals() const {
  std::string text;
  RunCommand({"weston-info"}, ClientEnvironment(), &text, 30);
  std::vector<std::string> names;
  const std::string key = "interface: '";
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    const size_t start = at + key.size();
    names.push_back(text.substr(start, text.find('\'', start) - start));
  }
  return names;
}

std::string CompositorSession::Log() const { return ReadWholeFile(log_); }

int CompositorSession::SwayMessage(const std::vector<std::string>& arguments, std::string* output) const {
  std::vector<std::string> argv = {"swaymsg", "-s", swaySocket_};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunCommand(argv, ClientEnvironment(), output, 30);
}

std::vector<std::string> CompositorSession::OutputNames() const {
  std::string text;
  if (SwayMessage({"-t", "get_outputs", "-r"}, &text) != 0) return {};
  std::vector<std::string> names;
  const std::string key = "\"name\": \"";
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    const size_t start = at + key.size();
    names.push_back(text.substr(start, text.find('"', start) - start));
  }
  return names;
}

Image CompositorSession::Screenshot(const std::string& outputName) const {
  const std::string path = folder_.path + "/shot-" + outputName + ".ppm";
  std::remove(path.c_str());
  if (RunCommand({"grim", "-t", "ppm", "-o", outputName, path}, ClientEnvironment(), nullptr, 30) != 0) return Image{};
  return ReadPpm(path);
}
