#pragma once
// The ribbon of the settings window's preview, drawn into pixels in memory
// by the same hack the saver runs and the frameworks' line drawing.  No
// toolkit is involved: the window shows the pixels.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework_shared/line_drawing.h"
#include "hack/saver_hack.h"
#include "settings/settings.h"

class PreviewPicture {
 public:
  // `seed` fixes every start's seed (for tests); none seeds each start anew.
  explicit PreviewPicture(std::optional<uint32_t> seed);
  ~PreviewPicture();
  PreviewPicture(const PreviewPicture&) = delete;
  PreviewPicture& operator=(const PreviewPicture&) = delete;

  // A new ribbon with these settings on a black picture of this size in
  // pixels; no frame drawn yet.
  void Restart(const Settings& settings, int32_t width, int32_t height);

  // One frame, as the saver draws it.
  void Step();

  // XRGB8888 pixels, row after row, Width() a row.
  const std::vector<uint32_t>& Pixels() const { return pixels_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Frames drawn since the last restart.
  int64_t Frames() const { return frames_; }

 private:
  class Canvas;
  std::optional<uint32_t> seed_;
  std::unique_ptr<SaverHack> hack_;
  std::unique_ptr<Canvas> canvas_;
  std::vector<uint32_t> pixels_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int64_t frames_ = 0;
};
