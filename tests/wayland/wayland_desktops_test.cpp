// The built program on the compositors of the desktops people run it on:
// KWin (layer shell, fractional scale), mutter (full-screen toplevels, an
// enter at a stale position) and sway (each output's surface with
// coordinates of its own), all headless and of the tests' own.  What takes
// the keyboard from the saver ends it; the pointer's travel is measured as
// it really moved; a key held from before does not end it; at a
// fractional scale it draws at the output's own pixels.
//
// Whether the saver went on after some input is read from its own account
// of the protocol (WAYLAND_DEBUG): it received the input's event, then
// committed another frame, which it does only while it runs.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compositor_session.h"
#include "hack/ribbon_hack.h"
#include "input_holder.h"
#include "support/environment.h"
#include "support/wayland_desk.h"
#include "wayland/buffer_canvas.h"
#include "linux_program/ribbon_on_wayland.h"

namespace {

constexpr double kDeadline = 30;
// evdev codes
constexpr int kKeyEnter = 28;
constexpr int kKeyA = 30;
constexpr int kLeftButton = 272;

int NonBlackPixelsOf(const Image& image) {
  int count = 0;
  for (const uint32_t pixel : image.pixels) count += pixel != 0;
  return count;
}

// Whether it is still running; it stays waitable either way.
bool Running(const Child& child) {
  siginfo_t info = {};
  return waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// The saver under test, its account of the protocol read as it comes, so
// that its standard error never fills.
class Saver {
 public:
  Saver(const std::vector<std::string>& arguments, std::vector<std::string> environment) {
    environment.push_back("WAYLAND_DEBUG=client");
    child_ = StartYurapon(arguments, environment);
    fcntl(child_.err, F_SETFL, fcntl(child_.err, F_GETFL) | O_NONBLOCK);
  }
  ~Saver() {
    if (child_.pid > 0 && Running(child_)) Stop(child_);
  }

  // Reads what it has said so far.
  const std::string& Log() {
    char buffer[65536];
    ssize_t n;
    while ((n = read(child_.err, buffer, sizeof buffer)) > 0) log_.append(buffer, static_cast<size_t>(n));
    return log_;
  }

  size_t Mark() { return Log().size(); }

  // Whether, after `mark`, it received an event whose line holds `event`.
  bool Received(const std::string& event, size_t mark) {
    return WaitUntil([&] { return Log().find(event, mark) != std::string::npos; }, kDeadline);
  }

  // Whether, after `mark`, it received `event` and then committed two
  // frames: it handled the event and went on.
  bool WentOnAfter(const std::string& event, size_t mark) {
    return WaitUntil(
        [&] {
          const std::string& log = Log();
          const size_t at = log.find(event, mark);
          if (at == std::string::npos) return false;
          const size_t first = log.find(".commit()", at);
          return first != std::string::npos && log.find(".commit()", first + 1) != std::string::npos &&
                 Running(child_);
        },
        kDeadline);
  }

  // The lines of its account that hold `word`, for a failure's message.
  std::string LinesWith(const std::string& word) {
    std::string lines;
    const std::string& log = Log();
    for (size_t start = 0; start < log.size();) {
      size_t end = log.find('\n', start);
      if (end == std::string::npos) end = log.size();
      const std::string line = log.substr(start, end - start);
      if (line.find(word) != std::string::npos) lines += line + "\n";
      start = end + 1;
    }
    return lines;
  }

  // Its exit status once it ends within the deadline, or -1.
  int Ended() {
    if (!WaitUntil(
            [&] {
              Log();
              return !Running(child_);
            },
            kDeadline)) {
      return -1;
    }
    return WaitForExit(child_, kDeadline);
  }

  // Whether the compositor has shown 30 of its frames: its surfaces are in
  // place (mutter grows a new window into place over several frames).
  bool Shown() {
    return WaitUntil(
        [&] {
          const std::string& log = Log();
          int frames = 0;
          for (size_t at = log.find(".done("); at != std::string::npos && frames < 30;
               at = log.find(".done(", at + 1)) {
            ++frames;
          }
          return frames >= 30;
        },
        kDeadline);
  }

  bool IsRunning() const { return Running(child_); }
  Child& child() { return child_; }

 private:
  Child child_;
  std::string log_;
};

// A compositor of the test's own with an input device on it that exists
// before the saver starts.
class Desk : public WaylandDesk {
 public:
  std::unique_ptr<Saver> StartSaver(const std::vector<std::string>& arguments = {"--wayland"}) {
    return std::make_unique<Saver>(arguments, session().ClientEnvironment());
  }
};

const char* Name(CompositorSession::Kind kind) {
  switch (kind) {
    case CompositorSession::Kind::KWin:
      return "KWin";
    case CompositorSession::Kind::Mutter:
      return "mutter";
    case CompositorSession::Kind::Sway:
      return "sway";
    case CompositorSession::Kind::SwayInSway:
      return "sway in sway";
    case CompositorSession::Kind::Weston:
      return "weston";
  }
  return "";
}

}  // namespace

namespace {

using Kind = CompositorSession::Kind;
const std::vector<CompositorSession::OutputMode> kOneOutput = {{800, 600}};

// A process of the compositor's user, in the background, its standard
// error in a file.
pid_t StartInBackground(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                        const std::string& errorFile) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err, 2);
    setpgid(0, 0);
    ExecWithEnvironment(argv, environment);
  }
  return pid;
}

