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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "x11_test_support.h"

namespace {

const std::string kTitle = "ゆらぽん";
constexpr uint32_t kSeed = 20240601;
constexpr double kRunTimeout = 60;  // generous: the sanitizer build is slow
// An end signal ends it as it ends a program that does not catch it: by
// that signal, not by an exit status that looks like it.
constexpr int kEndedBySigterm = EndedBySignal(SIGTERM);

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

class X11Display : public ::testing::Test {
 protected:
  void SetUp() override {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "the test needs the Xvfb that scripts/with-xvfb starts";
    root = DefaultRootWindow(display);
    // The root of a fresh server need not be black; ours must be, to show
    // that nothing is drawn outside the window under test.
    BlackenRoot(display);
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
    EXPECT_EQ(Stop(child), kEndedBySigterm) << what;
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
  EXPECT_EQ(Stop(child), kEndedBySigterm);
  XDestroyWindow(display, window);
}

TEST_F(X11Display, DefaultSettingsFollowTheCoreWithDriftingColours) {
  const Window window = MakeWindow(display, 10, 10, 301, 201);
  Child child = RunFrames({"--window-id", Hex(window)}, 130);
  ExpectRibbon(Grab(display, window), ExpectedRibbon(kSeed, 301, 201, Settings{}, 130), false, "defaults");
  EXPECT_EQ(Stop(child), kEndedBySigterm);
  XDestroyWindow(display, window);
}

TEST_F(X11Display, RootModeDrawsOnTheRootWindow) {
  Child child = RunFrames(Join({"--root"}, FadeArguments(kFade)), 90);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  ExpectRibbon(Grab(display, root), ExpectedRibbon(kSeed, attributes.width, attributes.height, kFade, 90), true,
               "root");
  EXPECT_EQ(Stop(child), kEndedBySigterm);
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
    EXPECT_EQ(Stop(child), kEndedBySigterm) << what;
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
  EXPECT_EQ(Stop(child), kEndedBySigterm);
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
  Child child = RunFrames(FadeArguments(kFade), 5);
  const Window window = WaitForWindowNamed(display, kTitle, 10);
  ASSERT_NE(window, 0u);
  SendKey(display, window, XK_a);
  SendKey(display, window, XK_space);
  // The program takes its events in the order they come, so once it has
  // started again for the resize sent after the keys, it has seen them.
  XResizeWindow(display, window, 401, 301);
  XSync(display, False);
  ASSERT_TRUE(WaitForOutput(child, "stopped after", 2, kRunTimeout)) << "no new start after the keys and a resize";
  EXPECT_EQ(WaitForExit(child, 0.01), -1) << "it ended on a key that is not Esc or q";
}


TEST_F(X11Display, EndSignalsEndItAtOnceAsTheyEndAProgramThatDoesNotCatchThem) {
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
      {"root, SIGHUP", {"--root"}, SIGHUP},
      {"given window, SIGHUP", {"--window-id", Hex(window)}, SIGHUP},
      {"after its last frame, SIGTERM", {"--window-id", Hex(window), "--frames", "5"}, SIGTERM},
  };
  for (const Row& row : rows) {
    // What earlier rows drew must not pass for this one's drawing.
    XClearWindow(display, window);
    XSync(display, False);
    Child child = StartYurapon(Join(row.arguments, {"--lines", "999"}));
    // It is drawing (or, with a frame limit, done drawing) when the signal
    // comes.
    const Window drawn = row.arguments.empty() ? WaitForWindowNamed(display, kTitle, 10)
                         : row.arguments[0] == "--root" ? root
                                                        : window;
    ASSERT_NE(drawn, 0u) << row.what;
    if (std::find(row.arguments.begin(), row.arguments.end(), "--frames") != row.arguments.end()) {
      ASSERT_TRUE(WaitForOutput(child, "stopped after", 1, kRunTimeout)) << row.what << ": it never drew its frames";
    } else {
      ASSERT_TRUE(WaitForDrawing(display, drawn, kRunTimeout)) << row.what << ": it never drew";
    }
    kill(child.pid, row.signal);
    // The deadline is the check that it ends at once, generous enough for a
    // loaded machine.
    const int status = WaitForExit(child, 5);
    EXPECT_EQ(status, EndedBySignal(row.signal)) << row.what;
    if (!row.arguments.empty() && row.arguments[0] == "--root") {
      // The root window is the desktop's: its background comes back.  The
      // given window above it keeps what earlier rows drew there.
      const Image screen = Grab(display, root);
      int lit = 0;
      for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) lit += (x >= 320 || y >= 240) && screen.At(x, y) != 0;
      }
      EXPECT_EQ(lit, 0) << row.what << ": the ribbon is left on the root window";
    }
  }
  XDestroyWindow(display, window);
}

