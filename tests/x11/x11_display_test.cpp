// The built X11 program on a private Xvfb: where it draws, what it draws
// (pixels read back and compared with the core's trail), how it ends, its
// options and settings file, and the server resources it holds.
// GoogleTest first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <signal.h>
#include <time.h>

#include <cstdio>
#include <string>
#include <vector>

#include "x11_test_support.h"

namespace {

const std::string kTitle = "ゆらぽん";
constexpr uint32_t kSeed = 20240601;
constexpr double kRunTimeout = 60;  // generous: the sanitizer build is slow

// The fade without drift gives the head a colour no other segment has,
// which makes its every pixel checkable.
const Settings kFade{60, 300, 0, 0, 8};

std::string Hex(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

std::vector<std::string> FadeArguments(const Settings& s) {
  return {"--lines",          std::to_string(s.lineCount), "--fineness", std::to_string(s.fineness),
          "--drift",          std::to_string(s.headColourDrift), "--tail", std::to_string(s.tailColourMode),
          "--change",         std::to_string(s.changeAmount)};
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class X11Display : public ::testing::Test {
 protected:
  void SetUp() override {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "the test needs the Xvfb that scripts/with-xvfb starts";
    root = DefaultRootWindow(display);
    // The root of a fresh server need not be black; ours must be, to show
    // that nothing is drawn outside the window under test.
    XSetWindowBackground(display, root, BlackPixel(display, DefaultScreen(display)));
    XClearWindow(display, root);
    XSync(display, False);
  }
  void TearDown() override {
    if (display) XCloseDisplay(display);
  }

  // Runs the program for `frames` frames of one start and returns it still
  // running, its last frame on the screen.
  Child RunFrames(const std::vector<std::string>& arguments, int frames,
                  const std::vector<std::string>& environment = {}) {
    Child child = StartYurapon(
        Join(arguments, {"--seed", std::to_string(kSeed), "--frames", std::to_string(frames)}), environment);
    const bool stopped = WaitForOutput(child, "stopped after", 1, kRunTimeout);
    EXPECT_TRUE(stopped) << "no stop after " << frames << " frames";
    if (!stopped) {
      std::string err;
      WaitForExit(child, 1, &err);
      ADD_FAILURE() << "its error output: " << err;
    }
    return child;
  }

  Display* display = nullptr;
  Window root = 0;
};

TEST_F(X11Display, DrawsTheCoresTrailInAGivenWindowAndNothingOutside) {
  // Odd sizes: every point of the ribbon then falls inside the window.
  const int x = 37, y = 23, width = 321, height = 241;
  const Window window = MakeWindow(display, x, y, width, height);
  for (const int frames : {1, 45, 240}) {
    Child child = RunFrames(Join({"--window-id", Hex(window)}, FadeArguments(kFade)), frames);
    const std::string what = std::to_string(frames) + " frames";
    ExpectRibbon(Grab(display, window), ExpectedRibbon(kSeed, width, height, kFade, frames), true, what);

    const Image screen = Grab(display, root);
    int outside = 0;
    for (int sy = 0; sy < screen.height; ++sy) {
      for (int sx = 0; sx < screen.width; ++sx) {
        const bool inWindow = sx >= x && sx < x + width && sy >= y && sy < y + height;
        if (!inWindow && screen.At(sx, sy) != 0) ++outside;
      }
    }
    EXPECT_EQ(outside, 0) << what << ": pixels lit outside the window";
    EXPECT_EQ(Stop(child), 0) << what;
  }
  XDestroyWindow(display, window);
}

TEST_F(X11Display, SegmentsStillAtTheOriginDrawNothing) {
  // On the first frame every segment but the head runs from (0, 0) to
  // (0, 0); without its end pixel such a line has no pixel at all.
  const Window window = MakeWindow(display, 0, 0, 201, 151);
  Child child = RunFrames(Join({"--window-id", Hex(window)}, FadeArguments(kFade)), 1);
  const Image image = Grab(display, window);
  EXPECT_EQ(image.At(0, 0), 0u);
  EXPECT_EQ(Stop(child), 0);
  XDestroyWindow(display, window);
}

TEST_F(X11Display, DefaultSettingsFollowTheCoreWithDriftingColours) {
  const Window window = MakeWindow(display, 10, 10, 301, 201);
  Child child = RunFrames({"--window-id", Hex(window)}, 130);
  ExpectRibbon(Grab(display, window), ExpectedRibbon(kSeed, 301, 201, Settings{}, 130), false, "defaults");
  EXPECT_EQ(Stop(child), 0);
  XDestroyWindow(display, window);
}

TEST_F(X11Display, RootModeDrawsOnTheRootWindow) {
  Child child = RunFrames(Join({"--root"}, FadeArguments(kFade)), 90);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  ExpectRibbon(Grab(display, root), ExpectedRibbon(kSeed, attributes.width, attributes.height, kFade, 90), true,
               "root");
  EXPECT_EQ(Stop(child), 0);
}

TEST_F(X11Display, XScreenSaverWindowInTheEnvironmentIsUsedEvenWithRoot) {
  const int x = 100, y = 80, width = 257, height = 199;
  const Window window = MakeWindow(display, x, y, width, height);
  for (const auto& arguments : {std::vector<std::string>{}, std::vector<std::string>{"--root"}}) {
    const std::string what = arguments.empty() ? "no option" : "--root";
    Child child = RunFrames(Join(arguments, FadeArguments(kFade)), 70, {"XSCREENSAVER_WINDOW=" + Hex(window)});
    ExpectRibbon(Grab(display, window), ExpectedRibbon(kSeed, width, height, kFade, 70), true, what);
    const Image screen = Grab(display, root);
    EXPECT_EQ(screen.At(x - 1, y - 1), 0u) << what;
    EXPECT_EQ(screen.At(x + width, y + height), 0u) << what;
    EXPECT_EQ(Stop(child), 0) << what;
  }
  XDestroyWindow(display, window);
}

TEST_F(X11Display, OwnWindowIsTitledAndRecentresTheRibbonWhenResized) {
  Child child = RunFrames(FadeArguments(kFade), 80);
  const Window window = WaitForWindowNamed(display, kTitle, 5);
  ASSERT_NE(window, 0u) << "no window titled ゆらぽん";
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  EXPECT_EQ(attributes.width, 800);
  EXPECT_EQ(attributes.height, 600);
  ExpectRibbon(Grab(display, window), ExpectedRibbon(kSeed, 800, 600, kFade, 80), true, "800 × 600");

  int stops = 1;
  for (const auto& size : {std::pair<int, int>{401, 301}, std::pair<int, int>{641, 483}}) {
    XResizeWindow(display, window, static_cast<unsigned>(size.first), static_cast<unsigned>(size.second));
    XSync(display, False);
    ASSERT_TRUE(WaitForOutput(child, "stopped after", ++stops, kRunTimeout)) << "no new start after the resize";
    const std::string what = std::to_string(size.first) + " × " + std::to_string(size.second);
    ExpectRibbon(Grab(display, window), ExpectedRibbon(kSeed, size.first, size.second, kFade, 80), true, what);
  }
  EXPECT_EQ(Stop(child), 0);
}

void SendKey(Display* display, Window window, KeySym key) {
  XEvent event = {};
  event.xkey.type = KeyPress;
  event.xkey.display = display;
  event.xkey.window = window;
  event.xkey.root = DefaultRootWindow(display);
  event.xkey.time = CurrentTime;
  event.xkey.same_screen = True;
  event.xkey.keycode = XKeysymToKeycode(display, key);
  XSendEvent(display, window, False, KeyPressMask, &event);
}

void SendClose(Display* display, Window window) {
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
}

TEST_F(X11Display, OwnWindowEndsOnEscQAndClose) {
  const char* ways[] = {"Esc", "q", "close"};
  for (const char* way : ways) {
    Child child = StartYurapon({});
    const Window window = WaitForWindowNamed(display, kTitle, 10);
    ASSERT_NE(window, 0u) << way;
    const std::string name = way;
    if (name == "Esc") SendKey(display, window, XK_Escape);
    if (name == "q") SendKey(display, window, XK_q);
    if (name == "close") SendClose(display, window);
    XSync(display, False);
    EXPECT_EQ(WaitForExit(child, 5), 0) << way;
    XSync(display, False);
    EXPECT_TRUE(TopLevelWindowsNamed(display, kTitle).empty()) << way << ": its window is left";
  }
}

TEST_F(X11Display, OtherKeysDoNotEndIt) {
  Child child = StartYurapon({});
  const Window window = WaitForWindowNamed(display, kTitle, 10);
  ASSERT_NE(window, 0u);
  SendKey(display, window, XK_a);
  SendKey(display, window, XK_space);
  XSync(display, False);
  SleepSeconds(0.3);
  EXPECT_EQ(WaitForExit(child, 0.01), -1) << "it ended on a key that is not Esc or q";
}

double Seconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

TEST_F(X11Display, EndSignalsEndItAtOnceWithStatusZero) {
  const Window window = MakeWindow(display, 0, 0, 320, 240);
  struct Row {
    const char* what;
    std::vector<std::string> arguments;
    int signal;
  };
  const Row rows[] = {
      {"own window, SIGTERM", {}, SIGTERM},
      {"own window, SIGINT", {}, SIGINT},
      {"given window, SIGTERM", {"--window-id", Hex(window)}, SIGTERM},
      {"root, SIGTERM", {"--root"}, SIGTERM},
      {"after its last frame, SIGTERM", {"--window-id", Hex(window), "--frames", "5"}, SIGTERM},
  };
  for (const Row& row : rows) {
    Child child = StartYurapon(Join(row.arguments, {"--lines", "999"}));
    // Let it get well into drawing first.
    if (row.arguments.empty()) {
      ASSERT_NE(WaitForWindowNamed(display, kTitle, 10), 0u) << row.what;
    }
    SleepSeconds(0.5);
    const double sent = Seconds();
    kill(child.pid, row.signal);
    const int status = WaitForExit(child, 5);
    const double took = Seconds() - sent;
    EXPECT_EQ(status, 0) << row.what;
    EXPECT_LT(took, 1.0) << row.what;
  }
  XDestroyWindow(display, window);
}

TEST_F(X11Display, EndsQuietlyWhenItsGivenWindowGoesAway) {
  // A preview window closes with its dialog, perhaps before the hack is
  // told to stop.
  const Window window = MakeWindow(display, 0, 0, 320, 240);
  Child child = StartYurapon({"--window-id", Hex(window), "--lines", "999"});
  SleepSeconds(0.5);
  XDestroyWindow(display, window);
  XSync(display, False);
  std::string err;
  EXPECT_EQ(WaitForExit(child, 5, &err), 0) << err;
}

TEST_F(X11Display, OptionsOnTheCommandLineReachTheRibbonClamped) {
  const int width = 255, height = 181;
  const Window window = MakeWindow(display, 0, 0, width, height);
  struct Row {
    std::vector<std::string> arguments;
    Settings expected;  // before the animation's own clamp, as on Windows
    bool uniqueHead;
  };
  const Row rows[] = {
      {{"--lines", "40", "--fineness", "300", "--drift", "0", "--tail", "0"}, {40, 300, 0, 0, 8}, true},
      {{"--lines", "5000", "--fineness", "50", "--drift", "0", "--tail", "0"}, {999, 100, 0, 0, 8}, true},
      {{"--lines", "0", "--fineness", "99999", "--drift", "0", "--tail", "0"}, {1, 4999, 0, 0, 8}, true},
      {{"-lines=25", "-fineness=700", "-drift=1", "-tail=0", "-change=100"}, {25, 700, 1, 0, 64}, false},
      {{"--lines", "30", "--tail", "1", "--drift", "1", "--change", "0"}, {30, 900, 1, 1, 1}, false},
      {{"--lines", "30", "--tail", "2", "--drift", "2", "--change", "5"}, {30, 900, 2, 2, 5}, false},
  };
  for (const Row& row : rows) {
    std::string what;
    for (const std::string& a : row.arguments) what += a + " ";
    Child child = RunFrames(Join({"--window-id", Hex(window)}, row.arguments), 60);
    ExpectRibbon(Grab(display, window), ExpectedRibbon(kSeed, width, height, row.expected, 60), row.uniqueHead, what);
    EXPECT_EQ(Stop(child), 0) << what;
  }
  XDestroyWindow(display, window);
}

TEST_F(X11Display, BadOptionsAreRefusedWithStatusTwo) {
  const std::vector<std::vector<std::string>> rows = {
      {"--lines"},         {"--lines", "abc"},      {"--fineness", "12x"}, {"--drift", ""},
      {"--tail", "1e3"},   {"--change", "99999999999"}, {"--window-id", "zz"}, {"--window-id", "0"},
      {"--frames", "0"},   {"--seed", "-3"},        {"--unknown"},         {"extra"},
  };
  for (const std::vector<std::string>& arguments : rows) {
    Child child = StartYurapon(arguments);
    std::string err;
    EXPECT_EQ(WaitForExit(child, 10, &err), 2) << arguments[0];
    EXPECT_NE(err.find(arguments[0]), std::string::npos) << "the message does not name " << arguments[0] << ": "
                                                          << err;
  }
  Child child = StartYurapon({}, {"XSCREENSAVER_WINDOW=nonsense"});
  std::string err;
  EXPECT_EQ(WaitForExit(child, 10, &err), 2);
  EXPECT_NE(err.find("XSCREENSAVER_WINDOW"), std::string::npos) << err;
}

TEST_F(X11Display, HelpListsEveryOption) {
  Child child = StartYurapon({"--help"});
  EXPECT_EQ(WaitForExit(child, 10), 0);
  for (const char* option : {"--root", "--window-id", "--display", "--lines", "--fineness", "--drift", "--tail",
                             "--change", "--seed", "--frames", "--help"}) {
    EXPECT_NE(child.outText.find(option), std::string::npos) << option;
  }
}

TEST_F(X11Display, NoDisplayIsSaidClearly) {
  struct Row {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    const char* mentioned;
  };
  const Row rows[] = {
      {"DISPLAY unset", {}, {"DISPLAY"}, "DISPLAY"},
      {"no server there", {}, {"DISPLAY=:4711"}, ":4711"},
      {"--display", {"--display", ":4712"}, {}, ":4712"},
  };
  for (const Row& row : rows) {
    Child child = StartYurapon(row.arguments, row.environment);
    std::string err;
    const int status = WaitForExit(child, 10, &err);
    EXPECT_NE(status, 0) << row.what;
    EXPECT_NE(status, -1) << row.what;
    EXPECT_NE(err.find(row.mentioned), std::string::npos) << row.what << ": " << err;
  }
  Child child = StartYurapon({"--window-id", "0x7fffff0"});
  std::string err;
  EXPECT_EQ(WaitForExit(child, 10, &err), 1);
  EXPECT_NE(err.find("0x7fffff0"), std::string::npos) << err;
}

TEST_F(X11Display, ReadsTheSettingsFileTheWindowsBuildWrites) {
  // The same bytes the Windows build's tests expect it to write: section
  // and keys in code page 932, CRLF line ends; 123, 456, 0, 0, 9.
  const std::string fixture = YURAPON_FIXTURE_DIR "/windows-written.ini";
  const int width = 233, height = 177;
  const Window window = MakeWindow(display, 0, 0, width, height);
  const Settings fromFile{123, 456, 0, 0, 9};

  TempFolder xdg;
  CopyFile(fixture, xdg.path + "/yurapon/ゆらぽん.ini");
  {
    Child child = RunFrames({"--window-id", Hex(window)}, 50, {"XDG_CONFIG_HOME=" + xdg.path});
    ExpectRibbon(Grab(display, window), ExpectedRibbon(kSeed, width, height, fromFile, 50), true,
                 "from $XDG_CONFIG_HOME");
    EXPECT_EQ(Stop(child), 0);
  }
  {
    Child child = RunFrames({"--window-id", Hex(window), "--lines", "20"}, 50, {"XDG_CONFIG_HOME=" + xdg.path});
    ExpectRibbon(Grab(display, window), ExpectedRibbon(kSeed, width, height, {20, 456, 0, 0, 9}, 50), true,
                 "--lines over the file");
    EXPECT_EQ(Stop(child), 0);
  }
  TempFolder home;
  CopyFile(fixture, home.path + "/.config/yurapon/ゆらぽん.ini");
  {
    Child child = RunFrames({"--window-id", Hex(window)}, 50, {"XDG_CONFIG_HOME", "HOME=" + home.path});
    ExpectRibbon(Grab(display, window), ExpectedRibbon(kSeed, width, height, fromFile, 50), true,
                 "from ~/.config");
    EXPECT_EQ(Stop(child), 0);
  }
  XDestroyWindow(display, window);
}

TEST_F(X11Display, HoldsNoMoreServerResourcesAfterManyFramesAndRestarts) {
  Child child = StartYurapon({"--lines", "300"});
  const Window window = WaitForWindowNamed(display, kTitle, 10);
  ASSERT_NE(window, 0u);
  SleepSeconds(0.3);
  const std::map<std::string, int> early = ClientResources(display, window);
  EXPECT_EQ(early.count("WINDOW") ? early.at("WINDOW") : 0, 1);
  EXPECT_GE(early.count("GC") ? early.at("GC") : 0, 1);

  for (int i = 0; i < 20; ++i) {
    XResizeWindow(display, window, static_cast<unsigned>(300 + 17 * i), static_cast<unsigned>(200 + 11 * i));
    XSync(display, False);
    SleepSeconds(0.05);
  }
  SleepSeconds(1.5);  // a hundred frames and more after the last restart
  const std::map<std::string, int> late = ClientResources(display, window);
  EXPECT_EQ(late, early) << "server resources grew over frames and restarts";
  EXPECT_EQ(Stop(child), 0);
}

}  // namespace
