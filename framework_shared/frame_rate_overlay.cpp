#include "framework_shared/frame_rate_overlay.h"

#include <vector>

DamageBox DrawFrameRateOverlay(PixelBuffer& buffer, const std::string& text) {
  if (text.empty()) return DamageBox{};
  const std::vector<std::string> lines = OverlayLines(text);
  int32_t top = buffer.height - kOverlayMargin - kFontCellHeight * static_cast<int32_t>(lines.size());
  DamageBox damage;
  for (const std::string& line : lines) {
    AddDamage(damage, DrawText(buffer, kOverlayMargin, top, line, XrgbPixel(255, 255, 255), XrgbPixel(0, 0, 0)));
    top += kFontCellHeight;
  }
  return damage;
}