TEST_F(X11Display, EndSignalsEndItEvenWhenTheServerNoLongerAnswers) {
  // A stopped server leaves the program blocked inside Xlib, writing a
  // frame or waiting for a reply; the end signals must still end it.
  const Window window = MakeWindow(display, 0, 0, 320, 240);
  struct Row {
    const char* what;
    std::vector<std::string> arguments;
    int signal;
  };
  const Row rows[] = {
      {"own window, SIGTERM", {}, SIGTERM},
      {"root, SIGINT", {"--root"}, SIGINT},
      {"given window, SIGHUP", {"--window-id", Hex(window)}, SIGHUP},
  };
  for (const Row& row : rows) {
    Child child = StartYurapon(Join(row.arguments, {"--lines", "999"}));
    const Window drawn = row.arguments.empty() ? WaitForWindowNamed(display, kTitle, 10)
                         : row.arguments[0] == "--root" ? root
                                                        : window;
    ASSERT_NE(drawn, 0u) << row.what;
    ASSERT_TRUE(WaitForDrawing(display, drawn, 10)) << row.what;
    int status = -1;
    {
      StoppedServer server;
      ASSERT_TRUE(server.stopped) << "the test needs the server's pid in YURAPON_XVFB_PID";
      EXPECT_TRUE(WaitUntilBlockedInXlib(child.pid, 10)) << row.what << ": it never waited on the stopped server";
      kill(child.pid, row.signal);
      status = WaitForExit(child, 10);
    }
    EXPECT_EQ(status, EndedBySignal(row.signal)) << row.what
                                         << (status == -1 ? ": still running ten seconds after the signal" : "");
  }
  XDestroyWindow(display, window);
}

TEST_F(X11Display, EndsQuietlyWhenItsGivenWindowGoesAway) {
  // A preview window closes with its dialog, perhaps before the hack is
  // told to stop.
  const Window window = MakeWindow(display, 0, 0, 320, 240);
  Child child = StartYurapon({"--window-id", Hex(window), "--lines", "999"});
  ASSERT_TRUE(WaitForDrawing(display, window, kRunTimeout)) << "it never drew in its window";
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
      // Beyond 32 bits too, a number is taken as its range's nearest end.
      {{"--lines", "2147483648", "--fineness", "-99999999999999999999", "--drift", "0", "--tail", "0"},
       {999, 100, 0, 0, 8},
       true},
      {{"--lines=-2147483649", "--fineness=+4294967296", "--drift", "0", "--tail", "0"}, {1, 4999, 0, 0, 8}, true},
  };
  for (const Row& row : rows) {
    std::string what;
    for (const std::string& a : row.arguments) what += a + " ";
    Child child = RunFrames(Join({"--window-id", Hex(window)}, row.arguments), 60);
    ExpectRibbon(Grab(display, window), ExpectedRibbon(kSeed, width, height, row.expected, 60), row.uniqueHead, what);
    EXPECT_EQ(Stop(child), kEndedBySigterm) << what;
  }
  XDestroyWindow(display, window);
}

