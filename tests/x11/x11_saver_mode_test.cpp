// The built X11 program as a full-screen saver (--saver), on a display of
// two monitors of different sizes (tests/x11/two-monitor-display) where
// nothing else runs a saver: a window over everything, the pointer hidden,
// ended by real input that xdotool sends through the server, and a clear
// error with nothing left when the keyboard is taken.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <string>
#include <vector>

#include "animation/monitor_layout.h"
#include "settings/settings.h"
#include "x11/two_monitor_display.h"
#include "x11/x11_test_support.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace {

constexpr uint32_t kSeed = 20270101;
constexpr double kTimeout = 30;
constexpr int kFrames = 40;
const Settings kFade{60, 300, 0, 0, 8};
const std::vector<std::string> kFadeArguments{"--lines", "60", "--fineness", "300", "--drift", "0", "--tail", "0"};
// Where the pointer is when each saver starts.
constexpr int kPointerX = 700;
constexpr int kPointerY = 500;


// Runs xdotool on the test's display; true when it succeeded.
bool Xdotool(const std::string& arguments) { return std::system(("xdotool " + arguments).c_str()) == 0; }

std::vector<Window> RootChildren(Display* display) {
  Window rootReturn, parent, *children = nullptr;
  unsigned count = 0;
  std::vector<Window> found;
  if (XQueryTree(display, DefaultRootWindow(display), &rootReturn, &parent, &children, &count)) {
    found.assign(children, children + count);
    if (children) XFree(children);
  }
  return found;
}

bool PointerAt(Display* display, int x, int y) {
  Window rootReturn, child;
  int rootX = 0, rootY = 0, winX = 0, winY = 0;
  unsigned mask = 0;
  XQueryPointer(display, DefaultRootWindow(display), &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask);
  return rootX == x && rootY == y;
}

class SaverMode : public OnTwoMonitors<> {
 protected:
  void SetUp() override {
    OnTwoMonitors::SetUp();
    if (this->HasFatalFailure()) return;
    ASSERT_TRUE(TopLevelWindowsNamed(display, kProgramNameUtf8).empty()) << "a saver of another test is here";
    ASSERT_TRUE(Xdotool("mousemove " + std::to_string(kPointerX) + " " + std::to_string(kPointerY)));
    ASSERT_TRUE(PointerAt(display, kPointerX, kPointerY));
  }
  void TearDown() override {
    if (child.pid > 0) Stop(child);
    OnTwoMonitors::TearDown();
  }

  // Starts the saver and waits for its window to show a picture.
  Window StartSaver(const std::vector<std::string>& arguments) {
    child = StartYurapon(Join({"--saver", "--seed", std::to_string(kSeed)}, arguments));
    const Window window = WaitForWindowNamed(display, kProgramNameUtf8, kTimeout);
    EXPECT_NE(window, 0u) << "no saver window came";
    if (window != 0) {
      EXPECT_TRUE(WaitForDrawing(display, window, kTimeout)) << "the saver drew nothing";
    }
    return window;
  }

  // Whether the program has ended, leaving it to be waited for.
  bool Ended() {
    siginfo_t info = {};
    return waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
  }

  // Waits until the screen's picture has changed `count` times while the
  // program runs: it has been round its loop, reading what input came,
  // since.
  bool WaitForFrames(int count) {
    Image last = Grab(display, root);
    for (int changes = 0; changes < count;) {
      const double end = NowSeconds() + kTimeout;
      for (;;) {
        if (Ended()) return false;
        const Image now = Grab(display, root);
        if (now.pixels != last.pixels) {
          last = now;
          ++changes;
          break;
        }
        if (NowSeconds() > end) return false;
      }
    }
    return true;
  }

  Child child;
};

}  // namespace

