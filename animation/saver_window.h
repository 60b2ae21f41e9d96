#pragma once
#include <windows.h>

#include "animation/ribbon.h"

constexpr UINT_PTR kTimerId = 1;
constexpr UINT kFramePeriodMs = 10;

void StartAnimation(HWND window);
void StepFrame();
void StopAnimation(HWND window);

// The running animation, for tests that check what was drawn.
const AnimationState& CurrentAnimation();
