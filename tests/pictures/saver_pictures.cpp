// The Windows half of the comparison with the Wayland program: for each
// case, the saver's preview window of that size runs that many frames
// from that seed, and what the real window shows is read back and written
// to $YURAPON_PICTURES_OUT (a Windows path) for the other half to compare.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "animation/ribbon_seeds.h"
#include "animation/saver_window.h"
#include "pictures/picture_cases.h"
#include "scrnsave/scrnsave.h"
#include "settings/settings_store.h"
#include "support/message_pump.h"
#include "support/screen_capture.h"
#include "support/settings_files.h"
#include "support/test_window.h"

namespace {

bool WritePicture(const std::string& path, const Capture& picture) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", picture.width, picture.height);
  std::string bytes;
  for (COLORREF p : picture.pixels) {
    bytes.push_back(static_cast<char>(GetRValue(p)));
    bytes.push_back(static_cast<char>(GetGValue(p)));
    bytes.push_back(static_cast<char>(GetBValue(p)));
  }
  const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && whole;
}

}  // namespace

TEST(SaverPictures, EachCaseDrawnInARealPreviewWindow) {
  const char* out = std::getenv("YURAPON_PICTURES_OUT");
  ASSERT_NE(out, nullptr) << "YURAPON_PICTURES_OUT names no folder";
  const std::vector<PictureCase> cases = PictureCases();
  for (size_t i = 0; i < cases.size(); ++i) {
    const PictureCase& c = cases[i];
    SCOPED_TRACE(Describe(c));
    ASSERT_TRUE(StoreForSaver(SettingsOfCase(c)));
    // The Wayland program runs each output's ribbon as one of several that
    // may run side by side, from the seed of its output's place (the first
    // here); the saver's one ribbon starts from the run's seed itself.
    FixRunSeedForTests(RibbonSeed(c.seed, 0));
    HWND host = MakeTestWindow(L"YuraponPicturesHost", WHITE_BRUSH, 0, 0, 0, c.width, c.height);
    ASSERT_NE(host, nullptr);
    RECT client;
    GetClientRect(host, &client);
    HWND window = CreateScreenSaverWindow(SaverMode::Preview, host, client);
    ASSERT_NE(window, nullptr);
    KillTimer(window, kTimerId);
    PumpUntil([window] { return IsWindowVisible(window) && !GetUpdateRect(window, nullptr, FALSE); });
    ASSERT_TRUE(DrawsInCanvas());
    const Capture before = CaptureClient(window);
    ASSERT_EQ(before.width, c.width);
    ASSERT_EQ(before.height, c.height);
    for (COLORREF p : before.pixels) ASSERT_EQ(p, RGB(0, 0, 0)) << "the window is not black before the first frame";
    for (int frame = 1; frame <= c.frames; ++frame) {
      StepFrame();
      if (frame % 50 == 0) PumpPending();
    }
    PumpPending();
    EXPECT_TRUE(WritePicture(std::string(out) + "\\" + PictureFileName(i), CaptureClient(window)));
    DestroyWindow(host);
    PumpPending();
    // The quit message the animation posts as it stops.
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  }
  FixRunSeedForTests(std::nullopt);
  RemoveAllSettings();
}
