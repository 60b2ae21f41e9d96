// The built X11 program on the root window of a display of two monitors of
// different sizes (tests/x11/two-monitor-display): the main one of
// 1280 × 1024 on the left, one of 1024 × 768 on its right, and below that a
// corner that no monitor shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "animation/monitor_layout.h"
#include "settings/settings.h"
#include "x11/two_monitor_display.h"
#include "x11/x11_test_support.h"

#include <X11/Xlib.h>

namespace {

constexpr uint32_t kSeed = 20261220;
constexpr double kRunTimeout = 60;
// Fewer frames than the trail is long: its first segment still stands, and
// it starts at the bottom centre of its monitor, one row below the second
// monitor, in the corner, unless the drawing is kept to the monitor.
constexpr int kFrames = 40;
// The fade without drift: only the head has the head's colour.
const Settings kFade{60, 300, 0, 0, 8};
const std::vector<std::string> kFadeArguments{"--lines", "60", "--fineness", "300", "--drift", "0", "--tail", "0"};


class TwoMonitorRoot : public OnTwoMonitors<> {
 protected:
  void SetUp() override {
    OnTwoMonitors::SetUp();
    if (this->HasFatalFailure()) return;
    BlackenRoot(display);
  }
  // The root window's picture after `kFrames` frames of one start.
  Image RootAfterFrames(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) {
    Child child =
        StartYurapon(Join(arguments, {"--seed", std::to_string(kSeed), "--frames", std::to_string(kFrames)}),
                     environment);
    const bool stopped = WaitForOutput(child, "stopped after", 1, kRunTimeout);
    EXPECT_TRUE(stopped) << "no stop after " << kFrames << " frames";
    const Image image = Grab(display, root);
    Stop(child);
    return image;
  }

};

}  // namespace

TEST_F(TwoMonitorRoot, EachMonitorRunsTheCoresRibbonInItsOwnPart) {
  const Image screen = RootAfterFrames(Join({"--root", "--monitors", "each"}, kFadeArguments));
  // Each ribbon is the core's for its monitor's size, from its own sequence.
  ExpectRibbon(Crop(screen, kLeft), ExpectedRibbon(RibbonSeed(kSeed, 0), 1280, 1024, kFade, kFrames), true,
               "the main monitor");
  ExpectRibbon(Crop(screen, kRight), ExpectedRibbon(RibbonSeed(kSeed, 1), 1024, 768, kFade, kFrames), true,
               "the second monitor");
  EXPECT_EQ(Lit(Crop(screen, kCorner)), 0) << "nothing where there is no monitor";
}

TEST_F(TwoMonitorRoot, TheMainMonitorOnlyLeavesTheOtherBlack) {
  const Image screen = RootAfterFrames(Join({"--root", "--monitors", "primary"}, kFadeArguments));
  ExpectRibbon(Crop(screen, kLeft), ExpectedRibbon(kSeed, 1280, 1024, kFade, kFrames), true, "the main monitor");
  EXPECT_EQ(Lit(Crop(screen, kRight)), 0) << "the second monitor stays black";
  EXPECT_EQ(Lit(Crop(screen, kCorner)), 0);
}

TEST_F(TwoMonitorRoot, SpanningIsOneRibbonOverTheWholeRootAsBefore) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--root"}, std::vector<std::string>{"--root", "--monitors", "span"}}) {
    const Image screen = RootAfterFrames(Join(arguments, kFadeArguments));
    ExpectRibbon(screen, ExpectedRibbon(kSeed, 2304, 1024, kFade, kFrames), true, arguments.back());
  }
}

TEST_F(TwoMonitorRoot, TheSettingsFileChoosesItToo) {
  TempFolder xdg;
  std::ofstream(xdg.path + "/placeholder").close();
  {
    // 複数画面=1 in code page 932, as the Windows saver writes it.
    const std::string folder = xdg.path + "/yurapon";
    ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
    std::ofstream file(folder + "/ゆらぽん.ini", std::ios::binary);
    file << std::string("[") + kSectionCp932 + "]\r\n" + DescriptionOf(&Settings::monitorMode).keyCp932 + "=1\r\n";
  }
  const Image screen = RootAfterFrames(Join({"--root"}, kFadeArguments), {"XDG_CONFIG_HOME=" + xdg.path});
  ExpectRibbon(Crop(screen, kRight), ExpectedRibbon(RibbonSeed(kSeed, 1), 1024, 768, kFade, kFrames), true,
               "the second monitor");
  EXPECT_EQ(Lit(Crop(screen, kCorner)), 0);
}

TEST_F(TwoMonitorRoot, UnderXScreenSaverItChangesNothing) {
  // XScreenSaver runs one program per monitor itself, each in its window.
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(root));
  const Image screen =
      RootAfterFrames(Join({"--root", "--monitors", "each"}, kFadeArguments), {std::string("XSCREENSAVER_WINDOW=") + id});
  ExpectRibbon(screen, ExpectedRibbon(kSeed, 2304, 1024, kFade, kFrames), true, "under XScreenSaver");
}
