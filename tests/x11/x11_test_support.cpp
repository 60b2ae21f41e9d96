// GoogleTest first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>

#include "x11_test_support.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <time.h>

#include "animation/colours.h"
#include "support/segment_distance.h"

// Runs the built X11 program as a child process and judges it by its output, its exit and the
// pixels on the screen. A test starts a child with its own environment and two pipes, waits for
// text or for the exit, then grabs a window and compares the picture with the ribbon the animation
// code computes for the same seed, size and frames. The process id and pipe ends stay in the Child
// until WaitForExit or Stop reaps it and closes them. Waits for the child and its drawing run
// against deadlines on one monotonic clock.
extern char** environ;

namespace {

// The result goes to execve, which does not search PATH: a bare name is looked up in the working
// directory.
std::string Program() {
  const char* path = std::getenv("YURAPON_X11");
  return path != nullptr ? path : "yurapon";
}

// Folders made for children that asked for no settings file.
TempFolder& EmptyConfig() {
  // Made on first use and shared by the children of this test process; its destructor removes it
  // when the process exits.
  static TempFolder folder;
  return folder;
}

// A change "NAME=value" replaces the inherited entry, a bare "NAME" removes it. So {"DISPLAY"}
// starts the child without DISPLAY, and {"A=1"} leaves exactly one A.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) result.emplace_back(*entry);
  auto remove = [&result](const std::string& name) {
    result.erase(std::remove_if(result.begin(), result.end(),
                                [&name](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; }),
                 result.end());
  };
  // The user's own settings must not reach the child. This comes before the changes, so a test can
  // still put its own XDG_CONFIG_HOME in place.
  remove("XDG_CONFIG_HOME");
  result.push_back("XDG_CONFIG_HOME=" + EmptyConfig().path);
  for (const std::string& change : changes) {
    const size_t equals = change.find('=');
    remove(change.substr(0, equals));
    if (equals != std::string::npos) result.push_back(change);
  }
  return result;
}

// Needs a non-blocking descriptor: an empty pipe then gives -1 and ends the loop, as end of file
// does with 0. On a blocking one it would hang while the child runs.
void ReadAvailable(int fd, std::string& into) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    into.append(buffer, static_cast<size_t>(n));
  }
}

// Counts without overlap: "aa" is in "aaaa" twice, at 0 and 2. `what` must not be empty, or the
// search would never move on.
int Occurrences(const std::string& text, const std::string& what) {
  int count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

}  // namespace

Child StartYurapon(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) ADD_FAILURE() << "pipe failed";
  const std::vector<std::string> env = ChildEnvironment(environment);
  std::vector<std::string> argv = {Program()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // These point into the strings of `argv` and `env`, so neither list may change from here to
  // execve. They are built before the fork, which leaves the child nothing but system calls to
  // make.
  std::vector<char*> argvPointers, envPointers;
  for (std::string& a : argv) argvPointers.push_back(const_cast<char*>(a.c_str()));
  argvPointers.push_back(nullptr);
  for (const std::string& e : env) envPointers.push_back(const_cast<char*>(e.c_str()));
  envPointers.push_back(nullptr);

  Child child;
  child.pid = fork();
  if (child.pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    close(out[1]);
    close(err[1]);
    execve(argvPointers[0], argvPointers.data(), envPointers.data());
    // Reached only when execve failed. _exit skips the exit handlers and buffered output copied
    // from the test process; WaitForExit then returns 127.
    _exit(127);
  }
  // While the parent held a write end, the pipe would never report a hang-up, and WaitForOutput
  // would sit out its whole time after the child had ended.
  close(out[1]);
  close(err[1]);
  child.out = out[0];
  child.err = err[0];
  fcntl(child.out, F_SETFL, O_NONBLOCK);
  fcntl(child.err, F_SETFL, O_NONBLOCK);
  return child;
}

// `count` is over everything the child has printed since its start, as outText is kept between
// calls: to wait for a second "stopped after", ask for 2, not 1.
bool WaitForOutput(Child& child, const std::string& text, int count, double timeoutSeconds) {
  const double end = NowSeconds() + timeoutSeconds;
  for (;;) {
    ReadAvailable(child.out, child.outText);
    if (Occurrences(child.outText, text) >= count) return true;
    const double left = end - NowSeconds();
    if (left <= 0) return false;
    pollfd fd = {child.out, POLLIN, 0};
    // The added millisecond rounds up: with 0.0004 s left the cast gives 0, and poll would return
    // at once and spin. A hang-up with POLLIN still set means unread output, so the loop reads
    // that first.
    if (poll(&fd, 1, static_cast<int>(left * 1000) + 1) > 0 && (fd.revents & (POLLHUP | POLLERR)) &&
        !(fd.revents & POLLIN)) {
      return false;  // it ended without saying so
    }
  }
}

