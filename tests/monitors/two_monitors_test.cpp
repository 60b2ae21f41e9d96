// The saver on two monitors of different sizes, a main one of 1280 × 1024
// and one of 1024 × 768, and a part of the virtual screen that no monitor
// shows.  Run by tests/monitors/two-monitors, which makes that display in
// one of two layouts: the main monitor on the left, or on the right and
// lower, where the virtual screen starts left of and above the main
// monitor's corner at (0,0), so the window's coordinates are not the
// screen's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/saver_window.h"
#include "scrnsave/scrnsave.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "support/files.h"
#include "support/input.h"
#include "support/message_pump.h"
#include "support/saver_frames.h"
#include "support/saver_process.h"
#include "support/screen_capture.h"
#include "support/segment_distance.h"
#include "support/test_window.h"

namespace {

// Where the monitors are, in the screen's coordinates, as tests/monitors/
// two-monitors lays them out.
struct Layout {
  RECT main;
  RECT other;
  RECT virtualScreen;
  std::vector<RECT> uncovered;  // no monitor's
  POINT centre;                 // of the virtual screen, from its corner
};

const Layout& TheLayout() {
  static const Layout mainLeft = {
      {0, 0, 1280, 1024}, {1280, 0, 2304, 768}, {0, 0, 2304, 1024}, {{1280, 768, 2304, 1024}}, {1152, 512}};
  static const Layout mainRightBelow = {{0, 0, 1280, 1024},
                                        {-1024, -256, 0, 512},
                                        {-1024, -256, 1280, 1024},
                                        {{0, -256, 1280, 0}, {-1024, 512, 0, 1024}},
                                        {1152, 640}};
  return EnvironmentValue("YURAPON_MONITOR_LAYOUT") == "main-right-below" ? mainRightBelow : mainLeft;
}

// A rectangle of the screen in the saver window's coordinates.
RECT InWindow(const RECT& r) {
  const RECT& origin = TheLayout().virtualScreen;
  return {r.left - origin.left, r.top - origin.top, r.right - origin.left, r.bottom - origin.top};
}

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool SameArea(const Area& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

struct MonitorSeen {
  RECT rect;
  bool primary;
};

// Called once for each monitor; data carries the caller's vector. Returning TRUE keeps the
// enumeration going, where FALSE would stop it after the first.
BOOL CALLBACK Collect(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  MONITORINFO info = {};
  // GetMonitorInfoW fails unless the size is filled in beforehand.
  info.cbSize = sizeof info;
  GetMonitorInfoW(monitor, &info);
  reinterpret_cast<std::vector<MonitorSeen>*>(data)->push_back(
      {info.rcMonitor, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  return TRUE;
}

// Call it before the saver is made. It starts from default settings so nothing carries over from
// an earlier test, and writes them to disk as well, which is how they reach a saver running as its
// own process. CreateDirectoryW fails if the folder is already there, and that is fine.
void StoreMode(int32_t monitorMode, int32_t lineCount = 60) {
  CreateDirectoryW(DirectoryOf(SettingsWritePath()).c_str(), nullptr);
  settings = Settings{};
  settings.lineCount = lineCount;
  settings.fineness = 300;
  settings.monitorMode = monitorMode;
  WriteSettings();
}

// Lit pixels of a picture of the virtual screen, by where they lie.
struct LitCounts {
  int main = 0, other = 0, uncovered = 0;
  int strays = 0;  // lit, but on no segment of the ribbon of their area
  std::string firstStray;
};

// Every lit pixel must lie on a segment of the ribbon whose area holds it;
// a pixel in no ribbon's area must be black.  The picture and the ribbons'
// areas are in the window's coordinates.
void Count(const Capture& picture, const std::vector<RunningRibbon>& ribbons, LitCounts& counts) {
  const Layout& layout = TheLayout();
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.at(x, y) == RGB(0, 0, 0)) continue;
      if (Inside(InWindow(layout.main), x, y)) {
        ++counts.main;
      } else if (Inside(InWindow(layout.other), x, y)) {
        ++counts.other;
      } else {
        for (const RECT& part : layout.uncovered) counts.uncovered += Inside(InWindow(part), x, y);
      }
      const RunningRibbon* owner = nullptr;
      for (const RunningRibbon& ribbon : ribbons) {
        const Area& a = ribbon.area;
        if (x >= a.left && x < a.right && y >= a.top && y < a.bottom) owner = &ribbon;
      }
      bool onSegment = false;
      if (owner != nullptr) {
        const double px = x - owner->area.left, py = y - owner->area.top;
        for (const Segment& s : owner->state.trail) {
          if (DistanceToSegment(px, py, s) <= 1.5) {
            onSegment = true;
            break;
          }
        }
      }
      if (!onSegment && counts.strays++ == 0) {
        counts.firstStray = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
      }
    }
  }
}

int LitPixelsOfWindow(HWND window) {
  int lit = 0;
  for (COLORREF pixel : CaptureClient(window).pixels) lit += pixel != RGB(0, 0, 0);
  return lit;
}

class TwoMonitors : public ::testing::Test {
 protected:
  void SetUp() override {
    hMainInstance = GetModuleHandleW(nullptr);
    // The pointer rests on the main monitor, away from what is drawn.
    SetCursorPos(5, 5);
  }
  void TearDown() override {
    // The saver may already be gone, hence IsWindow. It goes before the host, because destroying a
    // parent window takes its children with it.
    if (saver_ != nullptr && IsWindow(saver_)) DestroyWindow(saver_);
    if (host_ != nullptr) DestroyWindow(host_);
    DeleteFileW(SettingsWritePath().c_str());
  }

