// The idle watcher on GNOME's session bus, against a stand-in for mutter's
// idle monitor that the test drives (it says when the session is idle, and
// it can go and come back), and a bus daemon of the test's own that the
// test can end: what the real mutter cannot be made to do on cue.  The
// saver is a stand-in too, a process that waits until it is ended.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "idle/idle_processes.h"

namespace {

class IdleOnTheSessionBus : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime_ = folder_.path + "/run";
    config_ = folder_.path + "/config";
    ASSERT_EQ(mkdir(runtime_.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(config_.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((config_ + "/yurapon").c_str(), 0755), 0);
    // [ゆらぽん] 待ち秒数=1 in Shift-JIS.
    std::ofstream(config_ + "/yurapon/ゆらぽん.ini", std::ios::binary)
        << "[\x82\xe4\x82\xe7\x82\xdb\x82\xf1]\r\n\x91\xd2\x82\xbf\x95\x62\x90\x94=1\r\n";
    saver_ = folder_.path + "/saver";
    std::ofstream(saver_) << "#!/bin/sh\nexec sleep 86399\n";
    chmod(saver_.c_str(), 0755);
    const std::string socket = folder_.path + "/bus";
    bus_ = Start({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + socket}, {},
                 folder_.path + "/bus.err");
    ASSERT_TRUE(WaitUntil([&] { return Exists(socket); }, kDeadline)) << ReadText(bus_.errPath);
    environment_ = {"DBUS_SESSION_BUS_ADDRESS=unix:path=" + socket,
                    "XDG_RUNTIME_DIR=" + runtime_,
                    // A Wayland session whose compositor offers neither idle
                    // protocol, as mutter's: the bus is what it has.
                    "WAYLAND_DISPLAY=wayland-none",
                    "DISPLAY",
                    "XDG_CONFIG_HOME=" + config_,
                    "HOME=" + folder_.path,
                    "XDG_CURRENT_DESKTOP=GNOME",
                    "SWAYSOCK",
                    "HYPRLAND_INSTANCE_SIGNATURE"};
  }

  void TearDown() override {
    if (HasFailure() && watcher_.pid > 0) {
      std::fprintf(stderr, "watcher's messages:\n%s", ReadText(watcher_.errPath).c_str());
    }
    End(watcher_);
    for (Process& owner : owners_) End(owner);
    End(bus_);
    // What 'on' started is in no group of the test's: it and its saver go
    // by their pids.
    if (daemon_ > 0 && Running(daemon_)) {
      for (const pid_t saver : ChildrenWith(daemon_, "86399")) kill(saver, SIGKILL);
      kill(daemon_, SIGKILL);
    }
  }

  // A stand-in owner of `name` on the bus, once it owns it.
  Process& Owner(const std::string& name = "org.gnome.Mutter.IdleMonitor") {
    const std::string out = folder_.path + "/owner-" + std::to_string(owners_.size()) + ".out";
    owners_.push_back(Start({Env("YURAPON_IDLE_MONITOR"), name}, environment_, out + ".err", out));
    owners_.back().errPath = out;  // where it says what it saw
    EXPECT_TRUE(WaitUntil([&] { return ReadText(out).find("ready") != std::string::npos; }, kDeadline))
        << ReadText(out + ".err");
    return owners_.back();
  }

  static bool Said(const Process& owner, const std::string& line) {
    return ReadText(owner.errPath).find(line + "\n") != std::string::npos;
  }

  static void Tell(Process& owner, const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(write(owner.in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  void StartWatcher() {
    watcher_ = Start({Env("YURAPON_IDLE"), "watch", "--saver", saver_}, environment_, folder_.path + "/watcher.err");
    ASSERT_TRUE(WaitUntil([&] { return ReadText(watcher_.errPath).find("watching through") != std::string::npos; },
                          kDeadline))
        << ReadText(watcher_.errPath);
  }

  pid_t SaverOf(pid_t watcher) const {
    const std::vector<pid_t> savers = ChildrenWith(watcher, "86399");
    return savers.empty() ? -1 : savers[0];
  }

  TempFolder folder_;
  std::string runtime_, config_, saver_;
  std::vector<std::string> environment_;
  Process bus_, watcher_;
  std::deque<Process> owners_;  // a deque: references to its owners stay good
  pid_t daemon_ = -1;
};

TEST_F(IdleOnTheSessionBus, AMonitorThatComesBackGetsTheWatchAgainAndItsIdleStartsTheSaver) {
  Process& first = Owner();
  StartWatcher();
  ASSERT_TRUE(WaitUntil([&] { return Said(first, "watch 1000"); }, kDeadline)) << "no watch of 1000 ms was added";
  close(first.in);
  first.in = -1;
  ASSERT_TRUE(WaitUntil([&] { return !Running(first.pid); }, kDeadline)) << "the first monitor did not end";
  ASSERT_TRUE(Running(watcher_.pid)) << "the watcher ended with the monitor";
  Process& second = Owner();
  ASSERT_TRUE(WaitUntil([&] { return Said(second, "watch 1000"); }, kDeadline))
      << "the monitor that came back got no watch";
  Tell(second, "idle");
  EXPECT_TRUE(WaitUntil([&] { return SaverOf(watcher_.pid) > 0; }, kDeadline))
      << "the monitor that came back said idle, and no saver started";
}

TEST_F(IdleOnTheSessionBus, TheWatcherEndsWithTheBusAndTakesItsSaverWithIt) {
  Process& monitor = Owner();
  StartWatcher();
  Tell(monitor, "idle");
  ASSERT_TRUE(WaitUntil([&] { return SaverOf(watcher_.pid) > 0; }, kDeadline)) << "no saver started";
  const pid_t saver = SaverOf(watcher_.pid);
  End(bus_);
  ASSERT_FALSE(Exists(folder_.path + "/bus")) << "the bus is still there";
  int status = 0;
  const bool ended = WaitUntil([&] { return waitpid(watcher_.pid, &status, WNOHANG) == watcher_.pid; }, kDeadline);
  ASSERT_TRUE(ended) << "the watcher went on without its session bus";
  watcher_.pid = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
  EXPECT_FALSE(Running(saver)) << "the saver outlived the watcher";
  EXPECT_FALSE(Exists(runtime_ + "/yurapon-idle.lock")) << "the watcher left its lock file";
}

TEST_F(IdleOnTheSessionBus, WhereMatesSaverOwnsItsNameTheWatcherLeavesTheJobToItAndSaysSo) {
  Owner();  // mutter's monitor too: the watcher would have a way to watch
  Owner("org.mate.ScreenSaver");
  std::string out;
  const int status = RunCommand({"sh", "-c", "\"$0\" watch --saver \"$1\" 2>&1", Env("YURAPON_IDLE"), saver_},
                                environment_, &out, kDeadline);
  EXPECT_EQ(status, 4) << out;
  EXPECT_NE(out.find("mate-screensaver"), std::string::npos) << out;
  EXPECT_FALSE(Exists(runtime_ + "/yurapon-idle.lock")) << "it left a lock file";
}

TEST_F(IdleOnTheSessionBus, OnWritesGnomesAutostartEntryAndOffLeavesNoProcessAndNoFile) {
  Process& monitor = Owner();
  std::string out;
  ASSERT_EQ(RunCommand({Env("YURAPON_IDLE"), "on", "--saver", saver_}, environment_, &out, kDeadline), 0) << out;
  const std::string entry = config_ + "/autostart/yurapon-idle.desktop";
  EXPECT_NE(ReadText(entry).find("\nExec="), std::string::npos) << "no autostart entry: " << out;
  daemon_ = std::atoi(ReadText(runtime_ + "/yurapon-idle.lock").c_str());
  ASSERT_GT(daemon_, 0);
  ASSERT_TRUE(Running(daemon_));
  Tell(monitor, "idle");
  ASSERT_TRUE(WaitUntil([&] { return SaverOf(daemon_) > 0; }, kDeadline)) << "the watcher 'on' started started no saver";
  const pid_t saver = SaverOf(daemon_);
  ASSERT_EQ(RunCommand({Env("YURAPON_IDLE"), "off"}, environment_, &out, kDeadline), 0) << out;
  EXPECT_FALSE(Running(daemon_)) << "off left the watcher";
  EXPECT_FALSE(Running(saver)) << "off left the saver";
  EXPECT_FALSE(Exists(entry)) << "off left the autostart entry";
  EXPECT_FALSE(Exists(runtime_ + "/yurapon-idle.lock")) << "off left the lock file";
}

}  // namespace
