// The built program on real headless compositors of the tests' own: sway,
// which has the layer shell, and weston, which has not.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "framework_shared/frame_rate_overlay.h"
#include "framework_shared/line_drawing.h"
#include "compositor_session.h"
#include "input_holder.h"
#include "animation/monitor_layout.h"
#include "hack/ribbon_hack.h"
#include "wayland/buffer_canvas.h"
#include "linux_program/ribbon_on_wayland.h"

namespace {

constexpr uint32_t kSeed = 4242;
// The fade without drift: no two segments share the head's colour.
const Settings kFade{60, 300, 0, 0, 8};
// Outputs of different sizes side by side, so that each ribbon's size shows.
const std::vector<CompositorSession::OutputMode> kTwoOutputs = {{640, 480}, {800, 600}};
// A loaded machine may be several times slower than an idle one.
constexpr double kDeadline = 30;

std::vector<std::string> FadeArguments() {
  return {"--lines", std::to_string(kFade.lineCount), "--fineness", std::to_string(kFade.fineness),
          "--drift", std::to_string(kFade.headColourDrift), "--tail", std::to_string(kFade.tailColourMode),
          "--change", std::to_string(kFade.changeAmount)};
}

int NonBlackPixels(const Image& image) {
  int count = 0;
  for (const uint32_t pixel : image.pixels) count += pixel != 0;
  return count;
}

// What the ribbon hack draws for that output and size in `frames` frames, each
// frame on the picture the one before left: what the output must show.
Image ExpectedPicture(uint32_t output, int width, int height, int frames) {
  std::vector<uint32_t> memory(static_cast<size_t>(width) * height, XrgbPixel(0, 0, 0));
  PixelBuffer buffer{memory.data(), width, height, width};
  const std::unique_ptr<SaverHack> hack = MakeOutputRibbon(kFade, kSeed, output);
  hack->Start(width, height);
  for (int i = 0; i < frames; ++i) {
    BufferCanvas canvas(buffer, false);
    hack->Draw(canvas);
  }
  Image image;
  image.width = width;
  image.height = height;
  for (const uint32_t pixel : memory) image.pixels.push_back(pixel & 0xffffffu);
  return image;
}

int DifferingPixels(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int count = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i];
  return count;
}

// Whether it is still running; it stays waitable either way.
bool Running(const Child& child) {
  siginfo_t info = {};
  return waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// Its exit status if it ends within the time, or -1 with it still running.
int EndedWithin(Child& child, double seconds) {
  if (!WaitUntil([&] { return !Running(child); }, seconds)) return -1;
  return WaitForExit(child, kDeadline);
}

class WaylandSaverOnSway : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(session_.Start(CompositorSession::Kind::Sway, kTwoOutputs, error)) << error;
    ASSERT_EQ(session_.OutputNames(), (std::vector<std::string>{"HEADLESS-1", "HEADLESS-2"}));
  }

  Child StartSaver(const std::vector<std::string>& arguments) {
    return StartYurapon(arguments, session_.ClientEnvironment());
  }

  // Whether the output shows anything but black, by its screenshots.
  bool ShowsARibbon(const std::string& output) {
    return WaitUntil([&] { return NonBlackPixels(session_.Screenshot(output)) > 100; }, kDeadline);
  }

  // Until the output's picture has changed twice: the saver has drawn two
  // frames after whatever came before.
  bool KeepsDrawing(const std::string& output) {
    for (int change = 0; change < 2; ++change) {
      const Image before = session_.Screenshot(output);
      if (!WaitUntil([&] { return DifferingPixels(session_.Screenshot(output), before) > 0; }, kDeadline)) {
        return false;
      }
    }
    return true;
  }

  // Sends the input again until the saver ends, or the deadline.
  int EndsWith(Child& saver, const std::function<void()>& send) {
    const double end = MonotonicSeconds() + kDeadline;
    while (MonotonicSeconds() < end) {
      send();
      const int status = EndedWithin(saver, 1);
      if (status != -1) return status;
    }
    Stop(saver);
    return -1;
  }

  CompositorSession session_;
};

