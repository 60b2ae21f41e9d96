#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "animation/colour_ref.h"
#include "animation/colours.h"
#include "animation/saver_window.h"
#include "scrnsave/scrnsave.h"
#include "settings/settings_store.h"
#include "support/gdi_slots.h"
#include "support/message_pump.h"
#include "support/saver_frames.h"
#include "support/segment_distance.h"
#include "support/test_window.h"

namespace {

// The saver window's parent, as Windows hosts the preview; a popup has no
// frame, so its client area is the size asked for.
HWND MakeHost(int clientWidth, int clientHeight) {
  return MakeTestWindow(L"YuraponTestHost", WHITE_BRUSH, 0, 10, 10, clientWidth, clientHeight);
}

// Points a file of settings at the animation: the test owns the profile.
void StoreSettings(int32_t lineCount, int32_t fineness, int32_t drift, int32_t mode) {
  settings = Settings{};
  settings.lineCount = lineCount;
  settings.fineness = fineness;
  settings.headColourDrift = drift;
  settings.tailColourMode = mode;
  WriteSettings();
}

class SaverWindow : public ::testing::Test {
 protected:
  void TearDown() override {
    if (host_) DestroyWindow(host_);
    PumpPending();
    DeleteFileW(SettingsWritePath().c_str());
  }

  HWND Start(int width, int height) {
    host_ = MakeHost(width, height);
    RECT client;
    GetClientRect(host_, &client);
    saver_ = CreateScreenSaverWindow(SaverMode::Preview, host_, client);
    return saver_;
  }

  HWND host_ = nullptr;
  HWND saver_ = nullptr;
};

}  // namespace

TEST_F(SaverWindow, FillsThePreviewParentAndDrawsTheHeadInItsColour) {
  StoreSettings(3, 100, 0, 0);
  ASSERT_NE(Start(201, 151), nullptr);
  EXPECT_EQ(hMainWindow, saver_);
  RECT client;
  GetClientRect(saver_, &client);
  EXPECT_EQ(client.right, 201);
  EXPECT_EQ(client.bottom, 151);
  EXPECT_EQ(CurrentAnimation().centreX, 100);
  EXPECT_EQ(CurrentAnimation().centreY, 75);
  wchar_t className[64];
  GetClassNameW(saver_, className, 64);
  EXPECT_STREQ(className, L"WindowsScreenSaverClass");

  int checked = 0;
  for (int round = 0; round < 40 && checked < 10; ++round) {
    ASSERT_TRUE(RunSaverFrames(1 + round % 3));
    const AnimationState& a = CurrentAnimation();
    const Segment head = Head(a);
    if (head.x1 >= 201 || head.y1 >= 151 || (head.x1 == head.x2 && head.y1 == head.y2)) continue;
    HDC dc = GetDC(saver_);
    const COLORREF pixel = GetPixel(dc, head.x1, head.y1);
    ReleaseDC(saver_, dc);
    EXPECT_EQ(pixel, ToColorRef(head.red, head.green, head.blue)) << "head at " << head.x1 << "," << head.y1;
    ++checked;
  }
  EXPECT_GE(checked, 5);
}

TEST_F(SaverWindow, TheOldestPositionIsErasedToBlack) {
  StoreSettings(1, 100, 0, 0);
  ASSERT_NE(Start(160, 120), nullptr);
  int checked = 0;
  for (int round = 0; round < 100 && checked < 40; ++round) {
    ASSERT_TRUE(RunSaverFrames(1));
    const AnimationState& a = CurrentAnimation();
    const Segment old = a.trail[0];
    const Segment head = Head(a);
    if (old.x1 == old.x2 && old.y1 == old.y2) continue;
    HDC dc = GetDC(saver_);
    // Points along the erased line that lie clear of the head's line.
    for (int step = 1; step < 16; ++step) {
      const int x = old.x1 + (old.x2 - old.x1) * step / 16;
      const int y = old.y1 + (old.y2 - old.y1) * step / 16;
      if (x >= 160 || y >= 120 || DistanceToSegment(x, y, head) < 3) continue;
      EXPECT_EQ(GetPixel(dc, x, y), RGB(0, 0, 0)) << "erased line at " << x << "," << y;
      ++checked;
    }
    ReleaseDC(saver_, dc);
  }
  EXPECT_GE(checked, 40);
}

TEST_F(SaverWindow, OddWidthKeepsEveryLineInsideTheWindow) {
  StoreSettings(20, 100, 1, 1);
  ASSERT_NE(Start(101, 61), nullptr);
  for (int frame = 0; frame < 150; ++frame) StepFrame();
  for (const Segment& s : CurrentAnimation().trail) {
    for (int32_t x : {s.x1, s.x2}) {
      EXPECT_GE(x, 0);
      EXPECT_LE(x, 100);
    }
  }
}

TEST_F(SaverWindow, ThousandsOfFramesLeakNoPen) {
  EXPECT_GE(GdiSlotsShownByLeaking(500), 400) << "the detector must see a leak of 500";

  // Frames are drawn here directly rather than waited for from the timer:
  // the same pens, without 30 s of ticks.
  StoreSettings(50, 100, 1, 1);
  ASSERT_NE(Start(120, 90), nullptr);
  for (int frame = 0; frame < 20; ++frame) StepFrame();
  const int start = GdiSlotsInUse();
  for (int frame = 0; frame < 3000; ++frame) StepFrame();  // 153,000 pens created and deleted
  EXPECT_LE(GdiSlotsInUse(), start + 8);
}

TEST_F(SaverWindow, AFrameLeavesTheOwnDcWithThePenItHadBefore) {
  // The class's own DC keeps what is selected into it from one GetDC to the
  // next, so a frame that left its last pen selected would hand the window
  // a deleted pen for the next frame.
  StoreSettings(5, 100, 1, 1);
  ASSERT_NE(Start(80, 60), nullptr);
  ASSERT_TRUE(GetClassLongPtrW(saver_, GCL_STYLE) & CS_OWNDC);
  HPEN mine = CreatePen(PS_DOT, 1, RGB(1, 2, 3));
  HDC dc = GetDC(saver_);
  const HGDIOBJ original = SelectObject(dc, mine);
  ReleaseDC(saver_, dc);
  for (int frame = 0; frame < 3; ++frame) StepFrame();
  dc = GetDC(saver_);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), mine);
  SelectObject(dc, original);
  ReleaseDC(saver_, dc);
  DeleteObject(mine);
}

TEST_F(SaverWindow, DestroyingTheParentEndsTheAnimationAndPostsQuit) {
  StoreSettings(5, 100, 0, 0);
  ASSERT_NE(Start(80, 60), nullptr);
  ASSERT_TRUE(RunSaverFrames(5));
  DestroyWindow(host_);
  host_ = nullptr;
  EXPECT_FALSE(IsWindow(saver_));
  EXPECT_TRUE(CurrentAnimation().trail.empty());
  MSG quit;
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(quit.wParam, 0u);
}
