// The cost of one frame on two monitors, 1920 × 1080 beside 3840 × 2160, at
// the longest trail the settings dialog allows, for each setting of
// 複数画面 in the same run, and each one's ratio to one ribbon over both.
//
// "core" is everything a frame does but the drawing calls: the motion of
// every ribbon, each segment's pen colour and its points on the window.
// "drawn" adds the pixels: each segment drawn into a picture of the
// virtual screen, clipped to its ribbon's area, by a plain line walk that
// stands in for the system's line drawing, so that long lines cost more
// than short ones.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "animation/colours.h"
#include "animation/monitor_areas.h"
#include "animation/monitor_layout.h"
#include "settings/settings.h"

namespace {

// A colour in one word, as a front end hands it to its drawing calls.
uint32_t Packed(ClampedColour c) { return c.red | (c.green << 8) | (c.blue << 16); }

constexpr int32_t kLineCount = 999;
constexpr int32_t kWidth = 1920 + 3840;
constexpr int32_t kHeight = 2160;
const std::vector<Area> kMonitors{{0, 0, 1920, 1080}, {1920, 0, kWidth, kHeight}};

struct PlacedRibbon {
  Area area;
  AnimationState state;
};

void AdvanceRibbons(std::vector<PlacedRibbon>& ribbons) {
  for (PlacedRibbon& ribbon : ribbons) AdvanceRibbon(ribbon.state);
}

std::vector<PlacedRibbon> Started(int32_t monitorMode) {
  Settings heaviest;
  heaviest.lineCount = kLineCount;
  heaviest.monitorMode = monitorMode;
  const std::vector<Area> areas = RibbonAreas(monitorMode, kWidth, kHeight, kMonitors, 0);
  std::vector<PlacedRibbon> ribbons(areas.size());
  for (size_t i = 0; i < areas.size(); ++i) {
    ribbons[i].area = areas[i];
    StartRibbonAmong(ribbons[i].state, areas[i].Width(), areas[i].Height(), heaviest, 1, i, areas.size());
  }
  // Start from full trails, as the saver runs almost all of its life.
  for (int32_t i = 0; i <= kLineCount; ++i) AdvanceRibbons(ribbons);
  return ribbons;
}

struct PlacedSegment {
  int32_t x1, y1, x2, y2;
  uint32_t colour;
};

void Place(const std::vector<PlacedRibbon>& ribbons, std::vector<PlacedSegment>& placed) {
  placed.clear();
  for (const PlacedRibbon& ribbon : ribbons) {
    const int32_t x = ribbon.area.left, y = ribbon.area.top;
    for (const Segment& s : ribbon.state.trail) {
      placed.push_back({x + s.x1, y + s.y1, x + s.x2, y + s.y2, Packed(ClampColour(s.red, s.green, s.blue))});
    }
  }
}

// A line from its first point up to, not including, its last, each pixel
// kept only inside the area.
void DrawLine(std::vector<uint32_t>& picture, const PlacedSegment& s, const Area& clip) {
  int32_t x = s.x1, y = s.y1;
  const int32_t dx = std::abs(s.x2 - s.x1), dy = -std::abs(s.y2 - s.y1);
  const int32_t sx = s.x1 < s.x2 ? 1 : -1, sy = s.y1 < s.y2 ? 1 : -1;
  int32_t error = dx + dy;
  while (x != s.x2 || y != s.y2) {
    if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom) {
      picture[static_cast<size_t>(y) * kWidth + x] = s.colour;
    }
    const int32_t twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

void BM_MonitorsCoreFrame(benchmark::State& bench) {
  std::vector<PlacedRibbon> ribbons = Started(static_cast<int32_t>(bench.range(0)));
  std::vector<PlacedSegment> placed;
  for (auto _ : bench) {
    AdvanceRibbons(ribbons);
    Place(ribbons, placed);
    benchmark::DoNotOptimize(placed.data());
    benchmark::ClobberMemory();
  }
  bench.counters["ribbons"] = static_cast<double>(ribbons.size());
}
BENCHMARK(BM_MonitorsCoreFrame)->ArgName("monitorMode")->Arg(0)->Arg(1)->Arg(2);

void BM_MonitorsDrawnFrame(benchmark::State& bench) {
  std::vector<PlacedRibbon> ribbons = Started(static_cast<int32_t>(bench.range(0)));
  std::vector<PlacedSegment> placed;
  std::vector<uint32_t> picture(static_cast<size_t>(kWidth) * kHeight, 0);
  int64_t pixels = 0;
  for (auto _ : bench) {
    AdvanceRibbons(ribbons);
    Place(ribbons, placed);
    size_t k = 0;
    for (const PlacedRibbon& ribbon : ribbons) {
      for (size_t i = 0; i < ribbon.state.trail.size(); ++i, ++k) {
        DrawLine(picture, placed[k], ribbon.area);
        pixels += std::abs(placed[k].x2 - placed[k].x1) + std::abs(placed[k].y2 - placed[k].y1);
      }
    }
    benchmark::DoNotOptimize(picture.data());
    benchmark::ClobberMemory();
  }
  bench.counters["ribbons"] = static_cast<double>(ribbons.size());
  bench.counters["steps/frame"] =
      benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MonitorsDrawnFrame)->ArgName("monitorMode")->Arg(0)->Arg(1)->Arg(2);

// The usual table, then each mode's time per frame over mode 0's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* kind : {"BM_MonitorsCoreFrame", "BM_MonitorsDrawnFrame"}) {
      const std::string zero = std::string(kind) + "/monitorMode:0";
      if (times_.count(zero) == 0) continue;
      for (int mode = 1; mode <= 2; ++mode) {
        const std::string name = std::string(kind) + "/monitorMode:" + std::to_string(mode);
        if (times_.count(name) == 0) continue;
        std::printf("%s: monitorMode %d / monitorMode 0 = %.2f\n", kind, mode, times_[name] / times_[zero]);
      }
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
