#include "animation/saver_window.h"

#include <ctime>

#include "animation/colours.h"
#include "scrnsave/scrnsave.h"
#include "settings/settings_store.h"

namespace {
AnimationState animation;
}

const AnimationState& CurrentAnimation() { return animation; }

void StartAnimation(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  ReadSettings();
  StartRibbon(animation, client.right - client.left, client.bottom - client.top, settings,
              static_cast<uint32_t>(std::time(nullptr)));
  SetTimer(window, kTimerId, kFramePeriodMs, nullptr);
}

void StepFrame() {
  HDC dc = GetDC(hMainWindow);
  AdvanceRibbon(animation);
  for (const Segment& segment : animation.trail) {
    HPEN pen = CreatePen(PS_SOLID, 1, ToColorRef(segment.red, segment.green, segment.blue));
    HGDIOBJ previous = SelectObject(dc, pen);
    const POINT ends[2] = {{segment.x1, segment.y1}, {segment.x2, segment.y2}};
    Polyline(dc, ends, 2);
    SelectObject(dc, previous);
    DeleteObject(pen);
  }
  ReleaseDC(hMainWindow, dc);
}

void StopAnimation(HWND window) {
  KillTimer(window, kTimerId);
  animation = AnimationState{};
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
    case WM_DESTROY:
      StopAnimation(window);
      return 0;
    default:
      return DefScreenSaverProc(window, message, wParam, lParam);
  }
}