// Returns the exit status, EndedBySignal of the signal that ended the child, or -1 when time ran
// out and the child was killed. The exit is checked before the clock, so a timeout of 0 still
// recognises a child that has already ended.
int WaitForExit(Child& child, double timeoutSeconds, std::string* errorText) {
  const double end = NowSeconds() + timeoutSeconds;
  int status = 0;
  std::string err;
  for (;;) {
    // Both pipes are emptied each round: a child blocked writing to a full pipe would never exit.
    ReadAvailable(child.err, err);
    ReadAvailable(child.out, child.outText);
    const pid_t done = waitpid(child.pid, &status, WNOHANG);
    if (done == child.pid) break;
    if (NowSeconds() > end) {
      kill(child.pid, SIGKILL);
      waitpid(child.pid, &status, 0);
      close(child.out);
      close(child.err);
      // Marks the child as reaped, so a later Stop does nothing and cannot signal a process that
      // has been given the same id.
      child.pid = -1;
      if (errorText) *errorText = err;
      return -1;
    }
    SleepSeconds(0.005);
  }
  // Picks up what the child wrote between the last read and its end.
  ReadAvailable(child.err, err);
  ReadAvailable(child.out, child.outText);
  close(child.out);
  close(child.err);
  child.pid = -1;
  if (errorText) *errorText = err;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return EndedBySignal(WTERMSIG(status));
}

int Stop(Child& child) {
  // Also keeps kill away from 0 and -1, which address the test's own process group and every
  // process it may signal.
  if (child.pid <= 0) return -1;
  kill(child.pid, SIGTERM);
  return WaitForExit(child, 5);
}

TempFolder::TempFolder() {
  // A writable array, because mkdtemp puts the chosen name over the X's in place.
  char pattern[] = "/tmp/yurapon-x11-test-XXXXXX";
  path = mkdtemp(pattern);
}

TempFolder::~TempFolder() {
  const std::string command = "rm -rf '" + path + "'";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", path.c_str());
}

// `to` needs a folder part, since what stands before its last slash is created. A failed assertion
// leaves only this function; the caller carries on.
void CopyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  ASSERT_TRUE(in) << from;
  const std::string folder = to.substr(0, to.find_last_of('/'));
  const std::string command = "mkdir -p '" + folder + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
}

// Gives the pixels row by row as 0xRRGGBB. The window must be viewable, or XGetImage raises an X
// error. Without an image the size is set but `pixels` stays empty.
Image Grab(Display* display, Window window) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  Image image;
  image.width = attributes.width;
  image.height = attributes.height;
  XImage* x = XGetImage(display, window, 0, 0, static_cast<unsigned>(image.width),
                        static_cast<unsigned>(image.height), AllPlanes, ZPixmap);
  EXPECT_NE(x, nullptr);
  if (x == nullptr) return image;
  // The test display is Xvfb's 24-bit TrueColor with red in the high byte;
  // anything else would make every comparison below meaningless.
  EXPECT_EQ(attributes.visual->red_mask, 0xff0000ul);
  EXPECT_EQ(attributes.visual->blue_mask, 0xfful);
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x0 = 0; x0 < image.width; ++x0) {
      image.pixels[static_cast<size_t>(y) * image.width + x0] = static_cast<uint32_t>(XGetPixel(x, x0, y) & 0xffffff);
    }
  }
  XDestroyImage(x);
  return image;
}

// The part must lie inside the image. The copy counts from its own corner: with a part at (1280,
// 0), pixel (1280, 0) becomes (0, 0), so it can be compared with a ribbon computed for that
// monitor alone.
Image Crop(const Image& image, const Part& part) {
  Image cropped;
  cropped.width = part.width;
  cropped.height = part.height;
  for (int y = part.top; y < part.top + part.height; ++y) {
    for (int x = part.left; x < part.left + part.width; ++x) cropped.pixels.push_back(image.At(x, y));
  }
  return cropped;
}

int Lit(const Image& image) {
  int lit = 0;
  for (uint32_t pixel : image.pixels) lit += pixel != 0;
  return lit;
}

void BlackenRoot(Display* display) {
  const Window root = DefaultRootWindow(display);
  XSetWindowBackground(display, root, BlackPixel(display, DefaultScreen(display)));
  // Setting the background repaints nothing by itself. The sync then has the server finish before
  // a child draws over its own connection.
  XClearWindow(display, root);
  XSync(display, False);
}

// Packs the colour as Grab stores it: clamped parts 255, 128, 0 give 0xff8000.
uint32_t Rgb(const Segment& segment) {
  const ClampedColour c = ClampColour(segment.red, segment.green, segment.blue);
  return (static_cast<uint32_t>(c.red) << 16) | (static_cast<uint32_t>(c.green) << 8) | c.blue;
}

