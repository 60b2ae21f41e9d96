#include "hack/ribbon_hack.h"

#include <vector>

#include "animation/colours.h"
#include "animation/random.h"
#include "animation/ribbon.h"
#include "hack/run_seed.h"

namespace {

class RibbonHack final : public SaverHack {
 public:
  RibbonHack(const Settings& settings, std::optional<uint32_t> seed) : settings_(settings), seed_(seed) {}

  void Start(int32_t width, int32_t height) override {
    StartRibbon(animation_, width, height, settings_, seed_ ? *seed_ : FreshRunSeed());
    random_ = RandomState();
  }

  void Reshape(int32_t width, int32_t height) override { Start(width, height); }

  void Draw(SaverCanvas& canvas) override {
    // The generator is the process's; one front end runs a ribbon per
    // output in one process, and each ribbon draws from its own sequence.
    RandomSeed(random_);
    AdvanceRibbon(animation_);
    random_ = RandomState();
    Repaint(canvas);
  }

  // The whole trail is the picture: drawing it again restores any part.
  void Repaint(SaverCanvas& canvas) override {
    segments_.clear();
    for (const Segment& segment : animation_.trail) {
      const ClampedColour colour = ClampColour(segment.red, segment.green, segment.blue);
      segments_.push_back({segment.x1, segment.y1, segment.x2, segment.y2, {colour.red, colour.green, colour.blue}});
    }
    canvas.DrawSegments(segments_.data(), segments_.size());
  }

 private:
  Settings settings_;
  std::optional<uint32_t> seed_;
  AnimationState animation_;
  uint32_t random_ = 1;  // the generator where this ribbon left it
  // Reused from frame to frame: after the first, a frame allocates nothing.
  std::vector<ColouredSegment> segments_;
};

}  // namespace

std::unique_ptr<SaverHack> MakeRibbonHack(const Settings& settings, std::optional<uint32_t> seed) {
  return std::make_unique<RibbonHack>(settings, seed);
}