TEST_F(SaverMode, CoversEveryMonitorOverOtherWindowsWithThePointerHidden) {
  // A window of someone else's, white, where the saver must cover it.
  const Window other = MakeFilledWindow(display, 100, 100, 1800, 800, WhitePixel(display, DefaultScreen(display)));
  ASSERT_TRUE(WaitForDrawing(display, other, kTimeout));
  const Window window = StartSaver(Join({"--monitors", "each", "--frames", std::to_string(kFrames)}, kFadeArguments));
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(WaitForOutput(child, "stopped after", 1, kTimeout));

  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
  EXPECT_EQ(attributes.map_state, IsViewable);
  EXPECT_TRUE(attributes.override_redirect) << "a window manager could keep it under others";
  EXPECT_EQ(attributes.x, 0);
  EXPECT_EQ(attributes.y, 0);
  EXPECT_EQ(attributes.width, kWidth);
  EXPECT_EQ(attributes.height, kHeight);
  const std::vector<Window> stack = RootChildren(display);
  ASSERT_FALSE(stack.empty());
  EXPECT_EQ(stack.back(), window) << "it is not the topmost window";

  // What the screen shows: each monitor's own ribbon, nothing elsewhere,
  // none of the white window.
  const Image screen = Grab(display, root);
  ExpectRibbon(Crop(screen, kLeft), ExpectedRibbon(RibbonSeed(kSeed, 0), 1280, 1024, kFade, kFrames), true,
               "the main monitor");
  ExpectRibbon(Crop(screen, kRight), ExpectedRibbon(RibbonSeed(kSeed, 1), 1024, 768, kFade, kFrames), true,
               "the second monitor");
  EXPECT_EQ(Lit(Crop(screen, kCorner)), 0) << "something shows where there is no monitor";

  // The pointer is there but shows nothing.
  XFixesCursorImage* cursor = XFixesGetCursorImage(display);
  ASSERT_NE(cursor, nullptr);
  int visible = 0;
  for (int i = 0; i < cursor->width * cursor->height; ++i) visible += (cursor->pixels[i] >> 24) != 0;
  XFree(cursor);
  EXPECT_EQ(visible, 0) << "the pointer shows over the saver";

  ASSERT_TRUE(Xdotool("key a"));
  EXPECT_EQ(WaitForExit(child, kTimeout), 0);
  EXPECT_TRUE(TopLevelWindowsNamed(display, kProgramNameUtf8).empty()) << "its window stayed";
}

TEST_F(SaverMode, OneRibbonOverAllOfItWhenSpanning) {
  const Window window = StartSaver(Join({"--monitors", "span", "--frames", std::to_string(kFrames)}, kFadeArguments));
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(WaitForOutput(child, "stopped after", 1, kTimeout));
  ExpectRibbon(Grab(display, root), ExpectedRibbon(kSeed, kWidth, kHeight, kFade, kFrames), true, "spanning");
}

TEST_F(SaverMode, EndsOnAKeyAButtonOrAMoveOfMoreThanFourPixels) {
  struct Input {
    const char* what;
    std::string xdotool;
  };
  const Input inputs[] = {
      {"a key", "key a"},
      {"Escape", "key Escape"},
      {"the left button", "click 1"},
      {"the middle button", "click 2"},
      {"the right button", "click 3"},
      {"5 pixels across", "mousemove " + std::to_string(kPointerX + 5) + " " + std::to_string(kPointerY)},
      {"3 + 2 pixels", "mousemove " + std::to_string(kPointerX - 3) + " " + std::to_string(kPointerY + 2)},
  };
  for (const Input& input : inputs) {
    SCOPED_TRACE(input.what);
    ASSERT_TRUE(Xdotool("mousemove " + std::to_string(kPointerX) + " " + std::to_string(kPointerY)));
    const Window window = StartSaver({});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(Xdotool(input.xdotool));
    EXPECT_EQ(WaitForExit(child, kTimeout), 0) << "it did not end";
    EXPECT_TRUE(TopLevelWindowsNamed(display, kProgramNameUtf8).empty()) << "its window stayed";
  }
}

TEST_F(SaverMode, MovesOfFourPixelsOrLessFromTheStartDoNotEndIt) {
  const Window window = StartSaver({});
  ASSERT_NE(window, 0u);
  // Four pixels each way in turn, never more than four from the start.
  for (const auto& [dx, dy] : {std::pair{2, 2}, std::pair{-2, -2}, std::pair{0, -4}, std::pair{-4, 0},
                               std::pair{-1, 3}}) {
    ASSERT_TRUE(Xdotool("mousemove " + std::to_string(kPointerX + dx) + " " + std::to_string(kPointerY + dy)));
    ASSERT_TRUE(PointerAt(display, kPointerX + dx, kPointerY + dy)) << "the pointer did not move";
  }
  ASSERT_TRUE(WaitForFrames(2)) << "it ended, or stopped drawing";
  std::string said;
  EXPECT_EQ(WaitForExit(child, 0.0, &said), -1) << "it ended: " << said;
}

TEST_F(SaverMode, LosingItsKeyboardGrabEndsIt) {
  // Its window unmapped under it: the server takes the grab away.
  const Window window = StartSaver({});
  ASSERT_NE(window, 0u);
  XUnmapWindow(display, window);
  XSync(display, False);
  EXPECT_EQ(WaitForExit(child, kTimeout), 0) << "it did not end";
  EXPECT_TRUE(TopLevelWindowsNamed(display, kProgramNameUtf8).empty()) << "its window stayed";
}

TEST_F(SaverMode, AKeyboardTakenByAnotherIsAClearErrorAndLeavesNoWindow) {
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(XGrabKeyboard(other, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync, CurrentTime),
            GrabSuccess);
  XSync(other, False);
  const std::vector<Window> before = RootChildren(display);
  child = StartYurapon({"--saver"});
  std::string said;
  EXPECT_EQ(WaitForExit(child, kTimeout, &said), 1);
  EXPECT_NE(said.find("keyboard"), std::string::npos) << "it said: " << said;
  EXPECT_EQ(RootChildren(display), before) << "it left a window";
  XCloseDisplay(other);
}
