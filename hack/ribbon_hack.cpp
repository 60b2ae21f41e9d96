#include "hack/ribbon_hack.h"

#include <vector>

#include "animation/colours.h"
#include "animation/monitor_layout.h"
#include "animation/ribbon.h"
#include "hack/run_seed.h"

namespace {

class RibbonHack final : public SaverHack {
 public:
  RibbonHack(const Settings& settings, std::optional<uint32_t> seed, std::size_t index, std::size_t count)
      : settings_(settings), seed_(seed), index_(index), count_(count) {}

  void Start(int32_t width, int32_t height) override {
    StartRibbonAmong(animation_, width, height, settings_, seed_ ? *seed_ : FreshRunSeed(), index_, count_);
  }

  const AnimationState& Animation() const { return animation_; }

  void Reshape(int32_t width, int32_t height) override { Start(width, height); }

  void Draw(SaverCanvas& canvas) override {
    AdvanceRibbon(animation_);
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
  std::size_t index_;
  std::size_t count_;
  AnimationState animation_;
  // Reused from frame to frame: after the first, a frame allocates nothing.
  std::vector<ColouredSegment> segments_;
};

}  // namespace

std::unique_ptr<SaverHack> MakeRibbonHack(const Settings& settings, std::optional<uint32_t> seed, std::size_t index,
                                          std::size_t count) {
  return std::make_unique<RibbonHack>(settings, seed, index, count);
}

const AnimationState* RibbonAnimation(const SaverHack& hack) {
  const RibbonHack* ribbon = dynamic_cast<const RibbonHack*>(&hack);
  return ribbon != nullptr ? &ribbon->Animation() : nullptr;
}
