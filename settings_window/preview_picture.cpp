#include "settings_window/preview_picture.h"

#include <algorithm>

#include "hack/ribbon_hack.h"

class PreviewPicture::Canvas final : public SaverCanvas {
 public:
  explicit Canvas(PixelBuffer buffer) : buffer_(buffer) {}
  void DrawSegments(const ColouredSegment* segments, size_t count) override {
    lines_.clear();
    for (size_t i = 0; i < count; ++i) {
      const ColouredSegment& s = segments[i];
      lines_.push_back({s.x1, s.y1, s.x2, s.y2, XrgbPixel(s.colour.red, s.colour.green, s.colour.blue)});
    }
    // A preview is small enough for the caches as it is: one band.
    DrawLines(buffer_, lines_.data(), lines_.size(), std::max(buffer_.height, 1), runs_);
  }

 private:
  PixelBuffer buffer_;
  std::vector<Line> lines_;
  LineRuns runs_;
};

PreviewPicture::PreviewPicture(std::optional<uint32_t> seed) : seed_(seed) {}
PreviewPicture::~PreviewPicture() = default;

void PreviewPicture::Restart(const Settings& settings, int32_t width, int32_t height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), XrgbPixel(0, 0, 0));
  canvas_ = std::make_unique<Canvas>(PixelBuffer{pixels_.data(), width_, height_, width_});
  hack_ = MakeRibbonHack(settings, seed_);
  hack_->Start(width_, height_);
  frames_ = 0;
}

void PreviewPicture::Step() {
  if (!hack_ || width_ == 0 || height_ == 0) return;
  hack_->Draw(*canvas_);
  ++frames_;
}