TEST_F(WaylandSaverOnSway, EachOutputShowsARibbonOfItsOwnSizeAndSeed) {
  constexpr int kFrames = 90;
  Child saver = StartSaver(Join({"--wayland", "--seed", std::to_string(kSeed), "--frames", std::to_string(kFrames)},
                                FadeArguments()));
  ASSERT_TRUE(WaitForOutput(saver, "stopped after 90 frames on HEADLESS-1 (640x480)", 1, kDeadline))
      << "waited for the first output's last frame; said: " << saver.outText;
  ASSERT_TRUE(WaitForOutput(saver, "stopped after 90 frames on HEADLESS-2 (800x600)", 1, kDeadline))
      << "waited for the second output's last frame; said: " << saver.outText;

  const Image first = session_.Screenshot("HEADLESS-1");
  const Image second = session_.Screenshot("HEADLESS-2");
  ASSERT_EQ(first.width, 640);
  ASSERT_EQ(second.width, 800);
  // Every pixel lit lies on the trail the core computes, and the head is
  // where it must be: each output's ribbon is one of several side by side,
  // seeded as the X11 program seeds those of several monitors.
  ExpectRibbon(first, ExpectedRibbon(RibbonSeed(kSeed, 0), 640, 480, kFade, kFrames), true, "HEADLESS-1");
  ExpectRibbon(second, ExpectedRibbon(RibbonSeed(kSeed, 1), 800, 600, kFade, kFrames), true, "HEADLESS-2");
  // And the whole picture is what the hack drew, frame upon frame.
  EXPECT_EQ(DifferingPixels(first, ExpectedPicture(0, 640, 480, kFrames)), 0);
  EXPECT_EQ(DifferingPixels(second, ExpectedPicture(1, 800, 600, kFrames)), 0);
  // Not one picture shown twice: the second output's own seed draws another ribbon.
  EXPECT_GT(DifferingPixels(second, ExpectedPicture(0, 800, 600, kFrames)), 1000);
  EXPECT_EQ(Stop(saver), EndedBySignal(SIGTERM));
}

// On an output slower than the ribbon's 10 ms pace, each picture shows
// every frame due by then: 300 frames in fewer pictures than frames, and
// the picture after them the one the hack draws in 300 frames.
TEST(WaylandSaverOnSwayAt60Hz, APictureTakesEveryFrameDueAndTheRibbonIsTheCoresAfterThem) {
  CompositorSession session;
  std::string error;
  ASSERT_TRUE(session.Start(CompositorSession::Kind::Sway, {{640, 480, 60}}, error)) << error;
  std::string outputs;
  session.SwayMessage({"-p", "-t", "get_outputs"}, &outputs);
  ASSERT_NE(outputs.find("640x480 @ 60.000 Hz"), std::string::npos) << "the output is not at 60 Hz: " << outputs;

  constexpr int kFrames = 300;
  Child saver = StartYurapon(
      Join({"--wayland", "--seed", std::to_string(kSeed), "--frames", std::to_string(kFrames)}, FadeArguments()),
      session.ClientEnvironment());
  ASSERT_TRUE(WaitForOutput(saver, "stopped after 300 frames on HEADLESS-1 (640x480)", 1, kDeadline))
      << "said: " << saver.outText;
  std::smatch shown;
  ASSERT_TRUE(std::regex_search(saver.outText, shown, std::regex(R"(\(640x480\), ([0-9]+) presented)")))
      << "no count of pictures in: " << saver.outText;
  const int pictures = std::stoi(shown[1]);
  // 60 pictures a second cannot show 100 frames a second one by one; no
  // picture takes more than FrameSteps' most.
  EXPECT_LT(pictures, kFrames);
  EXPECT_GE(pictures, kFrames / 5);

  const Image picture = session.Screenshot("HEADLESS-1");
  ASSERT_EQ(picture.width, 640);
  ExpectRibbon(picture, ExpectedRibbon(RibbonSeed(kSeed, 0), 640, 480, kFade, kFrames), true, "HEADLESS-1");
  EXPECT_EQ(DifferingPixels(picture, ExpectedPicture(0, 640, 480, kFrames)), 0);
  EXPECT_EQ(Stop(saver), EndedBySignal(SIGTERM));
}

