#include "animation/saver_window.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "animation/dib_canvas.h"
#include "animation/window_canvas.h"
#include "hack/ribbon_hack.h"
#include "hack/run_seed.h"
#include "scrnsave/scrnsave.h"
#include "settings/settings_store.h"

namespace {

// One hack over the whole window, or one on each monitor's part of it.
struct RibbonPlace {
  Area area;
  std::unique_ptr<SaverHack> hack;
};
std::vector<RibbonPlace> ribbons;
// Whether each ribbon keeps to its area.
bool clipped = false;
// Every later start's seed instead of the run's, for tests.
std::optional<uint32_t> testSeed;

// The window's picture, drawn here; each frame puts on the window, band by
// band, the columns it drew in.  With none (Windows could not make one),
// frames are drawn on the window itself.
DibCanvas canvas;
PictureCanvas pictureCanvas(canvas);
PenCanvas penCanvas;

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

// A ribbon reaches one pixel past its area's right and bottom edges, which
// on a monitor beside it would be that monitor's first column or row: beside
// others, or alone on one monitor, each ribbon keeps to its area.
void StartRibbonsIn(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  const int32_t width = client.right - client.left, height = client.bottom - client.top;
  const std::vector<Area> areas = AreasFor(window, width, height, settings.monitorMode);
  const uint32_t seed = testSeed ? *testSeed : FreshRunSeed();
  ribbons.clear();
  for (std::size_t i = 0; i < areas.size(); ++i) {
    ribbons.push_back({areas[i], MakeRibbonHack(settings, seed, i, areas.size())});
    ribbons.back().hack->Start(areas[i].Width(), areas[i].Height());
  }
  clipped = ribbons.size() > 1 || settings.monitorMode != kOneRibbonOverAllMonitors;
}

void FitCanvas(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  canvas.Resize(client.right - client.left, client.bottom - client.top);
}

// Each ribbon with pens on `dc`, in its own area: its next frame when
// `step`, else the frame it stands at, drawn again.
void DrawEachWithPens(HDC dc, bool step) {
  for (RibbonPlace& ribbon : ribbons) {
    penCanvas.Aim(dc, ribbon.area, clipped);
    if (step) {
      ribbon.hack->Draw(penCanvas);
    } else {
      ribbon.hack->Repaint(penCanvas);
    }
  }
}

}  // namespace

void DrawFrameWithPens(HDC dc) { DrawEachWithPens(dc, false); }

const AnimationState& CurrentAnimation() {
  static const AnimationState none;
  const AnimationState* first = ribbons.empty() ? nullptr : RibbonAnimation(*ribbons.front().hack);
  return first != nullptr ? *first : none;
}

std::vector<RunningRibbon> CurrentRibbons() {
  std::vector<RunningRibbon> running;
  for (const RibbonPlace& ribbon : ribbons) {
    const AnimationState* state = RibbonAnimation(*ribbon.hack);
    if (state != nullptr) running.push_back({ribbon.area, *state});
  }
  return running;
}

bool DrawsInCanvas() { return canvas.Ready(); }

void FixRunSeedForTests(std::optional<uint32_t> seed) { testSeed = seed; }

void StartAnimation(HWND window) {
  ReadSettings();
  FitCanvas(window);
  StartRibbonsIn(window);
  SetTimer(window, kTimerId, kFramePeriodMs, nullptr);
}

void StepFrame() {
  HDC dc = GetDC(hMainWindow);
  if (canvas.Ready()) {
    PixelBuffer& pixels = canvas.Pixels();
    for (RibbonPlace& ribbon : ribbons) {
      pictureCanvas.Aim(pixels, ribbon.area, clipped, dc);
      ribbon.hack->Draw(pictureCanvas);
    }
  } else {
    DrawEachWithPens(dc, true);
  }
  ReleaseDC(hMainWindow, dc);
}

void StepFrameWithPens() {
  HDC dc = GetDC(hMainWindow);
  DrawEachWithPens(dc, true);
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
  // What the old layout drew goes, from the window (the class background
  // is black) and from the picture, whose bands the new ribbons show.
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  FitCanvas(window);
  if (canvas.Ready()) canvas.Blacken();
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