void EndInBackground(pid_t pid) {
  if (pid <= 0) return;
  kill(-pid, SIGTERM);
  int status = 0;
  if (!WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, kDeadline)) {
    kill(-pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
}

// A keyboard on a sway seat, which has none of its own, for as long as the
// returned process runs: as a desk has, from before the saver starts; it
// types nothing.  0 when the seat did not get it.
pid_t HoldAKeyboard(CompositorSession& session) {
  const pid_t keyboard =
      StartInBackground({"wtype", "-s", "600000"}, session.ClientEnvironment(), session.Folder() + "/wtype.log");
  const bool held = WaitUntil(
      [&] {
        std::string inputs;
        session.SwayMessage({"-t", "get_inputs", "-r"}, &inputs);
        return inputs.find("\"type\": \"keyboard\"") != std::string::npos;
      },
      kDeadline);
  if (held) return keyboard;
  EndInBackground(keyboard);
  return 0;
}


// A window that opens while the saver runs, and takes the keyboard, is
// seen: the saver ends.
void ExpectAWindowThatTakesTheKeyboardEndsIt(Kind kind) {
  Desk desk;
  std::string error;
  ASSERT_TRUE(desk.Start(kind, kOneOutput, error)) << error;
  std::unique_ptr<Saver> saver = desk.StartSaver();
  ASSERT_TRUE(saver->Received("wl_keyboard@", 0) && saver->Received(".enter(", 0))
      << Name(kind) << ": waited for the saver to have the keyboard; said:\n" << saver->Log();
  const size_t mark = saver->Mark();
  ASSERT_TRUE(saver->WentOnAfter(".done(", mark)) << Name(kind) << ": waited for the saver's frames";
  InputHolder window;
  ASSERT_TRUE(window.Start({Env("YURAPON_FOCUS_TAKER")}, desk.session().ClientEnvironment(), error, "mapped"))
      << error;
  EXPECT_EQ(saver->Ended(), 0) << Name(kind) << ": the saver went on under a window that took the keyboard";
  // What took the keyboard has it, and keys go where they are seen.
  EXPECT_TRUE(WaitUntil([&] { return window.Said().find("keyboard\n") != std::string::npos; }, kDeadline))
      << Name(kind) << ": the new window never had the keyboard";
}

TEST(SaverOnKWin, AWindowThatTakesTheKeyboardEndsIt) { ExpectAWindowThatTakesTheKeyboardEndsIt(Kind::KWin); }

TEST(SaverOnMutter, AWindowThatComesOverItEndsIt) { ExpectAWindowThatTakesTheKeyboardEndsIt(Kind::Mutter); }

// sway keeps a new window under the saver's layer surface, which keeps the
// keyboard: the saver goes on, and keys still end it.
TEST(SaverOnSway, AWindowThatOpensUnderItLeavesItTheKeyboard) {
  Desk desk;
  std::string error;
  ASSERT_TRUE(desk.Start(Kind::Sway, kOneOutput, error)) << error;
  const pid_t keyboard = HoldAKeyboard(desk.session());
  ASSERT_NE(keyboard, 0) << "the seat got no keyboard";
  std::unique_ptr<Saver> saver = desk.StartSaver();
  ASSERT_TRUE(saver->Received("wl_keyboard@", 0) && saver->Received(".enter(", 0)) << "waited for the keyboard";
  ASSERT_TRUE(saver->WentOnAfter(".done(", 0)) << "waited for the saver's frames";
  InputHolder window;
  ASSERT_TRUE(window.Start({Env("YURAPON_FOCUS_TAKER")}, desk.session().ClientEnvironment(), error, "mapped"))
      << error;
  std::string tree;
  ASSERT_EQ(desk.session().SwayMessage({"-t", "get_tree"}, &tree), 0);
  ASSERT_NE(tree.find("focus-taker"), std::string::npos) << "the window is not in sway's tree:\n" << tree;
  EXPECT_TRUE(saver->WentOnAfter(".done(", saver->Mark()))
      << "the saver ended when a window opened under it; its keyboard:\n" << saver->LinesWith("keyboard");
  // A keyboard that exists a second before its key delivers it.
  RunCommand({"wtype", "-s", "1000", "x"}, desk.session().ClientEnvironment());
  EXPECT_EQ(saver->Ended(), 0) << "a key did not end the saver over the new window";
  EXPECT_EQ(window.Said().find("key "), std::string::npos) << "the window under the saver got the key";
  EndInBackground(keyboard);
}

// Moves of four pixels or less in all never end it; a fifth does.
void ExpectShortMovesDoNotEndIt(Desk& desk, const char* what, const std::vector<std::pair<int, int>>& shortMoves,
                                std::pair<int, int> lastMove) {
  std::unique_ptr<Saver> saver = desk.StartSaver();
  ASSERT_TRUE(saver->Shown()) << what << ": waited for the saver's frames";
  ASSERT_TRUE(saver->Received("wl_pointer@", 0) && saver->Received(".enter(", 0))
      << what << ": waited for the pointer to enter the saver; said:\n" << saver->Log();
  for (const auto& move : shortMoves) {
    const size_t mark = saver->Mark();
    ASSERT_TRUE(desk.Move(move.first, move.second)) << what;
    EXPECT_TRUE(saver->WentOnAfter(".frame()", mark))
        << what << ": a move of " << move.first << "," << move.second
        << " (four pixels or less in all) ended the saver; its pointer events:\n" << saver->LinesWith("pointer");
    if (!saver->IsRunning()) return;
  }
  ASSERT_TRUE(desk.Move(lastMove.first, lastMove.second)) << what;
  EXPECT_EQ(saver->Ended(), 0) << what << ": travel of more than four pixels did not end it; its pointer events:\n"
                               << saver->LinesWith("pointer");
}

TEST(SaverOnMutter, APixelsTwitchDoesNotEndItAndTravelDoes) {
  {
    Desk desk;
    std::string error;
    ASSERT_TRUE(desk.Start(Kind::Mutter, kOneOutput, error)) << error;
    ASSERT_TRUE(desk.PutPointer(300, 200));
    ExpectShortMovesDoNotEndIt(desk, "mutter, one output", {{1, 0}, {1, 1}, {-1, 0}}, {4, 0});
  }
  Desk desk;
  std::string error;
  ASSERT_TRUE(desk.Start(Kind::Mutter, {{800, 600}, {800, 600}}, error)) << error;
  ASSERT_TRUE(desk.PutPointer(798, 300));
  ExpectShortMovesDoNotEndIt(desk, "mutter, across two outputs", {{1, 0}, {2, 0}}, {3, 0});
}

TEST(SaverOnKWin, ShortMovesOnOneOutputAndAcrossTwoDoNotEndIt) {
  {
    Desk desk;
    std::string error;
    ASSERT_TRUE(desk.Start(Kind::KWin, kOneOutput, error)) << error;
    ASSERT_TRUE(desk.PutPointer(300, 200));
    ExpectShortMovesDoNotEndIt(desk, "KWin, one output", {{1, 0}, {1, 1}, {-1, 0}}, {4, 0});
  }
  Desk desk;
  std::string error;
  ASSERT_TRUE(desk.Start(Kind::KWin, {{800, 600}, {800, 600}}, error)) << error;
  ASSERT_TRUE(desk.PutPointer(798, 300));
  ExpectShortMovesDoNotEndIt(desk, "KWin, across two outputs", {{1, 0}, {2, 0}}, {3, 0});
}

TEST(SaverOnSway, ShortMovesAcrossTwoOutputsDoNotEndIt) {
  Desk desk;
  std::string error;
  ASSERT_TRUE(desk.Start(Kind::Sway, {{640, 480}, {800, 600}}, error)) << error;
  ASSERT_TRUE(desk.PutPointer(638, 100));
  ExpectShortMovesDoNotEndIt(desk, "sway, across two outputs", {{1, 0}, {2, 0}}, {3, 0});
}

// Enter held in the terminal that started it: its release is no press.
void ExpectAKeyHeldFromBeforeDoesNotEndIt(Kind kind) {
  Desk desk;
  std::string error;
  ASSERT_TRUE(desk.Start(kind, kOneOutput, error)) << error;
  ASSERT_TRUE(desk.Key(kKeyEnter, true));
  std::unique_ptr<Saver> saver = desk.StartSaver();
  ASSERT_TRUE(saver->Received("wl_keyboard@", 0) && saver->Received(".enter(", 0))
      << Name(kind) << ": waited for the saver to have the keyboard; said:\n" << saver->Log();
  ASSERT_TRUE(saver->WentOnAfter(".done(", 0)) << Name(kind) << ": waited for the saver's frames";
  const size_t mark = saver->Mark();
  ASSERT_TRUE(desk.Key(kKeyEnter, false));
  EXPECT_TRUE(saver->WentOnAfter(".key(", mark)) << Name(kind) << ": the release of a key held from before ended it";
  ASSERT_TRUE(desk.Key(kKeyA, true));
  EXPECT_EQ(saver->Ended(), 0) << Name(kind) << ": a new press did not end it";
  desk.Key(kKeyA, false);
}

TEST(SaverOnKWin, AKeyHeldFromBeforeDoesNotEndItAndANewPressDoes) {
  ExpectAKeyHeldFromBeforeDoesNotEndIt(Kind::KWin);
}

TEST(SaverOnMutter, AKeyHeldFromBeforeDoesNotEndItAndANewPressDoes) {
  ExpectAKeyHeldFromBeforeDoesNotEndIt(Kind::Mutter);
}

TEST(SaverOnMutter, AClickEndsIt) {
  Desk desk;
  std::string error;
  ASSERT_TRUE(desk.Start(Kind::Mutter, kOneOutput, error)) << error;
  ASSERT_TRUE(desk.PutPointer(300, 200));
  std::unique_ptr<Saver> saver = desk.StartSaver();
  ASSERT_TRUE(saver->Shown()) << "waited for the saver's frames";
  ASSERT_TRUE(desk.Button(kLeftButton, true));
  EXPECT_EQ(saver->Ended(), 0);
  desk.Button(kLeftButton, false);
}

}  // namespace

