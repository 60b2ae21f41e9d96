// The idle watcher on a headless sway of the test's own, which offers
// org_kde_kwin_idle and honours idle inhibitors through it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "compositor_session.h"
#include "idle/idle_processes.h"
#include "input_holder.h"
#include "support/wayland_desk.h"

namespace {

constexpr int kWaitSeconds = 2;
constexpr int kKeyA = 30;  // evdev's

int NonBlack(const Image& image) {
  int count = 0;
  for (const uint32_t pixel : image.pixels) count += pixel != 0;
  return count;
}

class IdleSession : public ::testing::Test {
 protected:
  explicit IdleSession(CompositorSession::Kind kind) : kind_(kind) {}
  void SetUp() override {
    std::string error;
    const bool sway = kind_ == CompositorSession::Kind::Sway || kind_ == CompositorSession::Kind::SwayInSway;
    if (sway) {
      ASSERT_TRUE(desk_.Start(kind_, {{640, 480}, {800, 600}}, error)) << error;
      ASSERT_EQ(session_.OutputNames().size(), 2u);
    } else {
      ASSERT_TRUE(desk_.Start(kind_, {{800, 600}}, error)) << error;
    }
    if (kind_ == CompositorSession::Kind::Mutter) {
      // Its session bus takes only its own user: the watcher runs as that
      // user, and reads the test's settings.
      chmod(folder_.path.c_str(), 0755);
    }
    config_ = folder_.path + "/config";
    mkdir(config_.c_str(), 0755);
    mkdir((config_ + "/yurapon").c_str(), 0755);
  }
  void TearDown() override {
    if (HasFailure()) std::fprintf(stderr, "watcher's messages:\n%s", ReadText(watcher_.errPath).c_str());
    // The input holder last: the watcher and what it started hold its
    // input's pipe too, and it ends only when the pipe closes.
    End(watcher_);
    for (const std::unique_ptr<Process>& p : helpers_) End(*p);
    desk_.StopInput();
  }

  // The settings file in Shift-JIS: [ゆらぽん] 待ち秒数, ロック秒数.
  void WriteSettings(int wait, int lock) {
    std::ofstream file(config_ + "/yurapon/ゆらぽん.ini", std::ios::binary);
    file << "[\x82\xe4\x82\xe7\x82\xdb\x82\xf1]\r\n\x91\xd2\x82\xbf\x95\x62\x90\x94=" << wait
         << "\r\n\x83\x8d\x83\x62\x83\x4e\x95\x62\x90\x94=" << lock << "\r\n";
  }

  std::vector<std::string> Environment() const {
    std::vector<std::string> environment = session_.ClientEnvironment();
    environment.insert(environment.end(), {"XDG_CONFIG_HOME=" + config_, "HOME=" + folder_.path,
                                           "XDG_CURRENT_DESKTOP", "HYPRLAND_INSTANCE_SIGNATURE"});
    return environment;
  }

  // Starts the watcher; the moment it says it watches, from which the
  // compositor counts the wait (the headless seat has had no input).
  double StartWatcher(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv = {Env("YURAPON_IDLE"), "watch", "--saver", Env("YURAPON_X11")};
    argv.insert(argv.end(), extra.begin(), extra.end());
    if (kind_ == CompositorSession::Kind::Mutter) argv = session_.AsItsUser(argv);
    watcher_ = Start(argv, Environment(), folder_.path + "/watcher.err");
    const bool watching =
        WaitUntil([&] { return ReadText(watcher_.errPath).find("watching through") != std::string::npos; }, kDeadline);
    EXPECT_TRUE(watching) << ReadText(watcher_.errPath);
    // When it said so (its file's change), on the uptime clock: not when
    // a busy machine let the test read it.
    struct stat file;
    timespec now;
    if (stat(watcher_.errPath.c_str(), &file) != 0 || clock_gettime(CLOCK_REALTIME, &now) != 0) return Uptime();
    const double ago = (now.tv_sec - file.st_mtim.tv_sec) + (now.tv_nsec - file.st_mtim.tv_nsec) / 1e9;
    return Uptime() - ago;
  }

