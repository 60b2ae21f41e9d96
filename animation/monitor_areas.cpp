/*
 * Chooses the rectangles that get a picture of their own by clipping monitors to the window and
 * dropping those with nothing left. The result always holds at least one area.
 */
#include "animation/monitor_areas.h"

#include <algorithm>

#include "settings/settings.h"

namespace {

Area Within(const Area& monitor, int32_t width, int32_t height) {
  Area a;
  a.left = std::max<int32_t>(monitor.left, 0);
  a.top = std::max<int32_t>(monitor.top, 0);
  a.right = std::min(monitor.right, width);
  a.bottom = std::min(monitor.bottom, height);
  // A monitor outside the window comes out inverted, which Empty() reports: left 1920 in a window
  // 1280 wide gives right 1280.
  return a;
}

}  // namespace

std::vector<Area> RibbonAreas(int32_t monitorMode, int32_t width, int32_t height, const std::vector<Area>& monitors,
                              std::size_t primary) {
  const std::vector<Area> whole{Area{0, 0, width, height}};
  std::vector<Area> areas;
  if (monitorMode == kRibbonPerMonitor) {
    for (const Area& monitor : monitors) {
      const Area part = Within(monitor, width, height);
      if (!part.Empty()) areas.push_back(part);
    }
  } else if (monitorMode == kPrimaryMonitorOnly && primary < monitors.size()) {
    const Area part = Within(monitors[primary], width, height);
    if (!part.Empty()) areas.push_back(part);
  }
  return areas.empty() ? whole : areas;
}

