#pragma once
// The screen that tests/x11/two-monitor-display gives: a root of
// 2304 × 1024 with the main monitor of 1280 × 1024 on the left, one of
// 1024 × 768 on its right, and below that a corner that no monitor shows.
// GoogleTest first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>

#include "x11/x11_test_support.h"

constexpr int kWidth = 2304;
constexpr int kHeight = 1024;
constexpr Part kLeft{0, 0, 1280, 1024};
constexpr Part kRight{1280, 0, 1024, 768};
constexpr Part kCorner{1280, 768, 1024, 256};

// A test on that screen: the display open, and checked to be that one,
// before the test's own set-up.
template <typename Base = ::testing::Test>
class OnTwoMonitors : public Base {
 protected:
  void SetUp() override {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "the test needs the display that two-monitor-display prepares";
    root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    ASSERT_EQ(attributes.width, kWidth);
    ASSERT_EQ(attributes.height, kHeight);
  }
  void TearDown() override {
    if (display) XCloseDisplay(display);
  }

  Display* display = nullptr;
  Window root = 0;
};
