// The idle watcher on an X server of the test's own that the test ends
// while the saver shows: the watcher ends too, and no saver is left.  The
// saver is a stand-in, a process that waits until it is ended, so that
// only the watcher can end it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "idle/idle_processes.h"

namespace {

TEST(IdleOnAnXServerThatGoes, TheWatcherEndsAndLeavesNoSaver) {
  TempFolder folder;
  const std::string runtime = folder.path + "/run", config = folder.path + "/config";
  ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(config.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((config + "/yurapon").c_str(), 0755), 0);
  // [ゆらぽん] 待ち秒数=1 in Shift-JIS.
  std::ofstream(config + "/yurapon/ゆらぽん.ini", std::ios::binary)
      << "[\x82\xe4\x82\xe7\x82\xdb\x82\xf1]\r\n\x91\xd2\x82\xbf\x95\x62\x90\x94=1\r\n";
  const std::string saver = folder.path + "/saver";
  std::ofstream(saver) << "#!/bin/sh\nexec sleep 86398\n";
  chmod(saver.c_str(), 0755);

  Process server = Start({"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x240x24"}, {},
                         folder.path + "/xvfb.err", folder.path + "/display");
  ASSERT_TRUE(WaitUntil([&] { return ReadText(folder.path + "/display").find('\n') != std::string::npos; }, kDeadline))
      << ReadText(server.errPath);
  const std::string display = ":" + ReadText(folder.path + "/display").substr(0, ReadText(folder.path + "/display").find('\n'));
  Process watcher = Start({Env("YURAPON_IDLE"), "watch", "--saver", saver},
                          {"DISPLAY=" + display, "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS=unix:path=" + folder.path + "/no-bus",
                           "XDG_RUNTIME_DIR=" + runtime, "XDG_CONFIG_HOME=" + config, "HOME=" + folder.path},
                          folder.path + "/watcher.err");
  pid_t shown = -1;
  const bool started = WaitUntil(
      [&] {
        const std::vector<pid_t> savers = ChildrenWith(watcher.pid, "86398");
        if (!savers.empty()) shown = savers[0];
        return shown > 0;
      },
      kDeadline);
  EXPECT_TRUE(started) << "no saver started: " << ReadText(watcher.errPath);
  End(server);
  ASSERT_FALSE(Running(server.pid)) << "the X server is still there";
  int status = 0;
  const bool ended = WaitUntil([&] { return waitpid(watcher.pid, &status, WNOHANG) == watcher.pid; }, kDeadline);
  EXPECT_TRUE(ended) << "the watcher went on without its X server";
  if (ended) watcher.pid = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
  if (shown > 0) {
    EXPECT_FALSE(Running(shown)) << "the saver outlived the watcher";
    kill(shown, SIGKILL);
  }
  EXPECT_FALSE(Exists(runtime + "/yurapon-idle.lock")) << "the watcher left its lock file";
  EXPECT_NE(ReadText(folder.path + "/watcher.err").find("the X server has gone"), std::string::npos) << ReadText(folder.path + "/watcher.err");
  End(watcher);
}

}  // namespace