namespace {

constexpr uint32_t kSeed = 4242;
// The fade without drift: its colours are few, and known.
const Settings kFade{60, 300, 0, 0, 8};

std::vector<std::string> FadeArguments(int frames) {
  return {"--wayland", "--seed", std::to_string(kSeed), "--frames", std::to_string(frames),
          "--lines", std::to_string(kFade.lineCount), "--fineness", std::to_string(kFade.fineness),
          "--drift", std::to_string(kFade.headColourDrift), "--tail", std::to_string(kFade.tailColourMode),
          "--change", std::to_string(kFade.changeAmount)};
}

// What the ribbon hack draws for the first output at that size in `frames`
// frames, each on the picture the one before left.
std::vector<uint32_t> ExpectedPicture(int width, int height, int frames) {
  std::vector<uint32_t> memory(static_cast<size_t>(width) * height, XrgbPixel(0, 0, 0));
  PixelBuffer buffer{memory.data(), width, height, width};
  const std::unique_ptr<SaverHack> hack = MakeOutputRibbon(kFade, kSeed, 0);
  hack->Start(width, height);
  for (int i = 0; i < frames; ++i) {
    BufferCanvas canvas(buffer, false);
    hack->Draw(canvas);
  }
  for (uint32_t& pixel : memory) pixel &= 0xffffffu;
  return memory;
}

// sway 1.7 offers no fractional scale: at 1.25 or 1.5 it says 2 and
// shrinks a buffer of scale 2.  Through the viewport the saver draws the
// output's own pixels, which sway shows one to one: every pixel is what the
// hack drew, every line one pixel wide and unbroken.  At 2 it draws at
// buffer scale 2, which is the output's own pixels too.
TEST(SaverOnSway, AtEveryScaleItDrawsTheOutputsOwnPixels) {
  struct Row {
    double scale;
    int width, height;  // the output's pixels
  };
  for (const Row& row : {Row{1.5, 1200, 900}, Row{1.25, 1000, 750}, Row{2, 1600, 1200}}) {
    CompositorSession session;
    std::string error;
    ASSERT_TRUE(session.Start(Kind::Sway, {{row.width, row.height}}, error, row.scale)) << error;
    std::string outputs;
    ASSERT_EQ(session.SwayMessage({"-t", "get_outputs", "-r"}, &outputs), 0);
    const size_t scaleAt = outputs.find("\"scale\": ");
    ASSERT_NE(scaleAt, std::string::npos) << outputs;
    ASSERT_EQ(std::atof(outputs.c_str() + scaleAt + 9), row.scale) << "sway did not take the scale:\n" << outputs;
    constexpr int kFrames = 60;
    const std::string size = std::to_string(row.width) + "x" + std::to_string(row.height);
    Child saver = StartYurapon(FadeArguments(kFrames), session.ClientEnvironment());
    EXPECT_TRUE(WaitForOutput(saver, "stopped after 60 frames on HEADLESS-1 (" + size + ")", 1, kDeadline))
        << "at scale " << row.scale << ", waited for 60 frames at the output's " << size
        << " pixels; said: " << saver.outText;
    const Image shot = session.Screenshot("HEADLESS-1");
    ASSERT_EQ(shot.width, row.width);
    ASSERT_EQ(shot.height, row.height);
    const std::vector<uint32_t> expected = ExpectedPicture(row.width, row.height, kFrames);
    int differing = 0;
    std::set<uint32_t> drawnColours(expected.begin(), expected.end());
    std::set<uint32_t> shownColours(shot.pixels.begin(), shot.pixels.end());
    for (size_t i = 0; i < expected.size(); ++i) differing += shot.pixels[i] != expected[i];
    EXPECT_EQ(differing, 0) << "at scale " << row.scale << ", pixels that differ from what the hack drew";
    EXPECT_EQ(shownColours.size(), drawnColours.size())
        << "at scale " << row.scale << ", colours on the screen, of " << drawnColours.size() << " drawn";
    EXPECT_EQ(Stop(saver), EndedBySignal(SIGTERM));
  }
}

// KWin offers fractional scale: at 1.5 on an output of 1200 × 900 pixels it
// says 2 through wl_output, and 1.5 to a surface that asks.
TEST(SaverOnKWin, AtAFractionalScaleItDrawsTheOutputsOwnPixels) {
  CompositorSession session;
  std::string error;
  ASSERT_TRUE(session.Start(Kind::KWin, {{800, 600}}, error, 1.5)) << error;
  std::string info;
  RunCommand({"weston-info"}, session.ClientEnvironment(), &info, 30);
  ASSERT_NE(info.find("width: 1200 px, height: 900 px"), std::string::npos) << info;
  ASSERT_NE(info.find("wp_fractional_scale_manager_v1"), std::string::npos) << info;
  Child saver = StartYurapon(FadeArguments(20), session.ClientEnvironment());
  EXPECT_TRUE(WaitForOutput(saver, "stopped after 20 frames on", 1, kDeadline)) << saver.outText;
  EXPECT_NE(saver.outText.find("(1200x900)"), std::string::npos)
      << "drew other than the output's 1200x900 pixels: " << saver.outText;
  EXPECT_EQ(Stop(saver), EndedBySignal(SIGTERM));
}

// After the compositor went while the saver was stopped, it says what
// happened, not the stale "Success" of no error.
TEST(SaverOnSway, ACompositorThatWentWhileItWasStoppedIsSaid) {
  Desk desk;
  std::string error;
  ASSERT_TRUE(desk.Start(Kind::Sway, kOneOutput, error)) << error;
  std::unique_ptr<Saver> saver = desk.StartSaver();
  ASSERT_TRUE(saver->Shown()) << "waited for the saver's frames";
  kill(saver->child().pid, SIGSTOP);
  desk.session().SwayMessage({"exit"});
  ASSERT_TRUE(WaitUntil([&] { return desk.session().OutputNames().empty(); }, kDeadline)) << "sway did not go";
  kill(saver->child().pid, SIGCONT);
  EXPECT_EQ(saver->Ended(), 1);
  const std::string said = saver->LinesWith("yurapon");
  EXPECT_NE(said.find("the connection to the Wayland compositor was lost"), std::string::npos) << said;
  EXPECT_EQ(said.find("Success"), std::string::npos) << said;
}

}  // namespace

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The sway recipe of the README: the command its `exec` runs.
std::string ReadmeRecipe() {
  const std::string readme = ReadText(Env("YURAPON_SOURCE_DIR") + "/README.md");
  const size_t start = readme.find("```\nexec swayidle");
  if (start == std::string::npos) return "";
  const size_t end = readme.find("\n```", start + 4);
  return readme.substr(start + 9, end - start - 9);
}

