#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hack/ribbon_hack.h"
#include "framework_shared/frame_rate_overlay.h"
#include "wayland/buffer_canvas.h"
#include "linux_program/front_end_choice.h"
#include "wayland/pointer_travel.h"
#include "linux_program/ribbon_on_wayland.h"

namespace {

ProgramOptions Parsed(const std::vector<std::string>& arguments, const char* screensaverWindow = nullptr) {
  ProgramOptions options;
  std::string error;
  EXPECT_TRUE(ParseOptions(arguments, screensaverWindow, options, error)) << error;
  return options;
}

TEST(FrontEndChoice, WaylandWhenAskedOrWhenOnlyWaylandIsThere) {
  struct Row {
    const char* what;
    std::vector<std::string> arguments;
    const char* screensaverWindow;
    const char* waylandDisplay;
    const char* display;
    FrontEnd expected;
  };
  const Row rows[] = {
      {"--wayland", {"--wayland"}, nullptr, "wayland-1", ":0", FrontEnd::Wayland},
      {"--wayland with no WAYLAND_DISPLAY", {"--wayland"}, nullptr, nullptr, ":0", FrontEnd::Wayland},
      {"only WAYLAND_DISPLAY", {}, nullptr, "wayland-1", nullptr, FrontEnd::Wayland},
      {"an empty DISPLAY counts as none", {}, nullptr, "wayland-1", "", FrontEnd::Wayland},
      {"both: X11, as XWayland serves it", {}, nullptr, "wayland-1", ":0", FrontEnd::X11},
      {"only DISPLAY", {}, nullptr, nullptr, ":0", FrontEnd::X11},
      {"neither", {}, nullptr, nullptr, nullptr, FrontEnd::X11},
      {"an empty WAYLAND_DISPLAY counts as none", {}, nullptr, "", nullptr, FrontEnd::X11},
      {"XScreenSaver's window", {}, "0x200001", "wayland-1", nullptr, FrontEnd::X11},
      {"settings and standard options", {"--lines", "20", "--fps", "--delay", "0", "--mono", "--seed", "3",
                                         "--frames", "9"}, nullptr, "wayland-1", nullptr, FrontEnd::Wayland},
  };
  for (const Row& row : rows) {
    FrontEnd chosen = FrontEnd::X11;
    std::string error;
    EXPECT_TRUE(ChooseFrontEnd(Parsed(row.arguments, row.screensaverWindow), row.waylandDisplay, row.display,
                               chosen, error))
        << row.what << ": " << error;
    EXPECT_EQ(chosen, row.expected) << row.what;
  }
}

TEST(FrontEndChoice, X11OptionsOnWaylandAreRefusedByName) {
  struct Row {
    std::vector<std::string> arguments;
    const char* display;
    const char* message;
  };
  const Row rows[] = {
      {{"--wayland", "--root"}, ":0", "--root is an X11 option; it means nothing with --wayland"},
      {{"--window-id", "7"}, nullptr, "--window-id is an X11 option; it means nothing on Wayland (WAYLAND_DISPLAY"},
      {{"--wayland", "--display", ":1"}, nullptr, "--display is an X11 option"},
      {{"--wayland", "--window"}, nullptr, "--window is an X11 option"},
      {{"--wayland", "--visual=best"}, nullptr, "--visual is an X11 option"},
      {{"--wayland", "-install"}, nullptr, "--install is an X11 option"},
      {{"--wayland", "--noinstall"}, nullptr, "--noinstall is an X11 option"},
      {{"--wayland", "--pair"}, nullptr, "--pair is an X11 option"},
      {{"--wayland", "--monitors", "each"}, nullptr, "--monitors is an X11 option; it means nothing with --wayland, where"},
  };
  for (const Row& row : rows) {
    FrontEnd chosen = FrontEnd::X11;
    std::string error;
    EXPECT_FALSE(ChooseFrontEnd(Parsed(row.arguments), "wayland-1", row.display, chosen, error)) << row.message;
    EXPECT_NE(error.find(row.message), std::string::npos) << error;
  }
  FrontEnd chosen = FrontEnd::X11;
  std::string error;
  EXPECT_FALSE(ChooseFrontEnd(Parsed({"--wayland"}, "0x200001"), "wayland-1", nullptr, chosen, error));
  EXPECT_NE(error.find("XSCREENSAVER_WINDOW"), std::string::npos) << error;
}

TEST(PointerTravelRule, EndsBeyondFourPixelsFromTheFirstPosition) {
  struct Row {
    const char* what;
    std::vector<std::pair<double, double>> positions;
    bool ends;
  };
  const Row rows[] = {
      {"the first position alone", {{500, 300}}, false},
      {"four pixels across", {{10, 10}, {14, 10}}, false},
      {"four pixels by both axes", {{10, 10}, {8, 12}}, false},
      {"five pixels across", {{10, 10}, {15, 10}}, true},
      {"five pixels by both axes", {{10, 10}, {13, 8}}, true},
      {"a fraction past four", {{10, 10}, {10, 14.25}}, true},
      {"jitter back and forth", {{10, 10}, {13, 10}, {7, 10}, {10, 13}, {10, 7}}, false},
      {"travel is from the first, not the last", {{10, 10}, {13, 10}, {16, 10}}, true},
  };
  for (const Row& row : rows) {
    PointerTravel travel;
    bool ended = false;
    for (const auto& p : row.positions) ended = travel.Moved(p.first, p.second) || ended;
    EXPECT_EQ(ended, row.ends) << row.what;
  }
}

TEST(DamageHistoryOfBuffers, WhatAnOlderBufferMissed) {
  DamageHistory history;
  EXPECT_FALSE(history.Since(0).has_value());
  history.Record(DamageBox{0, 0, 10, 10});  // frame 1
  history.Record(DamageBox{20, 20, 30, 30});  // frame 2
  history.Record(DamageBox{5, 40, 6, 41});  // frame 3
  EXPECT_EQ(history.Latest(), 3);
  ASSERT_TRUE(history.Since(3).has_value());
  EXPECT_TRUE(history.Since(3)->Empty()) << "the newest buffer misses nothing";
  const DamageBox missed = *history.Since(1);
  EXPECT_EQ((std::vector<int32_t>{missed.left, missed.top, missed.right, missed.bottom}),
            (std::vector<int32_t>{5, 20, 30, 41}));
  EXPECT_FALSE(history.Since(0).has_value()) << "a buffer never drawn needs everything";
  for (int i = 0; i <= DamageHistory::kKept; ++i) history.Record(DamageBox{0, 0, 1, 1});
  EXPECT_FALSE(history.Since(3).has_value()) << "frames no longer kept need everything";
  EXPECT_TRUE(history.Since(history.Latest() - DamageHistory::kKept).has_value());
  history.Reset();
  EXPECT_EQ(history.Latest(), 0);
  EXPECT_FALSE(history.Since(1).has_value());
}

TEST(BufferCanvasDrawing, SegmentsInTheirColoursOrWhiteForMono) {
  for (const bool mono : {false, true}) {
    std::vector<uint32_t> memory(8 * 4, 0);
    BufferCanvas canvas(PixelBuffer{memory.data(), 8, 4, 8}, mono);
    const ColouredSegment segments[] = {{0, 0, 4, 0, {10, 20, 30}}, {2, 0, 2, 3, {0, 0, 0}}, {6, 3, 6, 3, {1, 1, 1}}};
    canvas.DrawSegments(segments, 3);
    const uint32_t ink = mono ? XrgbPixel(255, 255, 255) : XrgbPixel(10, 20, 30);
    EXPECT_EQ(memory[0], ink) << mono;
    EXPECT_EQ(memory[3], ink) << mono;
    EXPECT_EQ(memory[2], XrgbPixel(0, 0, 0)) << "black stays black, drawn later: " << mono;
    EXPECT_EQ(memory[4], 0u) << "the end pixel is left out: " << mono;
    EXPECT_EQ(memory[3 * 8 + 6], 0u) << "a zero-length segment draws nothing: " << mono;
    EXPECT_EQ((std::vector<int32_t>{canvas.Damage().left, canvas.Damage().top, canvas.Damage().right,
                                    canvas.Damage().bottom}),
              (std::vector<int32_t>{0, 0, 4, 3}));
  }
}

// A hack that keeps to the top rows, far from the frame-rate overlay, so
// that the overlay's corner shows the overlay alone.
class TopRowsHack final : public SaverHack {
 public:
  void Start(int32_t, int32_t) override {}
  void Reshape(int32_t, int32_t) override {}
  void Repaint(SaverCanvas&) override {}
  void Draw(SaverCanvas& canvas) override {
    ++frame_;
    const ColouredSegment segment{frame_ * 3 % 90, frame_ % 4, frame_ * 3 % 90 + 20, frame_ % 4,
                                  {static_cast<uint8_t>(frame_ * 40), 200, 100}};
    canvas.DrawSegments(&segment, 1);
  }