  pid_t Saver() const {
    const std::vector<pid_t> savers = ChildrenWith(watcher_.pid, "yurapon --wayland");
    return savers.empty() ? -1 : savers[0];
  }

  // Waits for the saver; how long after `since` (Uptime) it started, or -1.
  double SaverStartsAfter(double since) {
    if (!WaitUntil([&] { return Saver() > 0; }, kWaitSeconds + kDeadline)) return -1;
    saverStart_ = StartTime(Saver());
    return saverStart_ - since;
  }

  void ExpectOnTime(double elapsed, const std::string& what) {
    EXPECT_GE(elapsed, kWaitSeconds - 0.2) << what;
    EXPECT_LE(elapsed, kWaitSeconds + 1.0) << what << ": not within a second of the wait";
  }

  // Presses a key until the saver has gone; the moment of the press that
  // ended it.  (A fresh virtual keyboard's first key may reach no client.)
  double KeyEndsSaver() {
    const pid_t saver = Saver();
    const double end = MonotonicSeconds() + kDeadline;
    while (MonotonicSeconds() < end) {
      const double pressed = Uptime();
      RunCommand({"wtype", "-s", "300", "x"}, Environment(), nullptr, 10);
      if (WaitUntil([&] { return !Running(saver); }, 1)) return pressed;
    }
    return -1;
  }

  Process& Helper(const std::string& mode) {
    helpers_.push_back(std::make_unique<Process>(Start({Env("YURAPON_SESSION_HELPER"), mode}, Environment(),
                                                       folder_.path + "/helper.err",
                                                       folder_.path + "/helper-" + mode + ".out")));
    Process* helper = helpers_.back().get();
    const bool shown = WaitUntil(
        [&] { return ReadText(folder_.path + "/helper-" + mode + ".out").find("shown") != std::string::npos; },
        kDeadline);
    EXPECT_TRUE(shown) << ReadText(folder_.path + "/helper.err");
    return *helper;
  }

  // The outputs whose middle shows the helper's red window.
  std::vector<std::string> OutputsShowingRed() const {
    std::vector<std::string> red;
    for (const std::string& output : session_.OutputNames()) {
      const Image shot = session_.Screenshot(output);
      if (shot.width > 0 && shot.At(shot.width / 2, shot.height / 2) == 0xff0000u) red.push_back(output);
    }
    return red;
  }

  // The compositor's clients' runtime folder, where the watcher keeps its lock.
  std::string Runtime() const {
    for (const std::string& e : session_.ClientEnvironment()) {
      if (e.rfind("XDG_RUNTIME_DIR=", 0) == 0) return e.substr(16);
    }
    return std::string();
  }