// The man page's copy, as man shows it.
std::string ManPageRecipe() {
  std::string page = ReadText(Env("YURAPON_SOURCE_DIR") + "/packaging/debian/yurapon.6x");
  const size_t start = page.find("exec swayidle");
  if (start == std::string::npos) return "";
  page = page.substr(start + 5, page.find("\n.fi", start) - start - 5);
  std::string shown;
  for (size_t i = 0; i < page.size(); ++i) {
    if (page.compare(i, 2, "\\-") == 0) {
      shown += '-';
      ++i;
    } else if (page.compare(i, 2, "\\e") == 0) {
      shown += '\\';
      ++i;
    } else if (page.compare(i, 4, "\\(aq") == 0) {
      shown += '\'';
      i += 3;
    } else {
      shown += page[i];
    }
  }
  return shown;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at == std::string::npos) return "";
  return text.replace(at, from.size(), to);
}

// The processes named yurapon that are clients of that session's
// compositor (other tests run savers of their own).
std::vector<pid_t> YuraponProcesses(const CompositorSession& session) {
  const std::string runtime = session.ClientEnvironment().at(0);  // XDG_RUNTIME_DIR=…
  std::vector<pid_t> found;
  if (DIR* proc = opendir("/proc")) {
    while (dirent* entry = readdir(proc)) {
      const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
      if (pid <= 0 || ReadText("/proc/" + std::to_string(pid) + "/comm") != "yurapon\n") continue;
      std::string environment = ReadText("/proc/" + std::to_string(pid) + "/environ");
      std::replace(environment.begin(), environment.end(), '\0', '\n');
      if (("\n" + environment).find("\n" + runtime + "\n") != std::string::npos) found.push_back(pid);
    }
    closedir(proc);
  }
  return found;
}

