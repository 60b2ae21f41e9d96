#pragma once
#include <windows.h>

#include <vector>

#include "animation/monitor_layout.h"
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

// The running animation, for tests that check what was drawn: the first
// ribbon, and all of them.
const AnimationState& CurrentAnimation();
const std::vector<PlacedRibbon>& CurrentRibbons();