  // yurapon-idle with these arguments, as the compositor's user where its
  // session bus needs that; its exit status, its output in `out`.
  int Idle(const std::vector<std::string>& arguments, std::string& out) {
    std::vector<std::string> argv = {Env("YURAPON_IDLE")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    if (kind_ == CompositorSession::Kind::Mutter) argv = session_.AsItsUser(argv);
    return RunCommand(argv, Environment(), &out, kDeadline);
  }

  // mutter counts idleness from the last input, which may have been before
  // the watch began: a key of the test's own says when.  Elsewhere the
  // headless seat has had none, and the wait counts from `watching`.
  double IdleSince(double watching) {
    if (kind_ != CompositorSession::Kind::Mutter) return watching;
    const double pressed = Uptime();
    EXPECT_EQ(RunCommand({"xdotool", "key", "shift"}, {"DISPLAY=" + session_.XDisplay()}, nullptr, 10), 0);
    return pressed;
  }

  void OnWritesTheAutostartEntryAndOffLeavesNothing() {
    WriteSettings(kWaitSeconds, 0);
    // Written by the compositor's user, on mutter.
    chmod(config_.c_str(), 0777);
    std::string out;
    ASSERT_EQ(Idle({"on", "--saver", Env("YURAPON_X11")}, out), 0) << out;
    const std::string entry = config_ + "/autostart/yurapon-idle.desktop";
    EXPECT_NE(ReadText(entry).find("\nExec="), std::string::npos) << "no autostart entry: " << out;
    const std::string lock = Runtime() + "/yurapon-idle.lock";
    const pid_t watcher = std::atoi(ReadText(lock).c_str());
    ASSERT_GT(watcher, 0);
    ASSERT_TRUE(
        WaitUntil([&] { return !ChildrenWith(watcher, "yurapon --wayland").empty(); }, kWaitSeconds + kDeadline))
        << "the watcher 'on' started did not start the saver";
    const pid_t saver = ChildrenWith(watcher, "yurapon --wayland")[0];
    ASSERT_EQ(Idle({"off"}, out), 0) << out;
    EXPECT_FALSE(Running(watcher)) << "off left the watcher";
    EXPECT_FALSE(Running(saver)) << "off left the saver";
    struct stat gone;
    EXPECT_NE(stat(entry.c_str(), &gone), 0) << "off left the autostart entry";
    EXPECT_NE(stat(lock.c_str(), &gone), 0) << "off left the lock file";
  }

  // The lock is a stand-in, a window that says when the compositor gave it
  // the keyboard (a real lock screen cannot run in these sessions): it runs
  // 2 s after the saver showed, the saver goes, and the lock has the
  // keyboard.
  void TheLockRunsOnTimeAndTakesTheKeyboard() {
    WriteSettings(kWaitSeconds, 2);
    // The lock runs as the watcher's user: its files where anyone may write.
    const std::string folder = folder_.path + "/lock";
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    chmod(folder.c_str(), 0777);
    ASSERT_EQ(mkfifo((folder + "/in").c_str(), 0666), 0);
    chmod((folder + "/in").c_str(), 0666);
    const std::string stamp = folder + "/locked", shown = folder + "/out", pid = folder + "/pid";
    const std::string lock = "echo $$ >'" + pid + "'; cat /proc/uptime >'" + stamp + "'; exec '" +
                             Env("YURAPON_SESSION_HELPER") + "' window <'" + folder + "/in' >'" + shown + "'";
    // Holding the lock's input open keeps it; closing it ends the lock.  The
    // watcher starts it in a process group of its own, which goes too,
    // whatever state the test left it in.
    struct Holder {
      int fd;
      std::string pid;
      ~Holder() {
        close(fd);
        const pid_t lock = std::atoi(ReadText(pid).c_str());
        // Only while that pid is still the lock's, not a stranger's that
        // took the number.
        const std::string command = lock > 0 ? ReadText("/proc/" + std::to_string(lock) + "/cmdline") : "";
        if (command.find("window") != std::string::npos) kill(-lock, SIGKILL);
      }
    } holder{open((folder + "/in").c_str(), O_RDWR | O_CLOEXEC), pid};
    const double watching = StartWatcher({"--lock-command", lock});
    ExpectOnTime(SaverStartsAfter(IdleSince(watching)), "the saver");
    ASSERT_GT(saverStart_, 0);
    const double saverShown = saverStart_;
    ASSERT_TRUE(WaitUntil([&] { return !ReadText(stamp).empty(); }, kDeadline)) << "the lock did not run";
    const double lockedAfter = std::atof(ReadText(stamp).c_str()) - saverShown;
    EXPECT_GE(lockedAfter, 1.8);
    EXPECT_LE(lockedAfter, 3.0) << "the lock came " << lockedAfter << " s after the saver, not 2 s";
    EXPECT_TRUE(WaitUntil([&] { return Saver() < 0; }, kDeadline)) << "the saver stayed over the lock";
    EXPECT_TRUE(WaitUntil([&] { return ReadText(shown).find("shown\n") != std::string::npos; }, kDeadline))
        << "the lock's window was not shown";
    EXPECT_TRUE(WaitUntil([&] { return ReadText(shown).find("keyboard\n") != std::string::npos; }, kDeadline))
        << "the lock did not get the keyboard";
  }

  CompositorSession::Kind kind_;
  WaylandDesk desk_;
  CompositorSession& session_ = desk_.session();
  TempFolder folder_;
  std::string config_;
  Process watcher_;
  std::vector<std::unique_ptr<Process>> helpers_;
  double saverStart_ = -1;  // the last saver's, on the uptime clock
};

class IdleOnSway : public IdleSession {
 protected:
  IdleOnSway() : IdleSession(CompositorSession::Kind::Sway) {}
};

class IdleOnKWin : public IdleSession {
 protected:
  IdleOnKWin() : IdleSession(CompositorSession::Kind::KWin) {}

