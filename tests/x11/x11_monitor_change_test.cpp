// The built X11 program on the root window, and as the full-screen saver,
// on a display of two monitors (tests/x11/two-monitor-display) whose
// monitors change while the root keeps its size, as `xrandr --delmonitor`
// and `--setmonitor` change them: the new monitor gets its ribbon and the
// removed one's stops, read back from the screen.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "x11/two_monitor_display.h"
#include "x11/x11_test_support.h"

#include <X11/Xlib.h>

namespace {

constexpr double kTimeout = 30;

// RIGHT is 1024 × 768 at (1280, 0); the new monitor takes the lower half
// of the right-hand side, corner and all.  What was RIGHT's and is not the
// new one's is its upper part; the corner below RIGHT is the new one's
// alone.
constexpr Part kRightOnly{1280, 0, 1024, 512};
constexpr Part kNewBelowRight{1280, 768, 1024, 256};
constexpr Part kNew{1280, 512, 1024, 512};

std::string Command(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

class MonitorsChange : public OnTwoMonitors<::testing::TestWithParam<const char*>> {
 protected:
  void SetUp() override {
    OnTwoMonitors::SetUp();
    if (this->HasFatalFailure()) return;
    BlackenRoot(display);
  }
  void TearDown() override {
    if (child.pid > 0) Stop(child);
    OnTwoMonitors::TearDown();
  }

  // Grabs the screen until `done` says yes or the time is up.
  template <typename Check>
  bool WaitForScreen(Check done) {
    const double end = NowSeconds() + kTimeout;
    while (NowSeconds() < end) {
      if (done(Grab(display, root))) return true;
    }
    return false;
  }

  Child child;
};

}  // namespace

TEST_P(MonitorsChange, ANewMonitorGetsItsRibbonAndARemovedOneStops) {
  child = StartYurapon({GetParam(), "--monitors", "each", "--seed", "20270102"});
  ASSERT_TRUE(WaitForScreen([](const Image& screen) {
    return Lit(Crop(screen, kLeft)) > 0 && Lit(Crop(screen, kRightOnly)) > 0;
  })) << "the two monitors' ribbons did not show";
  EXPECT_EQ(Lit(Crop(Grab(display, root), kNewBelowRight)), 0) << "something showed where no monitor was";

  ASSERT_EQ(std::system("xrandr --delmonitor RIGHT && xrandr --setmonitor NEW 1024/270x512/135+1280+512 none"), 0);
  const std::string monitors = Command("xrandr --listmonitors");
  ASSERT_EQ(monitors.find("RIGHT"), std::string::npos) << "RIGHT is still there: " << monitors;
  ASSERT_NE(monitors.find("NEW 1024/270x512/135+1280+512"), std::string::npos) << "NEW is not there: " << monitors;
  // The root kept its size: only the monitors changed.
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  ASSERT_EQ(attributes.width, kWidth);
  ASSERT_EQ(attributes.height, kHeight);

  ASSERT_TRUE(WaitForScreen([](const Image& screen) { return Lit(Crop(screen, kNewBelowRight)) > 0; }))
      << "the new monitor got no ribbon";
  // From then on RIGHT's part outside the new monitor stays black while the
  // ribbons go on: three changed pictures of the new monitor, each with it
  // black.
  Image last = Crop(Grab(display, root), kNew);
  const double end = NowSeconds() + kTimeout;
  for (int changes = 0; changes < 3;) {
    ASSERT_LT(NowSeconds(), end) << "the new monitor's ribbon stopped moving";
    const Image screen = Grab(display, root);
    ASSERT_EQ(Lit(Crop(screen, kRightOnly)), 0) << "the removed monitor's ribbon goes on";
    EXPECT_GT(Lit(Crop(screen, kLeft)), 0) << "the main monitor's ribbon stopped";
    const Image now = Crop(screen, kNew);
    if (now.pixels != last.pixels) {
      ++changes;
      last = now;
    }
  }
  EXPECT_EQ(Stop(child), EndedBySignal(SIGTERM));
}

INSTANTIATE_TEST_SUITE_P(OnTheRootAndAsTheSaver, MonitorsChange, ::testing::Values("--root", "--saver"));
