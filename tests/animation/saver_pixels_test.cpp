// What the saver window shows, frame after frame, against the same frames
// drawn with a pen and Polyline a segment (DrawFrameWithPens) into a DIB of
// the test's own: every pixel read back from the real window must be the
// same, in every setting, in the preview and full screen, at 96 and 192 DPI,
// across erases and resizes; and many frames leave no GDI object behind.
#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "animation/monitor_layout.h"
#include "animation/saver_window.h"
#include "dpi/dpi_report.h"
#include "dpi/dpi_session.h"
#include "scrnsave/scrnsave.h"
#include "settings/settings_store.h"
#include "support/dib_section.h"
#include "support/gdi_slots.h"
#include "support/message_pump.h"
#include "support/screen_capture.h"
#include "support/settings_files.h"
#include "support/test_window.h"

namespace {

// The reference picture: a DIB section the pens draw in.
class Reference {
 public:
  Reference(int width, int height) : dib_(width, height) {}

  // Black, at a new size, as the window is after one.
  void Resize(int width, int height) { dib_.Resize(width, height); }
  bool Ready() const { return dib_.Ready(); }
  HDC Dc() const { return dib_.Dc(); }
  void Blacken(const RECT& r) { FillRect(dib_.Dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))); }

  // The first pixels where the window differs, said; empty when none does.
  std::string DifferencesFrom(const Capture& shown) const {
    const int width = dib_.Width(), height = dib_.Height();
    if (shown.width != width || shown.height != height) return "the window is not the reference's size";
    const uint32_t* bits = dib_.Bits();
    int differing = 0;
    std::ostringstream text;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint32_t p = bits[static_cast<size_t>(y) * width + x];
        const COLORREF expected = RGB((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
        if (shown.at(x, y) == expected) continue;
        if (++differing <= 3) {
          text << " (" << x << ", " << y << "): shown " << std::hex << shown.at(x, y) << ", pens " << expected
               << std::dec;
        }
      }
    }
    if (differing == 0) return "";
    return std::to_string(differing) + " pixels differ:" + text.str();
  }

 private:
  DibSection dib_;
};

struct SettingsCase {
  int32_t lineCount, fineness, drift, tail, change;
};

// 色の設定 every way, with the fewest, the default and the most lines, and
// 細かさ and 変化量 at their ends and defaults.
std::vector<SettingsCase> AllSettings() {
  std::vector<SettingsCase> cases;
  const int32_t finenessAndChange[][2] = {{100, 1}, {900, 8}, {4999, 64}};
  for (int32_t drift : {0, 1}) {
    for (int32_t tail : {0, 1}) {
      for (int32_t lineCount : {1, 150, 999}) {
        for (const auto& fc : finenessAndChange) cases.push_back({lineCount, fc[0], drift, tail, fc[1]});
      }
    }
  }
  return cases;
}

std::string Describe(const SettingsCase& c, int32_t monitorMode, bool preview) {
  std::ostringstream text;
  text << (preview ? "preview" : "full screen") << ", 線の数 " << c.lineCount << ", 細かさ " << c.fineness
       << ", 先頭色 " << c.drift << ", 最後尾色 " << c.tail << ", 変化量 " << c.change << ", 複数画面 " << monitorMode;
  return text.str();
}

Settings SettingsFor(const SettingsCase& c, int32_t monitorMode) {
  Settings values = SettingsOfCase(c);
  values.monitorMode = monitorMode;
  return values;
}

