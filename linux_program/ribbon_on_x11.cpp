#include "linux_program/ribbon_on_x11.h"

#include <vector>

#include "animation/monitor_areas.h"
#include "hack/ribbon_hack.h"
#include "x11/saver_layer.h"

namespace {

// The parts of the surface that get a ribbon of their own, by 複数画面.
std::vector<SurfaceArea> RibbonParts(int32_t monitorMode, const SurfaceMonitors& surface) {
  std::vector<Area> monitors;
  for (const SurfaceArea& monitor : surface.monitors) {
    monitors.push_back(Area{monitor.left, monitor.top, monitor.right, monitor.bottom});
  }
  std::vector<SurfaceArea> parts;
  for (const Area& area : RibbonAreas(monitorMode, surface.width, surface.height, monitors, surface.primary)) {
    parts.push_back(SurfaceArea{area.left, area.top, area.right, area.bottom});
  }
  return parts;
}

}  // namespace

int RunRibbonOnX11(const ProgramOptions& options, const Settings& settings) {
  SaverLayerOptions layer;
  layer.program = kProgram;
  layer.windowClass = "Yurapon";
  layer.titleUtf8 = kProgramNameUtf8;
  layer.displayName = options.displayName;
  layer.root = options.root;
  layer.windowId = options.windowId;
  layer.fullScreen = options.saver;
  layer.framePeriodNs = static_cast<int64_t>(options.delayMicroseconds) * 1000;
  layer.showFps = options.showFps;
  layer.mono = options.mono;
  layer.frameLimit = options.frameLimit;
  // XScreenSaver runs one program per monitor itself; only by hand, on the
  // root window or full screen, does the program share its picture among
  // monitors.
  const int32_t monitorMode = options.underXScreenSaver ? kOneRibbonOverAllMonitors : settings.monitorMode;
  HackPlacement hacks;
  hacks.parts = [monitorMode](const SurfaceMonitors& surface) { return RibbonParts(monitorMode, surface); };
  hacks.make = [&settings, &options](std::size_t index, std::size_t count) {
    return MakeRibbonHack(settings, options.seed, index, count);
  };
  return RunSaverLayer(layer, hacks);
}
