#pragma once
// The screen that tests/x11/two-monitor-display gives: a root of
// 2304 × 1024 with the main monitor of 1280 × 1024 on the left, one of
// 1024 × 768 on its right, and below that a corner that no monitor shows.
#include "x11/x11_test_support.h"

constexpr int kWidth = 2304;
constexpr int kHeight = 1024;
constexpr Part kLeft{0, 0, 1280, 1024};
constexpr Part kRight{1280, 0, 1024, 768};
constexpr Part kCorner{1280, 768, 1024, 256};
