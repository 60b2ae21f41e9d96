#include "framework_shared/overlay_layout.h"

std::vector<std::string> OverlayLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (lines.back().size() < kOverlayLineWidth) lines.back().resize(kOverlayLineWidth, ' ');
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}