// Each surface says it is opaque, all of it: the compositor may then skip
// what lies below and the blending.  Read from the requests the program
// sends (libwayland's own log of them).
TEST_F(WaylandSaverOnSway, EachSurfaceIsOpaqueAllOver) {
  Child saver =
      StartYurapon({"--wayland", "--frames", "3"}, Join(session_.ClientEnvironment(), {"WAYLAND_DEBUG=client"}));
  const std::regex add(R"(-> wl_region@([0-9]+)\.add\((-?[0-9]+), (-?[0-9]+), ([0-9]+), ([0-9]+)\))");
  const std::regex set(R"(-> wl_surface@[0-9]+\.set_opaque_region\(wl_region@([0-9]+)\))");
  std::map<std::string, std::string> regions;  // a region's id: its box, as "x y w h"
  std::set<std::string> opaque;                // the boxes set
  std::string log, line;
  const double end = MonotonicSeconds() + kDeadline;
  while (opaque.size() < 2 && MonotonicSeconds() < end) {
    pollfd fd = {saver.err, POLLIN, 0};
    if (poll(&fd, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(saver.err, buffer, sizeof buffer);
    if (n <= 0) break;
    log.append(buffer, static_cast<size_t>(n));
    for (size_t eol; (eol = log.find('\n')) != std::string::npos; log.erase(0, eol + 1)) {
      line = log.substr(0, eol);
      std::smatch m;
      if (std::regex_search(line, m, add)) {
        regions[m[1]] = m[2].str() + " " + m[3].str() + " " + m[4].str() + " " + m[5].str();
      }
      if (std::regex_search(line, m, set)) opaque.insert(regions[m[1]]);
    }
  }
  EXPECT_EQ(opaque, (std::set<std::string>{"0 0 640 480", "0 0 800 600"}));
  ASSERT_TRUE(WaitForOutput(saver, "stopped after 3 frames on", 2, kDeadline)) << saver.outText;
  EXPECT_EQ(Stop(saver), EndedBySignal(SIGTERM));
}

TEST_F(WaylandSaverOnSway, PointerTravelOfMoreThanFourPixelsEndsItAndLessDoesNot) {
  InputHolder pointer;
  std::string error;
  ASSERT_TRUE(pointer.Start({std::getenv("YURAPON_VIRTUAL_POINTER")}, session_.ClientEnvironment(), error))
      << "waited for the virtual pointer: " << error;
  ASSERT_EQ(session_.SwayMessage({"seat", "seat0", "cursor", "set", "100", "100"}), 0);
  Child saver = StartSaver({"--wayland"});
  ASSERT_TRUE(ShowsARibbon("HEADLESS-1")) << "waited for the ribbon on the output under the pointer";
  // The first position seen is the one at the start or after this first
  // step; three more pixels are at most four from it.
  ASSERT_EQ(session_.SwayMessage({"seat", "seat0", "cursor", "move", "1", "0"}), 0);
  ASSERT_EQ(session_.SwayMessage({"seat", "seat0", "cursor", "move", "2", "1"}), 0);
  EXPECT_TRUE(KeepsDrawing("HEADLESS-1")) << "waited for two frames after a short move";
  EXPECT_TRUE(Running(saver)) << "a move of four pixels or less ended it";
  const int status = EndsWith(saver, [&] { session_.SwayMessage({"seat", "seat0", "cursor", "move", "3", "0"}); });
  EXPECT_EQ(status, 0) << "waited for the end after pointer moves of three pixels more";
  pointer.Stop();
}

TEST_F(WaylandSaverOnSway, AButtonEndsIt) {
  InputHolder pointer;
  std::string error;
  ASSERT_TRUE(pointer.Start({std::getenv("YURAPON_VIRTUAL_POINTER")}, session_.ClientEnvironment(), error))
      << "waited for the virtual pointer: " << error;
  ASSERT_EQ(session_.SwayMessage({"seat", "seat0", "cursor", "set", "200", "200"}), 0);
  Child saver = StartSaver({"--wayland"});
  ASSERT_TRUE(ShowsARibbon("HEADLESS-1")) << "waited for the ribbon on the output under the pointer";
  const int status = EndsWith(saver, [&] {
    session_.SwayMessage({"seat", "seat0", "cursor", "press", "button1"});
    session_.SwayMessage({"seat", "seat0", "cursor", "release", "button1"});
  });
  EXPECT_EQ(status, 0) << "waited for the end after a left click";
  pointer.Stop();
}

// A user's keyboard is there before the saver starts, and the first key
// must end it.  wtype reading what to type from its standard input makes
// its virtual keyboard at once and types only when the test writes; a
// keyboard made after a client started (a wtype run for each key) may lose
// its first key in every client, as the seat gains the keyboard with it.
TEST_F(WaylandSaverOnSway, TheFirstKeyEndsIt) {
  InputHolder keyboard;
  std::string error;
  ASSERT_TRUE(keyboard.Start({"wtype", "-"}, session_.ClientEnvironment(), error, "")) << error;
  ASSERT_TRUE(WaitUntil(
      [&] {
        std::string inputs;
        return session_.SwayMessage({"-t", "get_inputs", "-r"}, &inputs) == 0 &&
               inputs.find("\"type\": \"keyboard\"") != std::string::npos;
      },
      kDeadline))
      << "waited for wtype's keyboard on the seat";
  Child saver = StartSaver({"--wayland"});
  ASSERT_TRUE(ShowsARibbon("HEADLESS-1")) << "waited for the ribbon";
  ASSERT_TRUE(ShowsARibbon("HEADLESS-2")) << "waited for the ribbon";
  ASSERT_TRUE(keyboard.Write("x"));
  // End of input: wtype types the x and ends.
  keyboard.Stop();
  EXPECT_EQ(EndedWithin(saver, kDeadline), 0) << "waited for the end after one x, typed once";
  if (Running(saver)) Stop(saver);
}

TEST_F(WaylandSaverOnSway, EndSignalsEndItByTheSignal) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    Child saver = StartSaver({"--wayland"});
    ASSERT_TRUE(ShowsARibbon("HEADLESS-2")) << "waited for the ribbon before signal " << signal;
    kill(saver.pid, signal);
    EXPECT_EQ(WaitForExit(saver, kDeadline), EndedBySignal(signal)) << "waited for the end by signal " << signal;
    // Its surfaces went with it.
    EXPECT_TRUE(WaitUntil([&] { return NonBlackPixels(session_.Screenshot("HEADLESS-2")) == 0; }, kDeadline))
        << "waited for the ribbon to leave the screen after signal " << signal;
  }
}