TEST_F(X11Display, BadOptionsAreRefusedWithStatusTwo) {
  const std::vector<std::vector<std::string>> rows = {
      {"--lines"},         {"--lines", "abc"},      {"--fineness", "12x"}, {"--drift", ""},
      {"--tail", "1e3"},   {"--change", "9e99"}, {"--window-id", "zz"}, {"--window-id", "0"},
      {"--frames", "0"},   {"--seed", "-3"},        {"--unknown"},         {"extra"},
      {"--delay", "-1"},   {"--visual", "sparkly"}, {"--fpsx"},
  };
  for (const std::vector<std::string>& arguments : rows) {
    Child child = StartYurapon(arguments);
    std::string err;
    EXPECT_EQ(WaitForExit(child, 10, &err), 2) << arguments[0];
    EXPECT_NE(err.find(arguments[0]), std::string::npos) << "the message does not name " << arguments[0] << ": "
                                                          << err;
  }
  // An option with an upper limit says it.
  for (const char* option : {"--delay", "--frames"}) {
    Child child = StartYurapon({option, "2147483648"});
    std::string err;
    EXPECT_EQ(WaitForExit(child, 10, &err), 2) << option;
    EXPECT_NE(err.find("to 2147483647"), std::string::npos) << option << " does not say its upper limit: " << err;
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
                             "--change", "--seed", "--frames", "--help", "--fps", "--no-fps", "--delay",
                             "--visual", "--install", "--noinstall", "--mono", "--window", "--pair", "--version",
                             "--use-settings-file"}) {
    EXPECT_NE(child.outText.find(option), std::string::npos) << option;
  }
}

TEST_F(X11Display, VersionIsTheProjects) {
  Child child = StartYurapon({"--version"});
  EXPECT_EQ(WaitForExit(child, 10), 0);
  EXPECT_EQ(child.outText, std::string("yurapon ") + YURAPON_VERSION + "\n");
}

TEST_F(X11Display, StandardOptionsOfEveryHackAreTaken) {
  // The daemon restarts a hack that exits at once, many times a second.
  const Window window = MakeWindow(display, 0, 0, 201, 151);
  for (const char* option : {"--fps", "--no-fps", "--install", "--noinstall", "--mono", "--pair", "--window"}) {
    Child child = RunFrames({"--window-id", Hex(window), option}, 3);
    EXPECT_EQ(Stop(child), kEndedBySigterm) << option;
  }
  Child child = RunFrames({"--window-id", Hex(window), "--visual", "default", "--delay", "5000"}, 3);
  EXPECT_EQ(Stop(child), kEndedBySigterm);
  XDestroyWindow(display, window);
}

TEST_F(X11Display, DelaySpacesTheFrames) {
  // A lower bound only: five frames at 0.2 s cannot come sooner than 1 s
  // after the start, while at the default 10 ms they come within 0.05 s.
  const Window window = MakeWindow(display, 0, 0, 201, 151);
  const double started = NowSeconds();
  Child child = RunFrames({"--window-id", Hex(window), "--delay", "200000"}, 5);
  EXPECT_GE(NowSeconds() - started, 1.0);
  EXPECT_EQ(Stop(child), kEndedBySigterm);
  XDestroyWindow(display, window);
}

TEST_F(X11Display, MonoDrawsTheSamePixelsInWhite) {
  const int width = 241, height = 181;
  const Window window = MakeWindow(display, 0, 0, width, height);
  Child colour = RunFrames({"--window-id", Hex(window)}, 120);
  const Image coloured = Grab(display, window);
  EXPECT_EQ(Stop(colour), kEndedBySigterm);
  Child mono = RunFrames({"--window-id", Hex(window), "--mono"}, 120);
  const Image white = Grab(display, window);
  EXPECT_EQ(Stop(mono), kEndedBySigterm);
  int lit = 0, wrong = 0;
  for (size_t i = 0; i < white.pixels.size(); ++i) {
    lit += white.pixels[i] != 0;
    const uint32_t expected = coloured.pixels[i] != 0 ? 0xffffffu : 0u;
    wrong += white.pixels[i] != expected;
  }
  EXPECT_GT(lit, 100);
  EXPECT_EQ(wrong, 0) << "pixels not white where the colour run lit them, or not black where it did not";
  XDestroyWindow(display, window);
}

