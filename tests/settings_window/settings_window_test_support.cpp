#include "settings_window/settings_window_test_support.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "animation/colours.h"
#include "animation/ribbon.h"
#include "framework_shared/line_drawing.h"

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

SettingsFolder::SettingsFolder() {
  if (mkdir(folder.c_str(), 0700) != 0) throw std::runtime_error("cannot make " + folder);
}

Image CorePicture(const Settings& settings, uint32_t seed, int width, int height, int frames) {
  const AnimationState state = ExpectedRibbon(seed, width, height, settings, frames);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, XrgbPixel(0, 0, 0));
  PixelBuffer buffer{pixels.data(), width, height, width};
  for (const Segment& s : state.trail) {
    const ClampedColour c = ClampColour(s.red, s.green, s.blue);
    DrawLine(buffer, s.x1, s.y1, s.x2, s.y2, XrgbPixel(c.red, c.green, c.blue));
  }
  Image image;
  image.width = width;
  image.height = height;
  for (uint32_t p : pixels) image.pixels.push_back(p & 0xffffff);
  return image;
}

bool Contains(const Image& whole, const Image& part) {
  for (int oy = 0; oy + part.height <= whole.height; ++oy) {
    for (int ox = 0; ox + part.width <= whole.width; ++ox) {
      bool same = true;
      for (int y = 0; same && y < part.height; ++y) {
        for (int x = 0; x < part.width; ++x) {
          if (whole.At(ox + x, oy + y) != part.At(x, y)) {
            same = false;
            break;
          }
        }
      }
      if (same) return true;
    }
  }
  return false;
}

size_t LitPixels(const Image& image) {
  size_t lit = 0;
  for (uint32_t p : image.pixels) lit += p != 0;
  return lit;
}
