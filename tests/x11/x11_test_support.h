#pragma once
// Running the built X11 program from a test and reading back what it drew.
#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "animation/ribbon.h"

// The program under test, started with its standard output and error on
// pipes.  Its environment is this process's, with XDG_CONFIG_HOME pointing
// at an empty folder unless `environment` says otherwise ("NAME=value"
// sets, "NAME" alone removes).
struct Child {
  pid_t pid = -1;
  int out = -1;
  int err = -1;
  std::string outText;  // what was read from standard output so far
};

Child StartYurapon(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});

// Reads standard output until it holds `count` lines containing `text`, or
// the timeout passes.
bool WaitForOutput(Child& child, const std::string& text, int count, double timeoutSeconds);

// What WaitForExit gives for a death by `signal`: apart from every exit
// status, so that a program that exits with 128 + N does not pass for one
// ended by signal N.
constexpr int EndedBySignal(int signal) { return 1000 + signal; }

// The exit status once it ends within the timeout, or -1 (it is then killed).
// A death by signal gives EndedBySignal(the signal).
int WaitForExit(Child& child, double timeoutSeconds, std::string* errorText = nullptr);

// Ends it with SIGTERM and returns its status, as WaitForExit.
int Stop(Child& child);

// A temporary folder, removed with its contents at destruction.
struct TempFolder {
  std::string path;
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};

void CopyFile(const std::string& from, const std::string& to);

// The pixels of a window as 0xRRGGBB.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

Image Grab(Display* display, Window window);

// A rectangle of an image, from its top left corner.
struct Part {
  int left, top, width, height;
};

// The pixels of `part` of the image, as an image of their own.
Image Crop(const Image& image, const Part& part);

// How many of the image's pixels are not black.
int Lit(const Image& image);

// Makes the root window black, as a fresh server's need not be, so that
// whatever is not black on it was drawn by the program.
void BlackenRoot(Display* display);

// A segment's colour as the 0xRRGGBB an image holds.
uint32_t Rgb(const Segment& segment);

// The core's trail after `frames` frames of a run seeded with `seed` in a
// client area of the given size, as the program starts one.
AnimationState ExpectedRibbon(uint32_t seed, int width, int height, const Settings& settings, int frames);

// Checks an image against a trail:
//  - the head's first end point has the head's colour;
//  - every pixel that is not black lies on a segment of the trail other
//    than the oldest, within a pixel, so what older frames drew is erased;
//  - when `uniqueHead` (the fade without drift: no other segment has the
//    head's colour), the head's colour covers exactly its line without the
//    end pixel: one pixel per step along its longer axis, none off it.
// Failures name `what`.
void ExpectRibbon(const Image& image, const AnimationState& expected, bool uniqueHead, const std::string& what);

// Windows at the top level whose _NET_WM_NAME is `title`.
std::vector<Window> TopLevelWindowsNamed(Display* display, const std::string& title);

// Waits until exactly one such window exists; 0 when none came in time.
Window WaitForWindowNamed(Display* display, const std::string& title, double timeoutSeconds);

// A plain black-background window, mapped and waited for.
Window MakeWindow(Display* display, int x, int y, int width, int height);

// A window with no background, mapped and waited for: the server clears
// none of it, so what is uncovered keeps whatever covered it until its
// client paints it.
Window MakeBareWindow(Display* display, int x, int y, int width, int height);

// A window filled with `pixel`, mapped and waited for.
Window MakeFilledWindow(Display* display, int x, int y, int width, int height, unsigned long pixel);

// Counts of the server resources (windows, GCs, pixmaps, …) that the
// client owning `resource` holds, by type name.
std::map<std::string, int> ClientResources(Display* display, XID resource);

void SleepSeconds(double seconds);

// Seconds on the monotonic clock, for deadlines.
double NowSeconds();

// `a` followed by `b`: one argument list made of two.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b);

// The test's X server stopped (SIGSTOP) for the life of this object, as a
// server that no longer answers; continued at its end.  The server is the
// process scripts/with-xvfb names in YURAPON_XVFB_PID.  Nothing may talk to the
// display meanwhile.
struct StoppedServer {
  pid_t pid = 0;  // 0 when the server is not known; `stopped` is then false
  bool stopped = false;
  StoppedServer();
  ~StoppedServer();
  StoppedServer(const StoppedServer&) = delete;
  StoppedServer& operator=(const StoppedServer&) = delete;
};

// Waits until the process sits in Xlib's own wait on the server (poll),
// not in the program's wait for its next frame (ppoll).
bool WaitUntilBlockedInXlib(pid_t pid, double timeoutSeconds);

// Waits until the window shows a pixel that is not black.
bool WaitForDrawing(Display* display, Window window, double timeoutSeconds);
