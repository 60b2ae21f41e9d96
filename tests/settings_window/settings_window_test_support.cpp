/*
 * Moves settings files to and from disk as raw bytes, and judges the ribbon by its pixels.
 * CorePicture rasterises the trail that ExpectedRibbon computes, giving a picture Contains can
 * search for in a larger one. ExpectEveryLineShown instead works from the trail's coordinates, so
 * it needs no exact match. StartProgram passes the program to launch through an environment
 * variable shared by the whole process.
 */
#include <gtest/gtest.h>
// After GoogleTest, whose names Xlib's macros would replace.
#include "settings_window/settings_window_test_support.h"

#include <sys/stat.h>

#include <algorithm>

#include <cstdlib>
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
  // A file that cannot be opened yields an empty string, the same as an empty file.
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

SettingsFolder::SettingsFolder() {
  // mkdir also fails if the folder already exists, so each run needs a fresh parent.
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
  // The top byte is dropped so that pixels compare by colour alone.
  for (uint32_t p : pixels) image.pixels.push_back(p & 0xffffff);
  return image;
}

bool Contains(const Image& whole, const Image& part) {
  // With <=, a part of equal size is tried once at offset 0; a larger one is never found.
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

void ExpectEveryLineShown(const Image& image, const AnimationState& expected, const std::string& what) {
  for (size_t k = 1; k < expected.trail.size(); ++k) {
    const Segment& s = expected.trail[k];
    // Integer division rounds: (10, 20)–(13, 25) gives (11, 22), so the neighbouring pixels count
    // too.
    const int mx = (s.x1 + s.x2) / 2, my = (s.y1 + s.y2) / 2;
    bool lit = false;
    for (int dy = -1; dy <= 1 && !lit; ++dy) {
      for (int dx = -1; dx <= 1 && !lit; ++dx) lit = image.Inside(mx + dx, my + dy) && image.At(mx + dx, my + dy) != 0;
    }
    EXPECT_TRUE(lit) << what << ": line " << k << " of " << expected.trail.size() << ", (" << s.x1 << ", " << s.y1
                     << ")–(" << s.x2 << ", " << s.y2 << "), is not drawn";
  }
}

Child StartProgram(const char* program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment) {
  const char* own = std::getenv("YURAPON_X11");
  // Copied before setenv, which may invalidate the pointer getenv returned.
  const std::string settingsWindow = own != nullptr ? own : "";
  setenv("YURAPON_X11", program, 1);
  Child child = StartYurapon(arguments, environment);
  // A variable that was unset before ends up set but empty.
  setenv("YURAPON_X11", settingsWindow.c_str(), 1);
  return child;
}