TEST_F(X11Display, FrameRateOverlaySitsInTheBottomLeftCornerOverTheRibbon) {
  // Frames come every 10 ms, so by the 150th the first second's figures
  // are up; everything else on the screen is the ribbon as without them.
  const int width = 401, height = 301;
  const Window window = MakeWindow(display, 0, 0, width, height);
  Child plain = RunFrames(Join({"--window-id", Hex(window)}, FadeArguments(kFade)), 150);
  const Image without = Grab(display, window);
  EXPECT_EQ(Stop(plain), kEndedBySigterm);
  Child fps = RunFrames(Join({"--window-id", Hex(window), "--fps"}, FadeArguments(kFade)), 150);
  const Image with = Grab(display, window);
  EXPECT_EQ(Stop(fps), kEndedBySigterm);

  // The corner the overlay may use: a box of two lines at the bottom left.
  const auto inCorner = [&](int x, int y) { return x < 200 && y >= height - 70; };
  int changedOutside = 0, white = 0;
  int left = width, top = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (with.At(x, y) == without.At(x, y)) continue;
      if (!inCorner(x, y)) ++changedOutside;
      if (with.At(x, y) == 0xffffffu) {
        ++white;
        left = std::min(left, x);
        top = std::min(top, y);
      }
    }
  }
  EXPECT_EQ(changedOutside, 0) << "the overlay reached beyond the bottom left corner";
  EXPECT_GT(white, 40) << "no white text in the corner";
  EXPECT_LT(left, 30);
  EXPECT_GT(top, height - 70);
  XDestroyWindow(display, window);
}

TEST_F(X11Display, TwoCopiesStartedTogetherDrawDifferentRibbons) {
  // XScreenSaver starts one copy per monitor, within the same second.
  const int width = 201, height = 151;
  const Window left = MakeWindow(display, 0, 0, width, height);
  const Window right = MakeWindow(display, width + 10, 0, width, height);
  Child a = StartYurapon({"--window-id", Hex(left), "--frames", "60"});
  Child b = StartYurapon({"--window-id", Hex(right), "--frames", "60"});
  ASSERT_TRUE(WaitForOutput(a, "stopped after", 1, kRunTimeout));
  ASSERT_TRUE(WaitForOutput(b, "stopped after", 1, kRunTimeout));
  const Image one = Grab(display, left);
  const Image two = Grab(display, right);
  EXPECT_NE(one.pixels, two.pixels) << "both copies drew the same picture";
  EXPECT_EQ(Stop(a), kEndedBySigterm);
  EXPECT_EQ(Stop(b), kEndedBySigterm);
  XDestroyWindow(display, left);
  XDestroyWindow(display, right);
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
    EXPECT_EQ(Stop(child), kEndedBySigterm);
  }
  {
    Child child = RunFrames({"--window-id", Hex(window), "--lines", "20"}, 50, {"XDG_CONFIG_HOME=" + xdg.path});
    ExpectRibbon(Grab(display, window), ExpectedRibbon(kSeed, width, height, {20, 456, 0, 0, 9}, 50), true,
                 "--lines over the file");
    EXPECT_EQ(Stop(child), kEndedBySigterm);
  }
  {
    // XScreenSaver's page sends nothing for a value at its default and
    // shows the defaults: run by it, the file does not count.
    Child child = RunFrames({"--root"}, 50, {"XDG_CONFIG_HOME=" + xdg.path, "XSCREENSAVER_WINDOW=" + Hex(window)});
    ExpectRibbon(Grab(display, window), ExpectedRibbon(kSeed, width, height, Settings{}, 50), false,
                 "under XScreenSaver");
    EXPECT_EQ(Stop(child), kEndedBySigterm);
  }
  TempFolder home;
  CopyFile(fixture, home.path + "/.config/yurapon/ゆらぽん.ini");
  {
    Child child = RunFrames({"--window-id", Hex(window)}, 50, {"XDG_CONFIG_HOME", "HOME=" + home.path});
    ExpectRibbon(Grab(display, window), ExpectedRibbon(kSeed, width, height, fromFile, 50), true,
                 "from ~/.config");
    EXPECT_EQ(Stop(child), kEndedBySigterm);
  }
  XDestroyWindow(display, window);
}

