#include "wayland/buffer_canvas.h"

#include <algorithm>
#include <cstddef>

#include "framework_shared/mono_colour.h"

void BufferCanvas::DrawSegments(const ColouredSegment* segments, size_t count) {
  lines_.clear();
  for (size_t i = 0; i < count; ++i) {
    const ColouredSegment& s = segments[i];
    const HackColour colour = mono_ ? MonoColour(s.colour) : s.colour;
    lines_.push_back({s.x1, s.y1, s.x2, s.y2, XrgbPixel(colour.red, colour.green, colour.blue)});
  }
  AddDamage(damage_, DrawLines(buffer_, lines_.data(), lines_.size(), CacheBandRows(buffer_.height, buffer_.stride),
                               runs_));
}

void DamageHistory::Reset() {
  boxes_ = {};
  latest_ = 0;
}

int64_t DamageHistory::Record(const DamageBox& box) {
  ++latest_;
  boxes_[static_cast<size_t>(latest_ % kKept)] = box;
  return latest_;
}

void DamageHistory::Grow(const DamageBox& box) {
  AddDamage(boxes_[static_cast<size_t>(latest_ % kKept)], box);
}

std::optional<DamageBox> DamageHistory::Since(int64_t frame) const {
  if (frame <= 0 || frame > latest_ || latest_ - frame > kKept) return std::nullopt;
  DamageBox box;
  for (int64_t f = frame + 1; f <= latest_; ++f) AddDamage(box, boxes_[static_cast<size_t>(f % kKept)]);
  return box;
}

namespace {

bool SameLine(const ColouredSegment& a, const ColouredSegment& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

uint32_t LineHash(const ColouredSegment& s) {
  uint64_t h = static_cast<uint32_t>(s.x1);
  h = h * 0x9e3779b97f4a7c15ull ^ static_cast<uint32_t>(s.y1);
  h = h * 0x9e3779b97f4a7c15ull ^ static_cast<uint32_t>(s.x2);
  h = h * 0x9e3779b97f4a7c15ull ^ static_cast<uint32_t>(s.y2);
  return static_cast<uint32_t>((h * 0x9e3779b97f4a7c15ull) >> 32);
}

}  // namespace

void SurfaceFrames::Recorder::DrawSegments(const ColouredSegment* given, size_t count) {
  segments.insert(segments.end(), given, given + count);
}

void SurfaceFrames::Start(FrameBuffer& first) {
  history_.Reset();
  frames_.clear();
  newestFrames_ = 0;
  FillBuffer(first.pixels, XrgbPixel(0, 0, 0));
  first.frame = history_.Record(DamageBox{0, 0, first.pixels.width, first.pixels.height});
}

void SurfaceFrames::DrawFrames(const std::vector<std::vector<ColouredSegment>>& frames, size_t first, size_t split,
                               BufferCanvas& before, BufferCanvas& after) {
  size_t count = 0;
  for (size_t f = first; f < frames.size(); ++f) count += frames[f].size();
  size_t size = 16;
  while (size < 2 * count) size *= 2;
  slots_.assign(size, nullptr);
  lastFrame_.assign(size, 0);
  const uint32_t mask = static_cast<uint32_t>(size - 1);
  const auto slotOf = [&](const ColouredSegment& segment) {
    uint32_t slot = LineHash(segment) & mask;
    while (slots_[slot] != nullptr && !SameLine(*slots_[slot], segment)) slot = (slot + 1) & mask;
    return slot;
  };
  for (size_t f = first; f < frames.size(); ++f) {
    for (const ColouredSegment& segment : frames[f]) {
      const uint32_t slot = slotOf(segment);
      slots_[slot] = &segment;
      lastFrame_[slot] = f;
    }
  }
  keptBefore_.clear();
  keptAfter_.clear();
  for (size_t f = first; f < frames.size(); ++f) {
    std::vector<ColouredSegment>& kept = f < split ? keptBefore_ : keptAfter_;
    for (const ColouredSegment& segment : frames[f]) {
      if (lastFrame_[slotOf(segment)] == f) kept.push_back(segment);
    }
  }
  before.DrawSegments(keptBefore_.data(), keptBefore_.size());
  after.DrawSegments(keptAfter_.data(), keptAfter_.size());
}

DamageBox SurfaceFrames::DrawNext(SaverHack& hack, FrameBuffer& target, const FrameBuffer& latest, bool mono,
                                  int32_t frames) {
  // The frames of the picture before the newest are no longer needed.
  frames_.erase(frames_.begin(), frames_.end() - static_cast<std::ptrdiff_t>(newestFrames_));
  const size_t split = frames_.size();
  for (int32_t i = 0; i < std::max<int32_t>(frames, 1); ++i) {
    recorder_.segments.clear();
    hack.Draw(recorder_);
    frames_.push_back(recorder_.segments);
  }
  size_t first = split;
  if (&target != &latest && target.frame != latest.frame) {
    if (target.frame == history_.Latest() - 1) {
      first = 0;  // the newest picture's frames bring it up to date
    } else {
      const std::optional<DamageBox> missed = history_.Since(target.frame);
      CopyRegion(latest.pixels, target.pixels,
                 missed ? *missed : DamageBox{0, 0, target.pixels.width, target.pixels.height});
    }
  }
  BufferCanvas catchUp(target.pixels, mono);
  BufferCanvas canvas(target.pixels, mono);
  DrawFrames(frames_, first, split, catchUp, canvas);
  target.frame = history_.Record(canvas.Damage());
  newestFrames_ = frames_.size() - split;
  return canvas.Damage();
}