  HWND StartSaver() {
    saver_ = CreateScreenSaverWindow(SaverMode::Saver, nullptr, VirtualScreenRect());
    return saver_;
  }

  // Pictures of the window after a full trail and then at intervals.
  LitCounts Watch(int pictures) {
    LitCounts counts;
    EXPECT_TRUE(RunSaverFrames(CurrentAnimation().settings.lineCount + 1)) << "the saver's timer did not run its frames";
    for (int i = 0; i < pictures; ++i) {
      EXPECT_TRUE(RunSaverFrames(37)) << "the saver's timer did not run its frames";
      Count(CaptureClient(saver_), CurrentRibbons(), counts);
    }
    return counts;
  }

  HWND saver_ = nullptr;
  HWND host_ = nullptr;
};

}  // namespace

TEST_F(TwoMonitors, WineShowsTheTwoMonitorsOfTheDisplay) {
  std::vector<MonitorSeen> seen;
  EnumDisplayMonitors(nullptr, nullptr, Collect, reinterpret_cast<LPARAM>(&seen));
  ASSERT_EQ(seen.size(), 2u) << "Wine must read the two monitors of the display (UseXRandR N)";
  const MonitorSeen& main = seen[0].primary ? seen[0] : seen[1];
  const MonitorSeen& other = seen[0].primary ? seen[1] : seen[0];
  EXPECT_TRUE(main.primary);
  EXPECT_FALSE(other.primary);
  EXPECT_TRUE(SameRect(main.rect, TheLayout().main)) << Show(main.rect);
  EXPECT_TRUE(SameRect(other.rect, TheLayout().other)) << Show(other.rect);
  EXPECT_TRUE(SameRect(VirtualScreenRect(), TheLayout().virtualScreen)) << Show(VirtualScreenRect());
}

TEST_F(TwoMonitors, OneRibbonOverAllStretchesAcrossBothAsBefore) {
  StoreMode(kOneRibbonOverAllMonitors);
  ASSERT_NE(StartSaver(), nullptr);
  ASSERT_EQ(CurrentRibbons().size(), 1u);
  EXPECT_TRUE(SameArea(CurrentRibbons()[0].area, InWindow(TheLayout().virtualScreen)));
  EXPECT_EQ(CurrentAnimation().centreX, TheLayout().centre.x);
  EXPECT_EQ(CurrentAnimation().centreY, TheLayout().centre.y);
  const LitCounts lit = Watch(8);
  EXPECT_EQ(lit.strays, 0) << "lit pixels off the ribbon, the first at " << lit.firstStray;
  EXPECT_GT(lit.main, 0);
  EXPECT_GT(lit.other, 0);
  EXPECT_GT(lit.uncovered, 0) << "one ribbon over the whole virtual screen runs where no monitor shows";
}

