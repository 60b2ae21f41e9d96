#include "animation/saver_window.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "animation/colour_ref.h"
#include "animation/colours.h"
#include "animation/dib_canvas.h"
#include "animation/frame_showing.h"
#include "framework_shared/line_drawing.h"
#include "scrnsave/scrnsave.h"
#include "settings/settings_store.h"

namespace {

// One ribbon over the whole window, or one on each monitor's part of it.
std::vector<PlacedRibbon> ribbons;

// The window's picture, drawn here; each frame puts on the window, band by
// band, the columns it drew in.  With none (Windows could not make one),
// frames are drawn on the window itself.
DibCanvas canvas;
// Kept from frame to frame, so that a frame allocates nothing.
std::vector<Line> lines;
LineRuns runs;
FrameShowing showing;
// Rows a band of DrawLines holds, about 256 KiB of them.
constexpr int32_t kBandBytes = 1 << 18;
// A paint erases the window to black and the canvas keeps its pixels; the
// next frame shows them again all the same.  Every pixel not black is one
// of the trail, which each frame draws again (its oldest segment in black,
// the last colour it leaves), so only black lies outside what a frame
// touches, in the canvas as on the window.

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

// A ribbon reaches one pixel past its area's right and bottom edges, which
// on a monitor beside it would be that monitor's first column or row: beside
// others, or alone on one monitor, each ribbon keeps to its area.
bool RibbonsClipped() { return ribbons.size() > 1 || settings.monitorMode != kOneRibbonOverAllMonitors; }

void DrawTrail(HDC dc, const PlacedRibbon& ribbon, bool clip) {
  const int x = ribbon.area.left, y = ribbon.area.top;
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

// The same pixels as DrawTrail, in the canvas, one colour a segment and no
// pen; then what each band of rows of them holds goes on the window.
void DrawTrailInto(PixelBuffer& whole, const PlacedRibbon& ribbon, bool clip, HDC window) {
  int32_t left = 0, top = 0, right = whole.width, bottom = whole.height;
  if (clip) {
    left = std::max(left, ribbon.area.left);
    top = std::max(top, ribbon.area.top);
    right = std::min(right, ribbon.area.right);
    bottom = std::min(bottom, ribbon.area.bottom);
  }
  if (right <= left || bottom <= top) return;
  PixelBuffer part{whole.pixels + static_cast<std::ptrdiff_t>(top) * whole.stride + left, right - left, bottom - top,
                   whole.stride};
  const int32_t dx = ribbon.area.left - left, dy = ribbon.area.top - top;
  lines.clear();
  for (const Segment& segment : ribbon.state.trail) {
    const ClampedColour c = ClampColour(segment.red, segment.green, segment.blue);
    // As GDI stores a pen's colour in a 32-bit DIB: no alpha.
    const uint32_t pixel = (uint32_t{c.red} << 16) | (uint32_t{c.green} << 8) | uint32_t{c.blue};
    lines.push_back({dx + segment.x1, dy + segment.y1, dx + segment.x2, dy + segment.y2, pixel});
  }
  const DamageBox shownPart{left, top, right, bottom};
  if (showing.DrawnOnWindow(window, canvas, shownPart, lines.data(), lines.size())) return;
  const int32_t bandRows = std::max<int32_t>(8, kBandBytes / static_cast<int32_t>(whole.stride * sizeof(uint32_t)));
  if (DrawLines(part, lines.data(), lines.size(), bandRows, runs).Empty()) return;
  showing.ShowBands(window, canvas, shownPart, lines.data(), lines.size());
}

void FitCanvas(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  canvas.Resize(client.right - client.left, client.bottom - client.top);
}

}  // namespace

void DrawFrameWithPens(HDC dc) {
  const bool clip = RibbonsClipped();
  for (const PlacedRibbon& ribbon : ribbons) DrawTrail(dc, ribbon, clip);
}

const AnimationState& CurrentAnimation() {
  static const AnimationState none;
  return ribbons.empty() ? none : ribbons.front().state;
}

const std::vector<PlacedRibbon>& CurrentRibbons() { return ribbons; }

bool DrawsInCanvas() { return canvas.Ready(); }

void StartAnimation(HWND window) {
  ReadSettings();
  FitCanvas(window);
  StartRibbonsIn(window);
  SetTimer(window, kTimerId, kFramePeriodMs, nullptr);
}

void StepFrame() {
  HDC dc = GetDC(hMainWindow);
  AdvanceRibbons(ribbons);
  if (canvas.Ready()) {
    const bool clip = RibbonsClipped();
    PixelBuffer& pixels = canvas.Pixels();
    for (const PlacedRibbon& ribbon : ribbons) DrawTrailInto(pixels, ribbon, clip, dc);
  } else {
    DrawFrameWithPens(dc);
  }
  ReleaseDC(hMainWindow, dc);
}

void StepFrameWithPens() {
  HDC dc = GetDC(hMainWindow);
  AdvanceRibbons(ribbons);
  DrawFrameWithPens(dc);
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
  canvas.Release();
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
    case WM_SIZE:
      // The window's class erases all of it at a new size; a new canvas is black.
      FitCanvas(window);
      return DefScreenSaverProc(window, message, wParam, lParam);
    case WM_DESTROY:
      StopAnimation(window);
      return 0;
    default:
      return DefScreenSaverProc(window, message, wParam, lParam);
  }
}