// The share of the image in its commonest colour other than black.
double ShareOfOneColour(const Image& image) {
  std::map<uint32_t, int> counts;
  for (const uint32_t pixel : image.pixels) {
    if (pixel != 0) ++counts[pixel];
  }
  int most = 0;
  for (const auto& count : counts) most = std::max(most, count.second);
  return image.pixels.empty() ? 0 : static_cast<double>(most) / image.pixels.size();
}

// The README's sway recipe, run as written (with seconds for minutes) by a
// swayidle of the test's own in a headless sway: the saver comes on time,
// the lock comes on time over it and is what shows, and the resume ends no
// other ゆらぽん of the user.
TEST(SwayIdleRecipe, AsWrittenTheSaverAndTheLockComeOnTimeAndResumeEndsOnlyItsSaver) {
  const std::string recipe = ReadmeRecipe();
  ASSERT_FALSE(recipe.empty()) << "no sway recipe in the README";
  EXPECT_EQ(ManPageRecipe(), recipe) << "the man page's copy differs from the README's";
  std::string quick = Replaced(Replaced(Replaced(recipe, "timeout 300 ", "timeout 2 "), "timeout 900 ", "timeout 6 "),
                               "swayidle ", "swayidle -d ");
  ASSERT_FALSE(quick.empty()) << "the recipe has no timeout 300, timeout 900 or swayidle: " << recipe;

  CompositorSession session;
  std::string error;
  ASSERT_TRUE(session.Start(Kind::Sway, kOneOutput, error)) << error;
  // yurapon on the PATH, as the Debian package puts it there.
  const std::string bin = session.Folder() + "/bin";
  mkdir(bin.c_str(), 0755);
  ASSERT_EQ(symlink(Env("YURAPON_X11").c_str(), (bin + "/yurapon").c_str()), 0);
  std::vector<std::string> environment = session.ClientEnvironment();
  environment.push_back("PATH=" + bin + ":" + Env("PATH"));
  environment.push_back("XDG_CONFIG_HOME=" + session.Folder() + "/home");

  // Another ゆらぽん of the same user, on a compositor of its own.
  CompositorSession otherSession;
  ASSERT_TRUE(otherSession.Start(Kind::Sway, kOneOutput, error)) << error;
  std::vector<std::string> otherEnvironment = otherSession.ClientEnvironment();
  otherEnvironment.push_back("XDG_CONFIG_HOME=" + session.Folder() + "/home");
  const pid_t other = StartInBackground(session.AsItsUser({Env("YURAPON_X11"), "--wayland"}), otherEnvironment,
                                        session.Folder() + "/other.log");
  ASSERT_TRUE(WaitUntil([&] { return NonBlackPixelsOf(otherSession.Screenshot("HEADLESS-1")) > 100; }, kDeadline))
      << "the other saver did not show";
  // A keyboard on the seat from the start, which the lock screen takes.
  const pid_t keyboard = HoldAKeyboard(session);
  ASSERT_NE(keyboard, 0) << "the seat got no keyboard";

  const std::string idleLog = session.Folder() + "/swayidle.log";
  const double start = MonotonicSeconds();
  const pid_t idle = StartInBackground(session.AsItsUser({"sh", "-c", quick}), environment, idleLog);
  const bool saverCame =
      WaitUntil([&] { return NonBlackPixelsOf(session.Screenshot("HEADLESS-1")) > 100; }, kDeadline);
  const double saverAt = MonotonicSeconds() - start;
  EXPECT_TRUE(saverCame) << "no saver after 2 s idle; swayidle said:\n" << ReadText(idleLog);
  // The lock screen covers the output in one colour, and the saver has gone.
  const bool lockShows = WaitUntil(
      [&] {
        return ShareOfOneColour(session.Screenshot("HEADLESS-1")) > 0.9 && YuraponProcesses(session).empty();
      },
      kDeadline);
  const double lockAt = MonotonicSeconds() - start;
  EXPECT_TRUE(lockShows) << "the lock screen did not show, or the saver stayed, after 6 s idle: "
                         << ShareOfOneColour(session.Screenshot("HEADLESS-1")) << " of the output in one colour, "
                         << YuraponProcesses(session).size() << " savers; swayidle said:\n"
                         << ReadText(idleLog);
  if (saverCame && lockShows) {
    EXPECT_LT(lockAt - saverAt, 4 + kDeadline / 3) << "the lock came " << lockAt - saverAt << " s after the saver";
  }
  // Activity again: resume runs, and the other saver goes on.
  ASSERT_EQ(YuraponProcesses(otherSession).size(), 1u);
  RunCommand({"wtype", "x"}, session.ClientEnvironment());
  EXPECT_TRUE(WaitUntil([&] { return ReadText(idleLog).find("Cmd exec read p") != std::string::npos; }, kDeadline))
      << "resume did not run; swayidle said:\n" << ReadText(idleLog);
  int status = 0;
  EXPECT_EQ(waitpid(other, &status, WNOHANG), 0) << "the resume ended another ゆらぽん of the user";
  EndInBackground(idle);
  EndInBackground(other);
  EndInBackground(keyboard);
  for (const pid_t pid : YuraponProcesses(session)) kill(pid, SIGTERM);
}

}  // namespace
