#include "wayland/ribbon_on_wayland.h"

#include "hack/ribbon_hack.h"
#include "hack/run_seed.h"
#include "wayland/wayland_layer.h"

uint32_t OutputSeed(uint32_t runSeed, uint32_t outputNumber) {
  // Seeds one apart give nearly the same first draws; mixing spreads them.
  return outputNumber == 0 ? runSeed : RunSeed(runSeed, outputNumber);
}

int RunRibbonOnWayland(const X11Options& options, const Settings& settings) {
  const uint32_t runSeed = options.seed ? *options.seed : FreshRunSeed();
  WaylandLayerOptions layer;
  layer.program = kProgram;
  layer.appId = kProgram;
  layer.titleUtf8 = kProgramNameUtf8;
  layer.framePeriodNs = static_cast<int64_t>(options.delayMicroseconds) * 1000;
  layer.mono = options.mono;
  layer.showFps = options.showFps;
  layer.frameLimit = options.frameLimit;
  return RunWaylandLayer(layer, [&settings, runSeed](uint32_t output) {
    return MakeRibbonHack(settings, OutputSeed(runSeed, output));
  });
}