TEST_F(TwoMonitors, EachMonitorRunsItsOwnRibbonInsideIt) {
  StoreMode(kRibbonPerMonitor);
  ASSERT_NE(StartSaver(), nullptr);
  RECT window;
  GetWindowRect(saver_, &window);
  EXPECT_TRUE(SameRect(window, TheLayout().virtualScreen)) << "still one window over everything: " << Show(window);
  EXPECT_NE(GetWindowLongW(saver_, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  const std::vector<RunningRibbon>& ribbons = CurrentRibbons();
  ASSERT_EQ(ribbons.size(), 2u);
  const RECT main = InWindow(TheLayout().main), other = InWindow(TheLayout().other);
  EXPECT_TRUE(SameArea(ribbons[0].area, main) || SameArea(ribbons[1].area, main))
      << "no ribbon on the main monitor, at " << Show(main) << " in the window";
  EXPECT_TRUE(SameArea(ribbons[0].area, other) || SameArea(ribbons[1].area, other))
      << "no ribbon on the other monitor, at " << Show(other) << " in the window";
  const AnimationState& onOther = SameArea(ribbons[0].area, other) ? ribbons[0].state : ribbons[1].state;
  EXPECT_EQ(onOther.centreX, 512);
  EXPECT_EQ(onOther.centreY, 384);
  const LitCounts lit = Watch(8);
  EXPECT_EQ(lit.strays, 0) << "lit pixels off their monitor's ribbon, the first at " << lit.firstStray;
  EXPECT_GT(lit.main, 0);
  EXPECT_GT(lit.other, 0);
  EXPECT_EQ(lit.uncovered, 0) << "nothing is drawn where there is no monitor";
}

TEST_F(TwoMonitors, TheMainMonitorOnlyLeavesTheOtherBlack) {
  StoreMode(kPrimaryMonitorOnly);
  ASSERT_NE(StartSaver(), nullptr);
  ASSERT_EQ(CurrentRibbons().size(), 1u);
  EXPECT_TRUE(SameArea(CurrentRibbons()[0].area, InWindow(TheLayout().main)))
      << "the ribbon is not on the main monitor, at " << Show(InWindow(TheLayout().main)) << " in the window";
  const LitCounts lit = Watch(8);
  EXPECT_EQ(lit.strays, 0) << "lit pixels off the ribbon, the first at " << lit.firstStray;
  EXPECT_GT(lit.main, 0);
  EXPECT_EQ(lit.other, 0) << "the second monitor stays black";
  EXPECT_EQ(lit.uncovered, 0);
}

TEST_F(TwoMonitors, ADisplayChangeStartsTheRibbonsAgainOverTheWholeScreen) {
  StoreMode(kRibbonPerMonitor);
  ASSERT_NE(StartSaver(), nullptr);
  ASSERT_TRUE(RunSaverFrames(100));
  // As if the virtual screen had been smaller until now.
  SetWindowPos(saver_, HWND_TOPMOST, 0, 0, 1000, 500, SWP_NOACTIVATE);
  SendMessageW(saver_, WM_DISPLAYCHANGE, 24, MAKELPARAM(2304, 1024));
  RECT window;
  GetWindowRect(saver_, &window);
  EXPECT_TRUE(SameRect(window, TheLayout().virtualScreen)) << Show(window);
  ASSERT_EQ(CurrentRibbons().size(), 2u);
  for (const RunningRibbon& ribbon : CurrentRibbons()) {
    EXPECT_TRUE(SameArea(ribbon.area, InWindow(TheLayout().main)) || SameArea(ribbon.area, InWindow(TheLayout().other)));
    EXPECT_EQ(ribbon.state.frameCounter, 0) << "started again";
  }
  // The old picture is gone before the first new frame.
  EXPECT_EQ(LitPixelsOfWindow(saver_), 0);
  const LitCounts after = Watch(4);
  EXPECT_EQ(after.strays, 0) << after.firstStray;
  EXPECT_EQ(after.uncovered, 0);
  EXPECT_GT(after.other, 0);
}

// A change of the display that leaves the virtual screen as it was (another
// colour depth, a monitor given the same place again) moves no window, so
// nothing repaints the window but the saver itself: the ribbons that start
// again must not start over the old picture.
TEST_F(TwoMonitors, ADisplayChangeWithoutAResizeErasesTheOldPicture) {
  StoreMode(kOneRibbonOverAllMonitors);
  ASSERT_NE(StartSaver(), nullptr);
  RECT before;
  GetWindowRect(saver_, &before);
  ASSERT_TRUE(SameRect(before, TheLayout().virtualScreen)) << Show(before);
  ASSERT_TRUE(RunSaverFrames(CurrentAnimation().settings.lineCount + 1)) << "the saver's timer did not run its frames";
  ASSERT_GT(LitPixelsOfWindow(saver_), 0) << "the saver drew nothing to be erased";
  ASSERT_TRUE(GetUpdateRect(saver_, nullptr, FALSE) == FALSE) << "the window waits for a repaint already";

  SendMessageW(saver_, WM_DISPLAYCHANGE, 32, MAKELPARAM(2304, 1024));
  RECT after;
  GetWindowRect(saver_, &after);
  EXPECT_TRUE(SameRect(after, before)) << "the window moved: " << Show(after);
  EXPECT_EQ(CurrentAnimation().frameCounter, 0) << "started again";
  // Before the first new frame, and before anything else could repaint.
  EXPECT_EQ(LitPixelsOfWindow(saver_), 0) << "the old picture is still shown";
}

TEST_F(TwoMonitors, ThePreviewDrawsOneRibbonWhateverTheMode) {
  // Stores the mode that would give two ribbons, so that a single one shows the preview ignores
  // it. The host below spans x from 1000 to 1600 and so crosses the monitors' border at 1280.
  StoreMode(kRibbonPerMonitor);
  // A host where a settings window might stand (across the bezel when the
  // main monitor is on the left).
  host_ = MakeTestWindow(L"YuraponTwoMonitorsHost", BLACK_BRUSH, 0, 1000, 100, 600, 400);
  ASSERT_NE(host_, nullptr);
  RECT client;
  GetClientRect(host_, &client);
  saver_ = CreateScreenSaverWindow(SaverMode::Preview, host_, client);
  ASSERT_NE(saver_, nullptr);
  ASSERT_EQ(CurrentRibbons().size(), 1u);
  // Measured from the corner of the host's client area, not from the screen, so the centre is at
  // 600 / 2 = 300.
  EXPECT_TRUE(SameArea(CurrentRibbons()[0].area, RECT{0, 0, 600, 400}));
  EXPECT_EQ(CurrentAnimation().centreX, 300);
  EXPECT_TRUE(RunSaverFrames(10));
}

// The built saver, as Windows starts it: one window over both monitors, a
// ribbon on each, none where no monitor is, and closed by moving the mouse.
TEST_F(TwoMonitors, TheSaverProgramDrawsOnEachMonitorAndClosesOnInput) {
  StoreMode(kRibbonPerMonitor, 150);
  SaverProcess saver(L"/s");
  ASSERT_TRUE(saver.Started());
  HWND window = saver.WaitForWindow(10000);
  ASSERT_NE(window, nullptr) << "no saver window";
  EXPECT_EQ(saver.SaverWindows().size(), 1u) << "one window over every monitor";
  RECT r;
  GetWindowRect(window, &r);
  EXPECT_TRUE(SameRect(r, TheLayout().virtualScreen)) << Show(r);
  const bool drawn = PumpUntil(
      [&] {
        return GetForegroundWindow() == window && LitPixels(TheLayout().main) > 200 &&
               LitPixels(TheLayout().other) > 200;
      },
      15000);
  ASSERT_TRUE(drawn) << "no ribbon on each monitor, or the saver is not in front";
  for (const RECT& part : TheLayout().uncovered) {
    EXPECT_EQ(LitPixels(part), 0) << "nothing where there is no monitor, " << Show(part);
  }
  // Real travel of the pointer, moved again until the saver has gone.
  int moves = 0;
  const bool closed = PumpUntil(
      [&] {
        if (!saver.Running()) return true;
        MovePointerTo({300 + 40 * (++moves % 2), 300});
        return saver.WaitForExit(200) != STILL_ACTIVE;
      },
      15000);
  EXPECT_TRUE(closed) << "the saver did not close on a move of the pointer";
  EXPECT_EQ(saver.WaitForExit(0), 0u);
}
