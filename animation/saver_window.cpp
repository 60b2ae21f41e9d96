#include "animation/saver_window.h"

#include <ctime>
#include <vector>

#include "animation/colour_ref.h"
#include "animation/colours.h"
#include "scrnsave/scrnsave.h"
#include "settings/settings_store.h"

namespace {

// One ribbon over the whole window, or one on each monitor's part of it.
std::vector<PlacedRibbon> ribbons;

struct MonitorList {
  HWND window;
  std::vector<Area> monitors;
  std::size_t primary = 0;
};

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  MonitorList& list = *reinterpret_cast<MonitorList*>(data);
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return TRUE;
  // From the virtual screen's coordinates to the window's.
  RECT r = info.rcMonitor;
  MapWindowPoints(HWND_DESKTOP, list.window, reinterpret_cast<POINT*>(&r), 2);
  if ((info.dwFlags & MONITORINFOF_PRIMARY) != 0) list.primary = list.monitors.size();
  list.monitors.push_back(Area{r.left, r.top, r.right, r.bottom});
  return TRUE;
}

// A preview is one small picture, whatever the monitors.
std::vector<Area> AreasFor(HWND window, int32_t width, int32_t height, int32_t monitorMode) {
  const bool preview = (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) != 0;
  if (preview || monitorMode == kOneRibbonOverAllMonitors) return RibbonAreas(monitorMode, width, height, {}, 0);
  MonitorList list{window, {}, 0};
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&list));
  return RibbonAreas(monitorMode, width, height, list.monitors, list.primary);
}

void StartRibbonsIn(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  const int32_t width = client.right - client.left, height = client.bottom - client.top;
  StartRibbons(ribbons, AreasFor(window, width, height, settings.monitorMode), settings,
               static_cast<uint32_t>(std::time(nullptr)));
}

void DrawTrail(HDC dc, const PlacedRibbon& ribbon, bool clip) {
  const int x = ribbon.area.left, y = ribbon.area.top;
  // A ribbon reaches one pixel past its area's right and bottom edges, which
  // on a monitor beside it would be that monitor's first column or row.
  if (clip) {
    SaveDC(dc);
    IntersectClipRect(dc, ribbon.area.left, ribbon.area.top, ribbon.area.right, ribbon.area.bottom);
  }
  for (const Segment& segment : ribbon.state.trail) {
    HPEN pen = CreatePen(PS_SOLID, 1, ToColorRef(segment.red, segment.green, segment.blue));
    HGDIOBJ previous = SelectObject(dc, pen);
    const POINT ends[2] = {{x + segment.x1, y + segment.y1}, {x + segment.x2, y + segment.y2}};
    Polyline(dc, ends, 2);
    SelectObject(dc, previous);
    DeleteObject(pen);
  }
  if (clip) RestoreDC(dc, -1);
}

}  // namespace

const AnimationState& CurrentAnimation() {
  static const AnimationState none;
  return ribbons.empty() ? none : ribbons.front().state;
}

const std::vector<PlacedRibbon>& CurrentRibbons() { return ribbons; }

void StartAnimation(HWND window) {
  ReadSettings();
  StartRibbonsIn(window);
  SetTimer(window, kTimerId, kFramePeriodMs, nullptr);
}

void StepFrame() {
  HDC dc = GetDC(hMainWindow);
  AdvanceRibbons(ribbons);
  const bool clip = ribbons.size() > 1 || settings.monitorMode != kOneRibbonOverAllMonitors;
  for (const PlacedRibbon& ribbon : ribbons) DrawTrail(dc, ribbon, clip);
  ReleaseDC(hMainWindow, dc);
}

void RestartForDisplayChange(HWND window) {
  // The saver covers the new virtual screen; a preview keeps its parent's
  // size, which the parent sets.
  if ((GetWindowLongW(window, GWL_STYLE) & WS_CHILD) == 0) {
    const RECT screen = VirtualScreenRect();
    SetWindowPos(window, HWND_TOPMOST, screen.left, screen.top, screen.right - screen.left,
                 screen.bottom - screen.top, SWP_NOACTIVATE);
  }
  // What the old layout drew goes; the class background is black.
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  StartRibbonsIn(window);
}

void StopAnimation(HWND window) {
  KillTimer(window, kTimerId);
  ribbons.clear();
  ribbons.shrink_to_fit();
  PostQuitMessage(0);
}

LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      StartAnimation(window);
      return DefScreenSaverProc(window, message, wParam, lParam);
    case WM_TIMER:
      StepFrame();
      return DefScreenSaverProc(window, message, wParam, lParam);
    case WM_DISPLAYCHANGE:
      RestartForDisplayChange(window);
      return DefScreenSaverProc(window, message, wParam, lParam);
    case WM_DESTROY:
      StopAnimation(window);
      return 0;
    default:
      return DefScreenSaverProc(window, message, wParam, lParam);
  }
}
