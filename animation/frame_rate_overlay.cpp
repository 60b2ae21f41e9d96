/*
 * Splits the text at newlines and draws the lines downwards from a top chosen so that the last
 * ends at the bottom margin.
 */
#include "animation/frame_rate_overlay.h"

#include <vector>

DamageBox DrawFrameRateOverlay(PixelBuffer& buffer, const std::string& text) {
  if (text.empty()) return DamageBox{};
  std::vector<std::string> lines;
  for (size_t start = 0;;) {
    const size_t end = text.find('\n', start);
    // A newline at the end of the text adds an empty last line, which is padded to a blank box.
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  int32_t top = buffer.height - kOverlayMargin - kFontCellHeight * static_cast<int32_t>(lines.size());
  DamageBox damage;
  for (std::string& line : lines) {
    if (line.size() < kOverlayLineWidth) line.resize(kOverlayLineWidth, ' ');
    AddDamage(damage, DrawText(buffer, kOverlayMargin, top, line, XrgbPixel(255, 255, 255), XrgbPixel(0, 0, 0)));
    top += kFontCellHeight;
  }
  return damage;
}