 private:
  int32_t frame_ = 0;
};

// However the compositor hands buffers back, each frame drawn shows what
// one buffer drawn on frame after frame would show.
TEST(FrameBuffers, EveryBufferShowsThePictureOfOneBufferDrawnThroughout) {
  constexpr int kWidth = 120, kHeight = 90;
  const Settings settings{40, 60, 1, 1, 8};
  struct Row {
    const char* what;
    std::vector<int> order;  // which buffer each frame is drawn on
  };
  const Row rows[] = {
      {"one buffer", {0, 0, 0, 0, 0, 0}},
      {"two in turn", {0, 1, 0, 1, 0, 1, 0, 1}},
      {"three in turn", {0, 1, 2, 0, 1, 2, 0, 1, 2}},
      {"back and forth", {0, 1, 2, 1, 0, 2, 2, 0}},
      {"one left out for longer than the history", {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 2, 0, 2}},
      {"two behind, then one", {0, 1, 2, 0, 2, 1, 0, 1}},
  };
  // And with the frame-rate overlay drawn over each frame once it has
  // figures, as --fps draws it: no figures for the first frames, then
  // figures that change.
  const auto make = [&](bool overlay) -> std::unique_ptr<SaverHack> {
    if (overlay) return std::make_unique<TopRowsHack>();
    return MakeOutputRibbon(settings, 5, 0);
  };
  for (const bool overlay : {false, true}) {
    for (const Row& row : rows) {
      const std::string what = std::string(row.what) + (overlay ? ", with the overlay" : "");
      const std::unique_ptr<SaverHack> reference = make(overlay);
      const std::unique_ptr<SaverHack> hack = make(overlay);
      reference->Start(kWidth, kHeight);
      hack->Start(kWidth, kHeight);
      std::vector<uint32_t> single(kWidth * kHeight, XrgbPixel(0, 0, 0));
      std::vector<std::vector<uint32_t>> memory(3, std::vector<uint32_t>(kWidth * kHeight, 0x12345678u));
      std::vector<FrameBuffer> buffers(3);
      for (int b = 0; b < 3; ++b) buffers[b].pixels = PixelBuffer{memory[b].data(), kWidth, kHeight, kWidth};
      SurfaceFrames pictures;
      pictures.Start(buffers[0]);
      const FrameBuffer* latest = &buffers[0];
      for (size_t f = 0; f < row.order.size(); ++f) {
        PixelBuffer singleBuffer{single.data(), kWidth, kHeight, kWidth};
        BufferCanvas canvas(singleBuffer, false);
        reference->Draw(canvas);
        FrameBuffer& target = buffers[row.order[f]];
        pictures.DrawNext(*hack, target, *latest, false);
        if (overlay) {
          const std::string text = f < 2 ? "" : "FPS: " + std::to_string(f * 7) + ".5\nLoad: 1.0%";
          DrawFrameRateOverlay(singleBuffer, text);
          pictures.DrawnOver(DrawFrameRateOverlay(target.pixels, text));
        }
        latest = &target;
        EXPECT_TRUE(memory[row.order[f]] == single) << what << ", frame " << f + 1;
      }
    }
  }
}

// One process runs a ribbon per output: frames of one must not change the
// numbers the other draws.
TEST(RibbonsSideBySide, EachDrawsWhatItWouldAlone) {
  constexpr int kWidth = 160, kHeight = 120, kFrames = 400;
  const Settings settings{30, 100, 1, 1, 8};  // new multipliers every 100 frames, drifting random-walk colours
  const auto alone = [&](uint32_t seed) {
    std::vector<uint32_t> memory(kWidth * kHeight, 0);
    const std::unique_ptr<SaverHack> hack = MakeOutputRibbon(settings, seed, 0);
    hack->Start(kWidth, kHeight);
    for (int i = 0; i < kFrames; ++i) {
      BufferCanvas canvas(PixelBuffer{memory.data(), kWidth, kHeight, kWidth}, false);
      hack->Draw(canvas);
    }
    return memory;
  };
  std::vector<uint32_t> first(kWidth * kHeight, 0), second(kWidth * kHeight, 0);
  const std::unique_ptr<SaverHack> a = MakeOutputRibbon(settings, 11, 0);
  const std::unique_ptr<SaverHack> b = MakeOutputRibbon(settings, 22, 0);
  a->Start(kWidth, kHeight);
  b->Start(kWidth, kHeight);
  for (int i = 0; i < kFrames; ++i) {
    BufferCanvas onFirst(PixelBuffer{first.data(), kWidth, kHeight, kWidth}, false);
    a->Draw(onFirst);
    BufferCanvas onSecond(PixelBuffer{second.data(), kWidth, kHeight, kWidth}, false);
    b->Draw(onSecond);
  }
  EXPECT_TRUE(first == alone(11));
  EXPECT_TRUE(second == alone(22));
  EXPECT_FALSE(first == second);
}

}  // namespace
