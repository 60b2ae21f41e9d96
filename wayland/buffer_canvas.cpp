#include "wayland/buffer_canvas.h"

HackColour MonoColourOf(HackColour colour) {
  const bool black = colour.red == 0 && colour.green == 0 && colour.blue == 0;
  return black ? colour : HackColour{255, 255, 255};
}

void BufferCanvas::DrawSegments(const ColouredSegment* segments, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const ColouredSegment& s = segments[i];
    const HackColour colour = mono_ ? MonoColourOf(s.colour) : s.colour;
    AddDamage(damage_, DrawLine(buffer_, s.x1, s.y1, s.x2, s.y2, XrgbPixel(colour.red, colour.green, colour.blue)));
  }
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

std::optional<DamageBox> DamageHistory::Since(int64_t frame) const {
  if (frame <= 0 || frame > latest_ || latest_ - frame > kKept) return std::nullopt;
  DamageBox box;
  for (int64_t f = frame + 1; f <= latest_; ++f) AddDamage(box, boxes_[static_cast<size_t>(f % kKept)]);
  return box;
}

DamageBox DrawNextFrame(SaverHack& hack, FrameBuffer& target, const FrameBuffer* latest, DamageHistory& history,
                        bool mono) {
  if (latest != nullptr && latest != &target && target.frame != latest->frame) {
    const std::optional<DamageBox> missed = history.Since(target.frame);
    CopyRegion(latest->pixels, target.pixels,
               missed ? *missed : DamageBox{0, 0, target.pixels.width, target.pixels.height});
  }
  BufferCanvas canvas(target.pixels, mono);
  hack.Draw(canvas);
  target.frame = history.Record(canvas.Damage());
  return canvas.Damage();
}
