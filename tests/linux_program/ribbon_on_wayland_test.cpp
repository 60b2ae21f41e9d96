#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "linux_program/ribbon_on_wayland.h"
#include "wayland/buffer_canvas.h"

namespace {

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
