#pragma once
// The pictures that the Windows saver and the Wayland program must both
// draw: settings, seed, size and frames, the same table for both halves of
// the comparison.
#include <cstdint>
#include <string>
#include <vector>

struct PictureCase {
  int32_t lineCount, fineness, drift, tail, change;
  uint32_t seed;
  int width, height;
  int frames;
};

// Each colour mode with and without drift; the fewest, the default and the
// most lines; 細かさ and 変化量 at their ends and defaults; sizes even and
// odd; enough frames for a full trail and the multipliers' first redraws.
inline std::vector<PictureCase> PictureCases() {
  return {
      {150, 900, 1, 1, 8, 1, 640, 480, 700},
      {999, 900, 0, 1, 8, 20270101, 800, 600, 1100},
      {1, 100, 0, 0, 1, 7, 641, 481, 250},
      {60, 4999, 1, 0, 64, 0xFFFFFFFFu, 512, 384, 400},
      {400, 300, 1, 0, 64, 123456789, 333, 250, 800},
  };
}

inline std::string Describe(const PictureCase& c) {
  return "線の数 " + std::to_string(c.lineCount) + ", 細かさ " + std::to_string(c.fineness) + ", 先頭色 " +
         std::to_string(c.drift) + ", 最後尾色 " + std::to_string(c.tail) + ", 変化量 " + std::to_string(c.change) +
         ", seed " + std::to_string(c.seed) + ", " + std::to_string(c.width) + "x" + std::to_string(c.height) +
         ", " + std::to_string(c.frames) + " frames";
}

// The file that holds the Windows saver's picture of case `index`: a
// binary PPM (P6), 8 bits a component.
inline std::string PictureFileName(size_t index) { return "case-" + std::to_string(index) + ".ppm"; }
