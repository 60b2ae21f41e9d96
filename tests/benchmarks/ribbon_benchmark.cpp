// The cost of one frame of the portable core at the heaviest trail the
// settings dialog allows: everything a frame does except the drawing calls.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "animation/colours.h"
#include "animation/ribbon.h"
#include "settings/settings.h"

namespace {

// A colour in one word, as a front end hands it to its drawing calls.
uint32_t Packed(ClampedColour c) { return c.red | (c.green << 8) | (c.blue << 16); }

constexpr int32_t kLineCount = 999;
constexpr int32_t kFineness = 4999;
constexpr int32_t kScreenWidth = 1920;
constexpr int32_t kScreenHeight = 1080;

AnimationState Started(int64_t drift, int64_t tailColourMode) {
  Settings heaviest;
  heaviest.lineCount = kLineCount;
  heaviest.fineness = kFineness;
  heaviest.headColourDrift = static_cast<int32_t>(drift);
  heaviest.tailColourMode = static_cast<int32_t>(tailColourMode);
  AnimationState state;
  StartRibbon(state, kScreenWidth, kScreenHeight, heaviest, 1);
  // Start from a full trail, as the saver runs almost all of its life.
  for (int32_t i = 0; i <= kLineCount; ++i) AdvanceRibbon(state);
  return state;
}

// Multipliers, trail shift, new head and, with drift, the colour step.
void BM_AdvanceRibbon(benchmark::State& bench) {
  AnimationState state = Started(bench.range(0), bench.range(1));
  for (auto _ : bench) {
    AdvanceRibbon(state);
    benchmark::DoNotOptimize(state.trail.data());
    benchmark::ClobberMemory();
  }
  bench.SetItemsProcessed(bench.iterations() * static_cast<int64_t>(state.trail.size()));
}
BENCHMARK(BM_AdvanceRibbon)
    ->ArgNames({"drift", "tailColourMode"})
    ->Args({1, kFadeMode})
    ->Args({1, kRandomWalkMode})
    ->Args({0, kRandomWalkMode});

// The colour of every pen a frame creates, one per segment.
void BM_TrailPenColours(benchmark::State& bench) {
  const AnimationState state = Started(1, bench.range(0));
  std::vector<uint32_t> colours(state.trail.size());
  for (auto _ : bench) {
    for (size_t k = 0; k < colours.size(); ++k) {
      const Segment& segment = state.trail[k];
      colours[k] = Packed(ClampColour(segment.red, segment.green, segment.blue));
    }
    benchmark::DoNotOptimize(colours.data());
    benchmark::ClobberMemory();
  }
  bench.SetItemsProcessed(bench.iterations() * static_cast<int64_t>(colours.size()));
}
BENCHMARK(BM_TrailPenColours)->ArgName("tailColourMode")->Arg(kFadeMode)->Arg(kRandomWalkMode);

}  // namespace

BENCHMARK_MAIN();