AnimationState ExpectedRibbon(uint32_t seed, int width, int height, const Settings& settings, int frames) {
  AnimationState state;
  StartRibbon(state, width, height, settings, seed);
  for (int i = 0; i < frames; ++i) AdvanceRibbon(state);
  return state;
}

// Checks that the head starts where expected in its colour and that lit pixels lie within one
// pixel of the trail. Pass `uniqueHead` only when no other segment has the head's colour, as its
// pixels are then counted.
void ExpectRibbon(const Image& image, const AnimationState& expected, bool uniqueHead, const std::string& what) {
  ASSERT_FALSE(image.pixels.empty()) << what;
  const Segment& head = Head(expected);
  const uint32_t headColour = Rgb(head);
  ASSERT_TRUE(image.Inside(head.x1, head.y1)) << what << ": the head's first end point lies outside";
  EXPECT_EQ(image.At(head.x1, head.y1), headColour)
      << what << ": head at (" << head.x1 << ", " << head.y1 << ")–(" << head.x2 << ", " << head.y2 << ")";

  int headPixels = 0, strays = 0, lit = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint32_t pixel = image.At(x, y);
      if (pixel == 0) continue;
      ++lit;
      if (pixel == headColour) {
        ++headPixels;
        if (uniqueHead && DistanceToSegment(x, y, head) > 1.0) {
          ADD_FAILURE() << what << ": head colour at (" << x << ", " << y << "), off its line";
        }
      }
      bool onTrail = false;
      // Entry 0 is left out: a lit pixel near that one alone counts as a stray.
      for (size_t k = 1; k < expected.trail.size() && !onTrail; ++k) {
        onTrail = DistanceToSegment(x, y, expected.trail[k]) <= 1.0;
      }
      // Strays are all counted, but only the first five are reported one by one.
      if (!onTrail && ++strays <= 5) {
        ADD_FAILURE() << what << ": lit pixel 0x" << std::hex << pixel << std::dec << " at (" << x << ", " << y
                      << ") lies on no segment of the trail";
      }
    }
  }
  EXPECT_EQ(strays, 0) << what;
  EXPECT_GT(lit, 0) << what;
  if (uniqueHead && image.Inside(head.x2, head.y2)) {
    // A line from (10, 10) to (14, 12) takes max(4, 2) = 4 steps: five pixels with both ends, four
    // without the last. With the end outside the image part of the line is cut off, so nothing is
    // counted.
    const int steps = std::max(std::abs(head.x2 - head.x1), std::abs(head.y2 - head.y1));
    EXPECT_EQ(headPixels, steps) << what << ": the head's line without its end pixel";
    if (steps > 0) {
      EXPECT_NE(image.At(head.x2, head.y2), headColour) << what << ": the end pixel is drawn";
    }
  }
}

namespace {

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Windows come and go while a test looks for one (a program's start-up and
// passing windows): one gone between the listing and the reading of its
// name or state is not among those found, instead of Xlib ending the test.
class WindowsMayGo {
 public:
  explicit WindowsMayGo(Display* display) : display_(display) {
    // X errors arrive late. This sync lets those of earlier requests reach the old handler; the
    // one in the destructor lets those of guarded requests arrive while they are still ignored.
    XSync(display_, False);
    old_ = XSetErrorHandler(IgnoreXError);
  }
  ~WindowsMayGo() {
    XSync(display_, False);
    XSetErrorHandler(old_);
  }
  WindowsMayGo(const WindowsMayGo&) = delete;
  WindowsMayGo& operator=(const WindowsMayGo&) = delete;

 private:
  Display* display_;
  XErrorHandler old_;
};

}  // namespace

// Looks at direct children of the root only, so a window reparented into a frame is not found. The
// 64 asks for 32-bit units, so up to 256 bytes of the name are compared.
std::vector<Window> TopLevelWindowsNamed(Display* display, const std::string& title) {
  std::vector<Window> found;
  Window rootReturn, parent, *children = nullptr;
  unsigned count = 0;
  const WindowsMayGo mayGo(display);
  if (!XQueryTree(display, DefaultRootWindow(display), &rootReturn, &parent, &children, &count)) return found;
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  for (unsigned i = 0; i < count; ++i) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* value = nullptr;
    if (XGetWindowProperty(display, children[i], netName, 0, 64, False, AnyPropertyType, &type, &format, &items,
                           &after, &value) == Success &&
        value != nullptr) {
      if (std::string(reinterpret_cast<char*>(value), items) == title) found.push_back(children[i]);
      XFree(value);
    }
  }
  if (children) XFree(children);
  return found;
}

