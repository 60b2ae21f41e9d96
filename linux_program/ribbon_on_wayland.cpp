#include "linux_program/ribbon_on_wayland.h"

#include <limits>

#include "hack/ribbon_hack.h"
#include "wayland/wayland_layer.h"

std::unique_ptr<SaverHack> MakeOutputRibbon(const Settings& settings, std::optional<uint32_t> seed,
                                            uint32_t outputNumber) {
  // However many outputs there are now, more may come.
  constexpr std::size_t kSideBySide = std::numeric_limits<std::size_t>::max();
  return MakeRibbonHack(settings, seed, outputNumber, kSideBySide);
}

int RunRibbonOnWayland(const ProgramOptions& options, const Settings& settings) {
  WaylandLayerOptions layer;
  layer.program = kProgram;
  layer.appId = kProgram;
  layer.titleUtf8 = kProgramNameUtf8;
  layer.framePeriodNs = static_cast<int64_t>(options.delayMicroseconds) * 1000;
  layer.mono = options.mono;
  layer.showFps = options.showFps;
  layer.frameLimit = options.frameLimit;
  return RunWaylandLayer(layer, [&settings, &options](const OutputReport& output) {
    return MakeOutputRibbon(settings, options.seed, output.number);
  });
}