  // A key pressed and released through the test's own device.
  double KeyEndsSaverByFakeInput() {
    const pid_t saver = Saver();
    const double pressed = Uptime();
    if (!desk_.Key(kKeyA, true) || !desk_.Key(kKeyA, false)) return -1;
    return WaitUntil([&] { return !Running(saver); }, kDeadline) ? pressed : -1;
  }
};

TEST_F(IdleOnKWin, StartsAfterTheWaitThroughTheStandardProtocolEndsOnAKeyAndStartsAgain) {
  WriteSettings(kWaitSeconds, 0);
  const double watching = StartWatcher();
  EXPECT_NE(ReadText(watcher_.errPath).find("ext_idle_notifier_v1"), std::string::npos) << ReadText(watcher_.errPath);
  ExpectOnTime(SaverStartsAfter(watching), "first start");
  for (int round = 0; round < 2; ++round) {
    const double pressed = KeyEndsSaverByFakeInput();
    ASSERT_GT(pressed, 0) << "a key did not end the saver";
    ExpectOnTime(SaverStartsAfter(pressed), "start after a key, round " + std::to_string(round));
  }
}

TEST_F(IdleOnKWin, AnIdleInhibitorOnAShownWindowHoldsItBackAndItsReleaseLetsItStart) {
  WriteSettings(kWaitSeconds, 0);
  Process& inhibitor = Helper("inhibit");
  StartWatcher();
  EXPECT_FALSE(WaitUntil([&] { return Saver() > 0; }, 2 * kWaitSeconds + 2)) << "it started under the inhibitor";
  const double released = Uptime();
  close(inhibitor.in);
  inhibitor.in = -1;
  ASSERT_TRUE(WaitUntil([&] { return !Running(inhibitor.pid); }, kDeadline)) << "the inhibitor did not end";
  ExpectOnTime(SaverStartsAfter(released), "start after the release");
}

TEST_F(IdleOnKWin, OnWritesTheAutostartEntryAndOffLeavesNothing) { OnWritesTheAutostartEntryAndOffLeavesNothing(); }

TEST_F(IdleOnKWin, TheLockRunsOnTimeAndTakesTheKeyboard) { TheLockRunsOnTimeAndTakesTheKeyboard(); }

class IdleOnMutter : public IdleSession {
 protected:
  IdleOnMutter() : IdleSession(CompositorSession::Kind::Mutter) {}

  // A key on the X server mutter is nested in, until the saver has gone;
  // the moment of the press that ended it.
  double KeyEndsSaverOnTheXServer() {
    const pid_t saver = Saver();
    const double end = MonotonicSeconds() + kDeadline;
    while (MonotonicSeconds() < end) {
      const double pressed = Uptime();
      RunCommand({"xdotool", "key", "x"}, {"DISPLAY=" + session_.XDisplay()}, nullptr, 10);
      if (WaitUntil([&] { return !Running(saver); }, 1)) return pressed;
    }
    return -1;
  }