TEST_F(WaylandSaverOnSway, AnOutputAddedWhileItRunsGetsARibbon) {
  Child saver = StartSaver({"--wayland"});
  ASSERT_TRUE(ShowsARibbon("HEADLESS-1")) << "waited for the ribbon";
  ASSERT_EQ(session_.SwayMessage({"create_output"}), 0);
  ASSERT_TRUE(WaitUntil([&] { return session_.OutputNames().size() == 3; }, kDeadline)) << "waited for the new output";
  EXPECT_TRUE(ShowsARibbon("HEADLESS-3")) << "waited for a ribbon on the added output";
  EXPECT_TRUE(Running(saver));
  EXPECT_EQ(Stop(saver), EndedBySignal(SIGTERM));
}

bool Lists(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Sway's headless outputs stay whatever it is told, so this runs on sway
// inside sway, whose outputs can be unplugged; sway calls an output that
// comes back a new one, as it is to the saver.
TEST(WaylandSaverOnNestedSway, AnOutputTakenAwayLosesItsRibbonAndTheOthersGoOn) {
  CompositorSession session;
  std::string error;
  ASSERT_TRUE(session.Start(CompositorSession::Kind::SwayInSway, kTwoOutputs, error)) << error;
  ASSERT_EQ(session.OutputNames(), (std::vector<std::string>{"WL-1", "WL-2"}));
  const auto showsARibbon = [&](const std::string& output) {
    return WaitUntil([&] { return NonBlackPixels(session.Screenshot(output)) > 100; }, kDeadline);
  };
  Child saver = StartYurapon({"--wayland"}, session.ClientEnvironment());
  ASSERT_TRUE(showsARibbon("WL-1")) << "waited for the ribbon on the first output";
  ASSERT_TRUE(showsARibbon("WL-2")) << "waited for the ribbon on the second output";

  ASSERT_TRUE(session.UnplugOutput("WL-2"));
  ASSERT_TRUE(WaitUntil([&] { return session.OutputNames() == std::vector<std::string>{"WL-1"}; }, kDeadline))
      << "the compositor kept the second output; it lists:" << ::testing::PrintToString(session.OutputNames());
  // The first output stays as it was: what follows is about the saver.
  const Image before = session.Screenshot("WL-1");
  ASSERT_EQ(before.width, 640);
  ASSERT_EQ(before.height, 480);
  EXPECT_TRUE(WaitUntil([&] { return DifferingPixels(session.Screenshot("WL-1"), before) > 0; }, kDeadline))
      << "waited for frames on the first output after the second went";
  EXPECT_TRUE(Running(saver)) << "the saver ended when an output went";

  ASSERT_EQ(session.SwayMessage({"create_output"}), 0);
  std::vector<std::string> names;
  ASSERT_TRUE(WaitUntil([&] { return (names = session.OutputNames()).size() == 2; }, kDeadline))
      << "waited for an output to come back; the compositor lists:" << ::testing::PrintToString(names);
  ASSERT_TRUE(Lists(names, "WL-1") && !Lists(names, "WL-2")) << ::testing::PrintToString(names);
  const std::string back = names[0] == "WL-1" ? names[1] : names[0];
  EXPECT_TRUE(showsARibbon(back)) << "waited for a ribbon on the output that came back, " << back;
  EXPECT_TRUE(showsARibbon("WL-1")) << "waited for the ribbon on the first output";
  EXPECT_TRUE(Running(saver));
  EXPECT_EQ(Stop(saver), EndedBySignal(SIGTERM));
}

TEST_F(WaylandSaverOnSway, ByItselfWhenOnlyWaylandDisplayIsSet) {
  Child saver = StartYurapon({"--frames", "5"}, session_.ClientEnvironment());
  EXPECT_TRUE(WaitForOutput(saver, "stopped after 5 frames on HEADLESS-1", 1, kDeadline))
      << "waited for frames on Wayland without --wayland; said: " << saver.outText;
  EXPECT_EQ(Stop(saver), EndedBySignal(SIGTERM));
}

// Whether the bottom left corner shows the frame-rate overlay's words, in
// the core's font, white on black: "FPS: " above "Load: ".
bool ShowsTheOverlay(const Image& image) {
  if (image.width < 200 || image.height < 100) return false;
  std::vector<uint32_t> memory(static_cast<size_t>(image.width) * image.height, 0x00123456u);
  PixelBuffer reference{memory.data(), image.width, image.height, image.width};
  const int32_t top = image.height - kOverlayMargin - 2 * kFontCellHeight;
  const DamageBox words[] = {
      DrawText(reference, kOverlayMargin, top, "FPS: ", XrgbPixel(255, 255, 255), XrgbPixel(0, 0, 0)),
      DrawText(reference, kOverlayMargin, top + kFontCellHeight, "Load: ", XrgbPixel(255, 255, 255),
               XrgbPixel(0, 0, 0))};
  for (const DamageBox& box : words) {
    for (int32_t y = box.top; y < box.bottom; ++y) {
      for (int32_t x = box.left; x < box.right; ++x) {
        const size_t i = static_cast<size_t>(y) * image.width + x;
        if ((image.pixels[i] & 0xffffffu) != (memory[i] & 0xffffffu)) return false;
      }
    }
  }
  return true;
}

TEST_F(WaylandSaverOnSway, FpsShowsEachOutputsFrameRateInItsCornerAndNothingWithout) {
  {
    Child saver = StartSaver({"--wayland", "--fps"});
    for (const char* output : {"HEADLESS-1", "HEADLESS-2"}) {
      EXPECT_TRUE(WaitUntil([&] { return ShowsTheOverlay(session_.Screenshot(output)); }, kDeadline))
          << "waited for the frame rate in the bottom left corner of " << output;
    }
    // The figures change (the load at least) and the ribbon goes on.
    EXPECT_TRUE(KeepsDrawing("HEADLESS-1")) << "waited for frames with the overlay";
    EXPECT_TRUE(ShowsTheOverlay(session_.Screenshot("HEADLESS-1")));
    kill(saver.pid, SIGTERM);
    std::string error;
    EXPECT_EQ(WaitForExit(saver, kDeadline, &error), EndedBySignal(SIGTERM));
    // As on X11, the figures are shown, not said.
    EXPECT_EQ(error.find("FPS"), std::string::npos) << error;
  }
  Child saver = StartSaver({"--wayland"});
  ASSERT_TRUE(ShowsARibbon("HEADLESS-1")) << "waited for the ribbon without --fps";
  // Over two seconds of frames, so that an overlay would have had its figures.
  const double end = MonotonicSeconds() + 2;
  EXPECT_TRUE(WaitUntil([&] { return MonotonicSeconds() > end && KeepsDrawing("HEADLESS-1"); }, kDeadline))
      << "waited for frames for two seconds";
  EXPECT_FALSE(ShowsTheOverlay(session_.Screenshot("HEADLESS-1")));
  EXPECT_FALSE(ShowsTheOverlay(session_.Screenshot("HEADLESS-2")));
  EXPECT_EQ(Stop(saver), EndedBySignal(SIGTERM));
}

TEST(WaylandSaverOptions, X11OptionsAreRefusedWithAReason) {
  struct Row {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Row rows[] = {
      {{"--wayland", "--root"}, "--root is an X11 option; it means nothing with --wayland"},
      {{"--wayland", "--window-id", "0x200001"}, "--window-id is an X11 option"},
      {{"--wayland", "--visual", "best"}, "--visual is an X11 option"},
      {{"--wayland", "--pair"}, "--pair is an X11 option"},
  };
  for (const Row& row : rows) {
    Child child = StartYurapon(row.arguments, {"WAYLAND_DISPLAY=wayland-none", "DISPLAY", "XSCREENSAVER_WINDOW"});
    std::string error;
    EXPECT_EQ(WaitForExit(child, kDeadline, &error), 2) << row.arguments[1];
    EXPECT_NE(error.find(row.message), std::string::npos) << row.arguments[1] << " said: " << error;
  }
}

TEST(WaylandSaverOptions, NoCompositorIsSaid) {
  TempFolder runtime;
  Child child = StartYurapon({"--wayland"}, {"XDG_RUNTIME_DIR=" + runtime.path, "WAYLAND_DISPLAY=wayland-none"});
  std::string error;
  EXPECT_EQ(WaitForExit(child, kDeadline, &error), 1);
  EXPECT_NE(error.find("cannot connect to the Wayland compositor \"wayland-none\""), std::string::npos) << error;
}

TEST(WaylandSaverOnWeston, AFullScreenToplevelWhereThereIsNoLayerShell) {
  CompositorSession session;
  std::string error;
  ASSERT_TRUE(session.Start(CompositorSession::Kind::Weston, {{800, 600}}, error)) << error;
  Child saver = StartYurapon({"--wayland", "--frames", "20"}, session.ClientEnvironment());
  // Weston's headless output is 800 × 600; a toplevel made full screen on it
  // is given that size, and frame callbacks come only for what is shown.
  EXPECT_TRUE(WaitForOutput(saver, "stopped after 20 frames on", 1, kDeadline))
      << "waited for 20 frames on weston; said: " << saver.outText;
  EXPECT_NE(saver.outText.find("(800x600)"), std::string::npos) << saver.outText;
  EXPECT_TRUE(Running(saver));
  EXPECT_EQ(Stop(saver), EndedBySignal(SIGTERM));
}

}  // namespace