// Wants exactly one match, already viewable so that Grab can read it; with two of the same name it
// waits on. Returns 0 when time runs out.
Window WaitForWindowNamed(Display* display, const std::string& title, double timeoutSeconds) {
  const double end = NowSeconds() + timeoutSeconds;
  while (NowSeconds() < end) {
    const std::vector<Window> windows = TopLevelWindowsNamed(display, title);
    if (windows.size() == 1) {
      XWindowAttributes attributes;
      const WindowsMayGo mayGo(display);
      if (XGetWindowAttributes(display, windows[0], &attributes) && attributes.map_state == IsViewable) {
        return windows[0];
      }
    }
    SleepSeconds(0.01);
  }
  return 0;
}

namespace {

// A null `background` means no background at all: the server paints nothing on mapping, and what
// was on the screen stays visible. Override-redirect keeps a window manager from moving or framing
// the window.
Window MakeWindowWith(Display* display, int x, int y, int width, int height, const unsigned long* background) {
  XSetWindowAttributes attributes;
  attributes.override_redirect = True;
  unsigned long mask = CWOverrideRedirect;
  if (background != nullptr) {
    attributes.background_pixel = *background;
    mask |= CWBackPixel;
  } else {
    attributes.background_pixmap = None;
    mask |= CWBackPixmap;
  }
  const Window window = XCreateWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                      mask, &attributes);
  // Selected before mapping, or MapNotify could be missed and the loop below would wait for ever.
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  XEvent event;
  do {
    XWindowEvent(display, window, StructureNotifyMask, &event);
  } while (event.type != MapNotify);
  XSelectInput(display, window, NoEventMask);
  XSync(display, False);
  return window;
}

}  // namespace

Window MakeWindow(Display* display, int x, int y, int width, int height) {
  const unsigned long black = BlackPixel(display, DefaultScreen(display));
  return MakeWindowWith(display, x, y, width, height, &black);
}

Window MakeBareWindow(Display* display, int x, int y, int width, int height) {
  return MakeWindowWith(display, x, y, width, height, nullptr);
}

Window MakeFilledWindow(Display* display, int x, int y, int width, int height, unsigned long pixel) {
  return MakeWindowWith(display, x, y, width, height, &pixel);
}

// Counts the resources of the whole client that owns `resource`, by type name, not those of that
// one window.
std::map<std::string, int> ClientResources(Display* display, XID resource) {
  std::map<std::string, int> counts;
  int types = 0;
  XResType* list = nullptr;
  if (!XResQueryClientResources(display, resource, &types, &list)) {
    ADD_FAILURE() << "X-Resource gave nothing for 0x" << std::hex << resource;
    return counts;
  }
  for (int i = 0; i < types; ++i) {
    char* name = XGetAtomName(display, list[i].resource_type);
    counts[name ? name : "?"] = static_cast<int>(list[i].count);
    if (name) XFree(name);
  }
  XFree(list);
  return counts;
}

void SleepSeconds(double seconds) {
  timespec pause;
  pause.tv_sec = static_cast<time_t>(seconds);
  // nanosleep wants less than a whole second here: 1.25 becomes 1 s and 250000000 ns.
  pause.tv_nsec = static_cast<long>((seconds - pause.tv_sec) * 1e9);
  nanosleep(&pause, nullptr);
}

double NowSeconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

StoppedServer::StoppedServer() {
  const char* text = std::getenv("YURAPON_XVFB_PID");
  // A missing variable or text that is no number gives 0, and the check below then sends no
  // signal. While the server is stopped, an Xlib call in the test that needs a reply blocks until
  // the destructor resumes it.
  pid = text != nullptr ? static_cast<pid_t>(std::atoi(text)) : 0;
  stopped = pid > 0 && kill(pid, SIGSTOP) == 0;
}

StoppedServer::~StoppedServer() {
  if (stopped) kill(pid, SIGCONT);
}

bool WaitUntilBlockedInXlib(pid_t pid, double timeoutSeconds) {
  // The first field of /proc/PID/syscall is the number of the call the
  // process is blocked in.  Xlib (through xcb) waits in poll; the program
  // waits for frames in ppoll.
  const double end = NowSeconds() + timeoutSeconds;
  while (NowSeconds() < end) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    // For a process that is not blocked the file holds the word "running", so no number is read
    // and the loop looks again.
    if (file >> number && number == SYS_poll) return true;
    SleepSeconds(0.01);
  }
  return false;
}

// Any pixel that is not black counts, so the window must start black for this to prove that the
// program drew.
bool WaitForDrawing(Display* display, Window window, double timeoutSeconds) {
  const double end = NowSeconds() + timeoutSeconds;
  while (NowSeconds() < end) {
    const Image image = Grab(display, window);
    if (std::any_of(image.pixels.begin(), image.pixels.end(), [](uint32_t p) { return p != 0; })) return true;
    SleepSeconds(0.02);
  }
  return false;
}