// A saver window whose frames the test steps itself, one at a time.
class SteppedSaver {
 public:
  explicit SteppedSaver(bool preview) {
    if (preview) {
      host_ = MakeTestWindow(L"YuraponPixelsHost", WHITE_BRUSH, 0, 20, 20, 317, 231);
      RECT client;
      GetClientRect(host_, &client);
      window_ = CreateScreenSaverWindow(SaverMode::Preview, host_, client);
    } else {
      window_ = CreateScreenSaverWindow(SaverMode::Saver, nullptr, VirtualScreenRect());
    }
    if (window_ != nullptr) {
      KillTimer(window_, kTimerId);
      // Shown and erased before the first frame.
      PumpUntil([this] { return IsWindowVisible(window_) && !GetUpdateRect(window_, nullptr, FALSE); });
    }
  }
  ~SteppedSaver() {
    if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
    if (host_ != nullptr) DestroyWindow(host_);
    PumpPending();
  }
  SteppedSaver(const SteppedSaver&) = delete;
  SteppedSaver& operator=(const SteppedSaver&) = delete;

  HWND window() const { return window_; }
  RECT Client() const {
    RECT client = {};
    GetClientRect(window_, &client);
    return client;
  }

 private:
  HWND host_ = nullptr;
  HWND window_ = nullptr;
};

// Runs `frames` frames of the saver and of the pens side by side, erasing
// and (in the preview) resizing the window on the way, comparing the whole
// window now and then.  Returns what went wrong, or "".
std::string CompareFrames(const SettingsCase& c, int32_t monitorMode, bool preview, int frames) {
  if (!StoreForSaver(SettingsFor(c, monitorMode))) return "the settings could not be stored";
  SteppedSaver saver(preview);
  HWND window = saver.window();
  if (window == nullptr) return "no saver window";
  if (!DrawsInCanvas()) return "the saver draws on the window, not in a picture of its own";
  RECT client = saver.Client();
  Reference pens(client.right, client.bottom);
  if (!pens.Ready()) return "no reference DIB";
  // The set-up: a black window before any frame.
  std::string wrong = pens.DifferencesFrom(CaptureClient(window));
  if (!wrong.empty()) return "before the first frame, " + wrong;

  for (int frame = 1; frame <= frames; ++frame) {
    if (!IsWindow(window)) return "the saver window went at frame " + std::to_string(frame);
    StepFrame();
    DrawFrameWithPens(pens.Dc());
    if (frame == frames / 3) {
      // All of it erased, as when something covered it.
      InvalidateRect(window, nullptr, TRUE);
      UpdateWindow(window);
      pens.Blacken(client);
    } else if (frame == frames / 2) {
      // A part of it.
      RECT part = {client.right / 5, client.bottom / 4, client.right / 2 + 3, client.bottom * 3 / 4};
      InvalidateRect(window, &part, TRUE);
      UpdateWindow(window);
      pens.Blacken(part);
      const Capture erased = CaptureArea(window, part);
      for (COLORREF p : erased.pixels) {
        if (p != RGB(0, 0, 0)) return "a part of the window was not erased at frame " + std::to_string(frame);
      }
    } else if (preview && frame == frames * 2 / 3) {
      // A larger preview, then the ribbons start again for it.
      SetWindowPos(GetParent(window), nullptr, 0, 0, client.right + 37, client.bottom + 23, SWP_NOMOVE | SWP_NOZORDER);
      SetWindowPos(window, nullptr, 0, 0, client.right + 37, client.bottom + 23, SWP_NOMOVE | SWP_NOZORDER);
      UpdateWindow(window);
      client = saver.Client();
      pens.Resize(client.right, client.bottom);
      SendMessageW(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(client.right, client.bottom));
      if (CurrentAnimation().centreX != client.right / 2) return "the ribbon did not start again at the new size";
    } else if (!preview && frame == frames * 2 / 3) {
      // The displays changed but the screen kept its size: the ribbons
      // start again on black, and nothing of the old ones comes back.
      SendMessageW(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(client.right, client.bottom));
      if (saver.Client().right != client.right || saver.Client().bottom != client.bottom) {
        return "the screen changed its size";
      }
      if (CurrentAnimation().frameCounter != 0) return "the ribbon did not start again";
      pens.Blacken(client);
    }
    PumpPending();
    if (frame <= 2 || frame % 40 == 0 || frame == frames || frame == frames / 3 + 1 || frame == frames / 2 + 1 ||
        frame == frames * 2 / 3 + 1) {
      wrong = pens.DifferencesFrom(CaptureClient(window));
      if (!wrong.empty()) return "at frame " + std::to_string(frame) + ", " + wrong;
    }
  }
  return "";
}

