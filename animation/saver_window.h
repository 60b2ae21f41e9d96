#pragma once
// The saver window: one ribbon hack over the whole window, or one on each
// monitor's part of it, each drawing through a canvas on the window's own
// picture (or, when none could be made, on the window with pens).
#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "animation/monitor_areas.h"
#include "animation/ribbon.h"

constexpr UINT_PTR kTimerId = 1;
constexpr UINT kFramePeriodMs = 10;

void StartAnimation(HWND window);
void StepFrame();
// The same frame drawn on the window with a pen and Polyline a segment, as
// plain GDI draws it: the floor a benchmark measures the saver against.
void StepFrameWithPens();
void StopAnimation(HWND window);

// The monitors changed: the saver covers the new virtual screen and its
// ribbons start again for the new layout.
void RestartForDisplayChange(HWND window);

// The frame as it stood before, drawn with a pen and Polyline a segment
// on `dc`: the pixels the saver's own drawing must give, for tests.
void DrawFrameWithPens(HDC dc);

// Whether frames are drawn in a picture of the saver's own (else on the
// window, when Windows could not make one).
bool DrawsInCanvas();

// A ribbon that runs: where in the window, and its state there (in the
// area's own coordinates, from its top left), valid until it starts again.
struct RunningRibbon {
  Area area;
  const AnimationState& state;
};

// The running animation, for tests that check what was drawn: the first
// ribbon, and all of them.
const AnimationState& CurrentAnimation();
std::vector<RunningRibbon> CurrentRibbons();

// For tests that need a known picture: every later start takes `seed` as
// its run's seed instead of the time; none gives the time back.
void FixRunSeedForTests(std::optional<uint32_t> seed);