TEST_F(X11Display, HoldsNoMoreServerResourcesAfterManyFramesAndRestarts) {
  // A hundred frames to each start, quickly, told of by the frame limit.
  Child child = StartYurapon({"--lines", "300", "--frames", "100", "--delay", "1000"});
  const Window window = WaitForWindowNamed(display, kTitle, 10);
  ASSERT_NE(window, 0u);
  int starts = 1;
  ASSERT_TRUE(WaitForOutput(child, "stopped after", starts, kRunTimeout)) << "its first hundred frames";
  const std::map<std::string, int> early = ClientResources(display, window);
  EXPECT_EQ(early.count("WINDOW") ? early.at("WINDOW") : 0, 1);
  EXPECT_GE(early.count("GC") ? early.at("GC") : 0, 1);

  for (int i = 0; i < 20; ++i) {
    XResizeWindow(display, window, static_cast<unsigned>(300 + 17 * i), static_cast<unsigned>(200 + 11 * i));
    XSync(display, False);
    ASSERT_TRUE(WaitForOutput(child, "stopped after", ++starts, kRunTimeout))
        << "a hundred frames after restart " << i + 1;
  }
  const std::map<std::string, int> late = ClientResources(display, window);
  EXPECT_EQ(late, early) << "server resources grew over frames and restarts";
  EXPECT_EQ(Stop(child), kEndedBySigterm);
}

// Polls `done` until it holds or the deadline passes.
template <typename Condition>
bool WaitUntil(double timeoutSeconds, Condition done) {
  const double end = NowSeconds() + timeoutSeconds;
  for (;;) {
    if (done()) return true;
    if (NowSeconds() > end) return false;
    SleepSeconds(0.01);
  }
}

TEST_F(X11Display, WhatIsUncoveredIsRepaintedAtOnceBlackThenTheTrail) {
  // XScreenSaver's preview window has no background of its own: what
  // covered it (the hack's settings dialog) stays until the hack paints
  // over it.  The last frame stays on the screen, so the window must come
  // back exactly as it was.
  const int x = 40, y = 30, width = 301, height = 221;
  const Window window = MakeBareWindow(display, x, y, width, height);
  Child child = RunFrames(Join({"--window-id", Hex(window)}, FadeArguments(kFade)), 90);
  const Image before = Grab(display, window);
  ExpectRibbon(before, ExpectedRibbon(kSeed, width, height, kFade, 90), true, "before it was covered");
  struct Row {
    const char* what;
    int x, y, width, height;  // of the covering window
  };
  const Row rows[] = {
      {"its left half", x - 10, y - 10, width / 2 + 10, height + 20},
      {"a strip across it", x + 20, y + 60, width - 40, 50},
      {"all of it", x - 5, y - 5, width + 10, height + 10},
  };
  const unsigned long white = WhitePixel(display, DefaultScreen(display));
  for (const Row& row : rows) {
    const Window cover = MakeFilledWindow(display, row.x, row.y, row.width, row.height, white);
    // Where the cover lies over the window, as the screen shows it.
    const int insideX = std::max(row.x, x) + 1, insideY = std::max(row.y, y) + 1;
    ASSERT_TRUE(WaitUntil(10, [&] { return Grab(display, root).At(insideX, insideY) == 0xffffffu; }))
        << row.what << ": the covering window never showed over it";
    XDestroyWindow(display, cover);
    XSync(display, False);
    Image after;
    const bool repainted = WaitUntil(10, [&] {
      after = Grab(display, window);
      return after.pixels == before.pixels;
    });
    int differ = 0, whiteLeft = 0;
    for (size_t i = 0; i < after.pixels.size(); ++i) {
      differ += after.pixels[i] != before.pixels[i];
      whiteLeft += after.pixels[i] == 0xffffffu;
    }
    EXPECT_TRUE(repainted) << row.what << ": not repainted within 10 s of being uncovered; " << differ
                           << " pixels differ from before, " << whiteLeft << " of them white";
  }
  EXPECT_EQ(Stop(child), kEndedBySigterm);
  XDestroyWindow(display, window);
}