// Every setting once, each in one of the monitor modes and window kinds in
// turn, so that each mode and kind meets many settings.
void CompareEverySetting(int every) {
  const std::vector<SettingsCase> cases = AllSettings();
  for (std::size_t i = 0; i < cases.size(); i += every) {
    const int32_t monitorMode = static_cast<int32_t>(i % 3);
    const bool preview = (i / 3) % 2 == 0;
    const std::string wrong = CompareFrames(cases[i], monitorMode, preview, 150);
    EXPECT_EQ(wrong, "") << Describe(cases[i], monitorMode, preview);
  }
  RemoveAllSettings();
}

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

}  // namespace

// First of all, while the process has made few GDI objects: Wine hands out
// handle slots in turn, and the slot probe counts right only until they
// come round again.  So the pens of the reference stay out of it.
TEST(SaverPixelsLongRun, ManyFramesLeaveNoGdiObjectBehind) {
  if (ChildDpi() != 0) GTEST_SKIP();
  ASSERT_TRUE(StoreForSaver(SettingsFor(SettingsCase{999, 900, 1, 1, 8}, 0)));
  SteppedSaver saver(false);
  ASSERT_NE(saver.window(), nullptr);
  ASSERT_TRUE(DrawsInCanvas());
  // The probe sees a leak far smaller than one object a frame.
  ASSERT_GE(GdiSlotsShownByLeaking(500), 400);
  const int before = GdiSlotsInUse();
  const DWORD objectsBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  for (int frame = 1; frame <= 1500; ++frame) {
    StepFrame();
    PumpPending();
  }
  EXPECT_LE(GdiSlotsInUse(), before + 8);
  // Where Windows counts them (Wine says 0), the count itself.
  if (objectsBefore != 0) {
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), objectsBefore);
  }
  RemoveAllSettings();
}

TEST(SaverPixelsLongRun, AFullTrailShowsThePensPixels) {
  if (ChildDpi() != 0) GTEST_SKIP();
  for (const bool preview : {true, false}) {
    ASSERT_TRUE(StoreForSaver(SettingsFor(SettingsCase{999, 900, 1, 1, 8}, 0)));
    SteppedSaver saver(preview);
    ASSERT_NE(saver.window(), nullptr);
    const RECT client = saver.Client();
    Reference pens(client.right, client.bottom);
    ASSERT_TRUE(pens.Ready());
    for (int frame = 1; frame <= 1500; ++frame) {
      StepFrame();
      DrawFrameWithPens(pens.Dc());
      PumpPending();
    }
    EXPECT_EQ(pens.DifferencesFrom(CaptureClient(saver.window())), "") << (preview ? "preview" : "full screen");
  }
  RemoveAllSettings();
}

TEST(SaverPixels, EverySettingShowsThePensPixelsAt96) {
  if (ChildDpi() != 0) GTEST_SKIP() << "the parent's test";
  ASSERT_EQ(ScreenDpi(), 96);
  CompareEverySetting(1);
}

TEST(SaverPixelsAtDpi, EverySettingShowsThePensPixels) {
  const int dpi = ChildDpi();
  if (dpi == 0) GTEST_SKIP() << "runs as a child of SaverPixels";
  ASSERT_EQ(ScreenDpi(), dpi);
  CompareEverySetting(1);
}

TEST(SaverPixels, EverySettingShowsThePensPixelsAt192) {
  if (ChildDpi() != 0) GTEST_SKIP();
  EXPECT_EQ(RunChildAt(192, "SaverPixelsAtDpi.*", TempFile(L"yurapon-saver-pixels.txt")), 0u);
}
