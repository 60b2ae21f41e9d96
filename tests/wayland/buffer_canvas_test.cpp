#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework_shared/frame_rate_overlay.h"
#include "hack/saver_hack.h"
#include "linux_program/ribbon_on_wayland.h"
#include "wayland/buffer_canvas.h"

namespace {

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

// However the compositor hands buffers back, and however many of the
// hack's frames each picture holds, each picture shows what one buffer
// drawn on frame after frame would show.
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
  // Frames a picture: one each, or as a compositor slower than the hack's
  // pace takes them (an output at 60 Hz takes one or two, after a stall more).
  const std::vector<std::vector<int>> framesPerPicture = {{1}, {2, 1, 2, 2, 1, 7, 3}};
  for (const bool overlay : {false, true}) {
    for (const std::vector<int>& frames : framesPerPicture) {
      for (const Row& row : rows) {
        const std::string what = std::string(row.what) + (overlay ? ", with the overlay" : "") +
                                 (frames.size() > 1 ? ", several frames a picture" : "");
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
          const int count = frames[f % frames.size()];
          for (int i = 0; i < count; ++i) {
            BufferCanvas canvas(singleBuffer, false);
            reference->Draw(canvas);
          }
          FrameBuffer& target = buffers[row.order[f]];
          pictures.DrawNext(*hack, target, *latest, false, count);
          if (overlay) {
            const std::string text = f < 2 ? "" : "FPS: " + std::to_string(f * 7) + ".5\nLoad: 1.0%";
            DrawFrameRateOverlay(singleBuffer, text);
            pictures.DrawnOver(DrawFrameRateOverlay(target.pixels, text));
          }
          latest = &target;
          EXPECT_TRUE(memory[row.order[f]] == single) << what << ", picture " << f + 1;
        }
      }
    }
  }
}

}  // namespace