TEST_F(X11Display, ARootWindowNamedByItsIdGetsItsBackgroundBackAsWithRoot) {
  struct Row {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
  };
  const Row rows[] = {
      {"--root", {"--root"}, {}},
      {"--window-id of the root", {"--window-id", Hex(root)}, {}},
      {"XSCREENSAVER_WINDOW naming the root", {}, {"XSCREENSAVER_WINDOW=" + Hex(root)}},
  };
  const auto lit = [&] {
    const Image screen = Grab(display, root);
    return std::count_if(screen.pixels.begin(), screen.pixels.end(), [](uint32_t pixel) { return pixel != 0; });
  };
  for (const Row& row : rows) {
    Child child = RunFrames(Join(row.arguments, FadeArguments(kFade)), 60, row.environment);
    EXPECT_GT(lit(), 100) << row.what << ": no ribbon on the root window";
    EXPECT_EQ(Stop(child), kEndedBySigterm) << row.what;
    XSync(display, False);
    EXPECT_EQ(lit(), 0) << row.what << ": the ribbon is left on the desktop";
  }
}

// The lines of the README's example settings file (its ```ini block).
std::string ReadmeIniExample() {
  std::ifstream in(YURAPON_FIXTURE_DIR "/../../README.md");
  const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t start = readme.find("```ini\n");
  if (start == std::string::npos) return "";
  const size_t from = start + 7;
  const size_t end = readme.find("```", from);
  return end == std::string::npos ? "" : readme.substr(from, end - from);
}

TEST_F(X11Display, UnderASaverWithoutASettingsPageTheFileCountsWhenAsked) {
  // MATE's saver names its window in XSCREENSAVER_WINDOW too, but has no
  // settings page; its desktop entry asks for the file.
  const int width = 233, height = 177;
  const Window window = MakeWindow(display, 0, 0, width, height);
  // The arguments MATE's saver passes: those of the desktop entry's Exec.
  std::vector<std::string> entry;
  {
    std::ifstream in(YURAPON_FIXTURE_DIR "/../../packaging/debian/yurapon.desktop.in");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("Exec=", 0) != 0) continue;
      std::istringstream words(line.substr(5));
      std::string word;
      words >> word;  // the program
      while (words >> word) entry.push_back(word);
    }
  }
  ASSERT_FALSE(entry.empty()) << "no arguments on the desktop entry's Exec line";

  // A file written by the Windows build, and the README's example saved as
  // an editor saves it, in UTF-8 with LF line ends, as the MATE steps say.
  TempFolder windows, readme;
  CopyFile(YURAPON_FIXTURE_DIR "/windows-written.ini", windows.path + "/yurapon/ゆらぽん.ini");
  const std::string example = ReadmeIniExample();
  ASSERT_FALSE(example.empty()) << "the README has no ```ini example";
  ASSERT_EQ(std::system(("mkdir -p '" + readme.path + "/yurapon'").c_str()), 0);
  {
    std::ofstream out(readme.path + "/yurapon/ゆらぽん.ini", std::ios::binary);
    out << example;
  }

  struct Row {
    const char* what;
    std::string xdg;
    std::vector<std::string> arguments;
    Settings expected;
    bool uniqueHead;
  };
  const Row rows[] = {
      {"the desktop entry's arguments", windows.path, entry, {123, 456, 0, 0, 9}, true},
      {"--lines over the file", windows.path, Join(entry, {"--lines", "20"}), {20, 456, 0, 0, 9}, true},
      // The README's example: 線の数=300 細かさ=900 先頭色=1 最後尾色=0 変化量=8.
      {"the README's example", readme.path, entry, {300, 900, 1, 0, 8}, false},
  };
  for (const Row& row : rows) {
    Child child =
        RunFrames(row.arguments, 50, {"XDG_CONFIG_HOME=" + row.xdg, "XSCREENSAVER_WINDOW=" + Hex(window)});
    ExpectRibbon(Grab(display, window), ExpectedRibbon(kSeed, width, height, row.expected, 50), row.uniqueHead,
                 row.what);
    EXPECT_EQ(Stop(child), kEndedBySigterm) << row.what;
  }
  XDestroyWindow(display, window);
}

}  // namespace