  // gdbus on the session bus, as the compositor's user; its output.
  std::string SessionCall(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"gdbus", "call", "--session", "--dest", "org.gnome.SessionManager",
                                     "--object-path", "/org/gnome/SessionManager"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string out;
    EXPECT_EQ(RunCommand(session_.AsItsUser(argv), session_.ClientEnvironment(), &out, kDeadline), 0) << out;
    return out;
  }
};

TEST_F(IdleOnMutter, StartsAfterTheWaitThroughItsIdleMonitorEndsOnAKeyAndStartsAgain) {
  WriteSettings(kWaitSeconds, 0);
  StartWatcher();
  EXPECT_NE(ReadText(watcher_.errPath).find("org.gnome.Mutter.IdleMonitor"), std::string::npos)
      << ReadText(watcher_.errPath);
  // mutter counts idleness from the last input, which was before the watch
  // began: a key of the test's own says when.
  const double pressed = Uptime();
  ASSERT_EQ(RunCommand({"xdotool", "key", "shift"}, {"DISPLAY=" + session_.XDisplay()}, nullptr, 10), 0);
  ExpectOnTime(SaverStartsAfter(pressed), "first start");
  for (int round = 0; round < 2; ++round) {
    const double pressed = KeyEndsSaverOnTheXServer();
    ASSERT_GT(pressed, 0) << "keys did not end the saver";
    ExpectOnTime(SaverStartsAfter(pressed), "start after a key, round " + std::to_string(round));
  }
}

TEST_F(IdleOnMutter, AnIdleInhibitThroughTheSessionManagerHoldsItBackAndItsReleaseLetsItStart) {
  WriteSettings(kWaitSeconds, 0);
  InputHolder sessionManager;
  std::string error;
  ASSERT_TRUE(sessionManager.Start(session_.AsItsUser({Env("YURAPON_SESSION_MANAGER")}), session_.ClientEnvironment(),
                                   error))
      << error;
  // A player's inhibit: flag 8, "idle".
  const std::string cookie = SessionCall({"--method", "org.gnome.SessionManager.Inhibit", "player", "0", "video", "8"});
  ASSERT_NE(cookie.find("(uint32 "), std::string::npos) << cookie;
  ASSERT_NE(SessionCall({"--method", "org.gnome.SessionManager.IsInhibited", "8"}).find("true"), std::string::npos);
  StartWatcher();
  EXPECT_FALSE(WaitUntil([&] { return Saver() > 0; }, 2 * kWaitSeconds + 2)) << "it started under the inhibit";
  const std::string number = cookie.substr(cookie.find("(uint32 ") + 8, cookie.find(',') - cookie.find("(uint32 ") - 8);
  const double released = Uptime();
  SessionCall({"--method", "org.gnome.SessionManager.Uninhibit", number});
  // Idle all along: it is due at once.
  const double after = SaverStartsAfter(released);
  EXPECT_GE(after, 0) << "no saver after the release";
  EXPECT_LE(after, 1.0) << "the saver came " << after << " s after the release";
  // The watcher holds the stand-in's input pipe too: it goes first.
  End(watcher_);
  sessionManager.Stop();
}

TEST_F(IdleOnMutter, OnWritesTheAutostartEntryAndOffLeavesNothing) { OnWritesTheAutostartEntryAndOffLeavesNothing(); }

TEST_F(IdleOnMutter, TheLockRunsOnTimeAndTakesTheKeyboard) { TheLockRunsOnTimeAndTakesTheKeyboard(); }

TEST_F(IdleOnSway, TheWatcherEndsWithTheCompositorAndLeavesNoSaver) {
  WriteSettings(kWaitSeconds, 0);
  StartWatcher();
  ASSERT_GT(SaverStartsAfter(0), 0) << "no saver started";
  const pid_t saver = Saver();
  std::string socket;
  for (const std::string& e : session_.ClientEnvironment()) {
    if (e.rfind("WAYLAND_DISPLAY=", 0) == 0) socket = Runtime() + "/" + e.substr(16);
  }
  struct stat there;
  ASSERT_EQ(stat(socket.c_str(), &there), 0) << socket;
  // sway goes before it answers: its socket says it went.
  session_.SwayMessage({"exit"});
  ASSERT_TRUE(WaitUntil([&] { return stat(socket.c_str(), &there) != 0; }, kDeadline)) << "sway did not go";
  int status = 0;
  const bool ended = WaitUntil([&] { return waitpid(watcher_.pid, &status, WNOHANG) == watcher_.pid; }, kDeadline);
  ASSERT_TRUE(ended) << "the watcher went on without its compositor";
  watcher_.pid = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
  EXPECT_FALSE(Running(saver)) << "the saver outlived the watcher";
  EXPECT_NE(stat((Runtime() + "/yurapon-idle.lock").c_str(), &there), 0) << "the watcher left its lock file";
}

TEST_F(IdleOnSway, StartsAfterTheWaitOnEveryOutputEndsOnAKeyAndStartsAgain) {
  WriteSettings(kWaitSeconds, 0);
  const double watching = StartWatcher();
  EXPECT_NE(ReadText(watcher_.errPath).find("org_kde_kwin_idle"), std::string::npos) << ReadText(watcher_.errPath);
  ExpectOnTime(SaverStartsAfter(watching), "first start");
  for (const std::string& output : session_.OutputNames()) {
    EXPECT_TRUE(WaitUntil([&] { return NonBlack(session_.Screenshot(output)) > 100; }, kDeadline))
        << output << " shows no ribbon";
  }
  for (int round = 0; round < 2; ++round) {
    const double pressed = KeyEndsSaver();
    ASSERT_GT(pressed, 0) << "keys did not end the saver";
    ExpectOnTime(SaverStartsAfter(pressed), "start after a key, round " + std::to_string(round));
  }
}

TEST_F(IdleOnSway, AnIdleInhibitorOnAShownWindowHoldsItBackAndItsReleaseLetsItStart) {
  WriteSettings(kWaitSeconds, 0);
  Process& inhibitor = Helper("inhibit");
  ASSERT_TRUE(WaitUntil([&] { return !OutputsShowingRed().empty(); }, kDeadline))
      << "the inhibitor's window is not shown";
  StartWatcher();
  EXPECT_FALSE(WaitUntil([&] { return Saver() > 0; }, 2 * kWaitSeconds + 2)) << "it started under the inhibitor";
  const double released = Uptime();
  close(inhibitor.in);
  inhibitor.in = -1;
  ASSERT_TRUE(WaitUntil([&] { return !Running(inhibitor.pid); }, kDeadline)) << "the inhibitor did not end";
  ExpectOnTime(SaverStartsAfter(released), "start after the release");
}

TEST_F(IdleOnSway, TheLockRunsOnTimeAndIsNotHidden) {
  WriteSettings(kWaitSeconds, 2);
  const std::string stamp = folder_.path + "/locked";
  const std::string lock = "cat /proc/uptime >'" + stamp + "'; exec '" + Env("YURAPON_SESSION_HELPER") +
                           "' window <'" + folder_.path + "/lock-in' >'" + folder_.path + "/lock.out'";
  ASSERT_EQ(mkfifo((folder_.path + "/lock-in").c_str(), 0600), 0);
  const int holdLock = open((folder_.path + "/lock-in").c_str(), O_RDWR);
  const double watching = StartWatcher({"--lock-command", lock});
  ExpectOnTime(SaverStartsAfter(watching), "the saver");
  const double shown = saverStart_;
  ASSERT_TRUE(WaitUntil([&] { return !ReadText(stamp).empty(); }, kDeadline)) << "the lock did not run";
  const double lockedAfter = std::atof(ReadText(stamp).c_str()) - shown;
  EXPECT_GE(lockedAfter, 1.8);
  EXPECT_LE(lockedAfter, 3.0) << "the lock came " << lockedAfter << " s after the saver, not 2 s";
  EXPECT_TRUE(WaitUntil([&] { return Saver() < 0; }, kDeadline)) << "the saver stayed over the lock";
  ASSERT_TRUE(WaitUntil([&] { return ReadText(folder_.path + "/lock.out").find("shown") != std::string::npos; },
                        kDeadline));
  EXPECT_TRUE(WaitUntil([&] { return !OutputsShowingRed().empty(); }, kDeadline))
      << "the lock's window is not what the output shows";
  close(holdLock);
}

TEST_F(IdleOnSway, OnPrintsTheConfigurationLineAndOffLeavesNothing) {
  WriteSettings(kWaitSeconds, 0);
  std::string out;
  std::vector<std::string> environment = Environment();
  ASSERT_EQ(RunCommand({Env("YURAPON_IDLE"), "on", "--saver", Env("YURAPON_X11")}, environment, &out, kDeadline), 0)
      << out;
  EXPECT_NE(out.find("\nexec "), std::string::npos) << out;
  EXPECT_NE(out.find("yurapon-idle watch"), std::string::npos) << out;
  struct stat entry;
  EXPECT_NE(stat((config_ + "/autostart/yurapon-idle.desktop").c_str(), &entry), 0) << "sway reads no autostart entry";
  std::string runtime;
  for (const std::string& e : environment) {
    if (e.rfind("XDG_RUNTIME_DIR=", 0) == 0) runtime = e.substr(16);
  }
  const pid_t watcher = std::atoi(ReadText(runtime + "/yurapon-idle.lock").c_str());
  ASSERT_GT(watcher, 0);
  ASSERT_TRUE(Running(watcher));
  ASSERT_TRUE(WaitUntil([&] { return !ChildrenWith(watcher, "yurapon --wayland").empty(); }, kWaitSeconds + kDeadline))
      << "the watcher 'on' started did not start the saver";
  const pid_t saver = ChildrenWith(watcher, "yurapon --wayland")[0];
  ASSERT_EQ(RunCommand({Env("YURAPON_IDLE"), "off"}, environment, &out, kDeadline), 0) << out;
  EXPECT_FALSE(Running(watcher)) << "off left the watcher";
  EXPECT_FALSE(Running(saver)) << "off left the saver";
  struct stat lock;
  EXPECT_NE(stat((runtime + "/yurapon-idle.lock").c_str(), &lock), 0) << "off left the lock file";
}

// Sway's headless outputs cannot be unplugged: sway inside sway's can.
class IdleOnNestedSway : public IdleSession {
 protected:
  IdleOnNestedSway() : IdleSession(CompositorSession::Kind::SwayInSway) {}
};

TEST_F(IdleOnNestedSway, OutputsThatGoAndComeWhileItWatchesAreAllCoveredAtTheNextStart) {
  WriteSettings(kWaitSeconds, 0);
  ASSERT_EQ(session_.OutputNames(), (std::vector<std::string>{"WL-1", "WL-2"}));
  // An inhibitor keeps the saver back while the outputs change.
  Process& inhibitor = Helper("inhibit");
  StartWatcher();
  ASSERT_TRUE(session_.UnplugOutput("WL-2"));
  ASSERT_TRUE(WaitUntil([&] { return session_.OutputNames() == std::vector<std::string>{"WL-1"}; }, kDeadline))
      << "the second output stayed";
  ASSERT_EQ(session_.SwayMessage({"create_output"}), 0);
  std::vector<std::string> names;
  ASSERT_TRUE(WaitUntil([&] { return (names = session_.OutputNames()).size() == 2; }, kDeadline))
      << "no output came";
  ASSERT_EQ(Saver(), -1) << "the saver started under the inhibitor";
  ASSERT_TRUE(Running(watcher_.pid)) << "the watcher ended as the outputs changed";
  close(inhibitor.in);
  inhibitor.in = -1;
  ASSERT_GT(SaverStartsAfter(0), 0) << "no saver after the release";
  for (const std::string& output : names) {
    EXPECT_TRUE(WaitUntil([&] { return NonBlack(session_.Screenshot(output)) > 100; }, kDeadline))
        << output << " shows no ribbon";
  }
}

TEST(IdleWithoutASession, SaysSoAndExitsNonZero) {
  TempFolder runtime;
  std::string out;
  const int status = RunCommand({"sh", "-c", "\"$0\" watch 2>&1", Env("YURAPON_IDLE")},
                                {"XDG_RUNTIME_DIR=" + runtime.path, "WAYLAND_DISPLAY", "DISPLAY"}, &out, kDeadline);
  EXPECT_EQ(status, 3) << out;
  EXPECT_NE(out.find("offers no way to tell that it is idle"), std::string::npos) << out;
}

}  // namespace
