// The Wayland program's picture against the Windows saver's, for the same
// settings, seed, size and frames: every pixel the same.  The Windows half
// (saver_pictures, under Wine) draws each case in a real preview window
// and writes what the window shows; this half runs the built program on a
// headless sway with one output of that size and compares grim's
// screenshot of its last frame with it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pictures/picture_cases.h"
#include "support/environment.h"
#include "wayland/compositor_session.h"
#include "x11/x11_test_support.h"

namespace {

// A loaded machine may be several times slower than an idle one.
constexpr double kDeadline = 60;

// A binary PPM, 8 bits a component, as 0xRRGGBB; empty when it is none.
Image ReadPicture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream whole;
  whole << in.rdbuf();
  const std::string data = whole.str();
  std::istringstream header(data);
  std::string magic;
  int maximum = 0;
  Image image;
  header >> magic >> image.width >> image.height >> maximum;
  if (!header || magic != "P6" || maximum != 255 || image.width <= 0 || image.height <= 0) return Image{};
  const size_t start = static_cast<size_t>(header.tellg()) + 1;
  const size_t count = static_cast<size_t>(image.width) * image.height;
  if (data.size() != start + count * 3) return Image{};
  image.pixels.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const auto byte = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(data[start + 3 * i + k])); };
    image.pixels[i] = byte(0) << 16 | byte(1) << 8 | byte(2);
  }
  return image;
}

// The first pixels where they differ, said; empty when none does.
std::string Differences(const Image& windows, const Image& wayland) {
  if (windows.width != wayland.width || windows.height != wayland.height) {
    return "Windows " + std::to_string(windows.width) + "x" + std::to_string(windows.height) + ", Wayland " +
           std::to_string(wayland.width) + "x" + std::to_string(wayland.height);
  }
  int differing = 0;
  std::ostringstream text;
  for (int y = 0; y < windows.height; ++y) {
    for (int x = 0; x < windows.width; ++x) {
      if (windows.At(x, y) == wayland.At(x, y)) continue;
      if (++differing <= 3) {
        text << " (" << x << ", " << y << "): Windows " << std::hex << windows.At(x, y) << ", Wayland "
             << wayland.At(x, y) << std::dec;
      }
    }
  }
  return differing == 0 ? "" : std::to_string(differing) + " pixels differ:" + text.str();
}

int LitPixels(const Image& image) {
  int lit = 0;
  for (uint32_t p : image.pixels) lit += p != 0;
  return lit;
}

// The Windows saver's pictures of every case, in `folder`; false with
// `error` when the Windows half failed.
bool DrawOnWindows(const std::string& folder, std::string& error) {
  const std::string program = Env("YURAPON_SAVER_PICTURES");
  const std::string wineRun = Env("YURAPON_WINE_RUN");
  if (program.empty() || wineRun.empty()) {
    error = "YURAPON_SAVER_PICTURES and YURAPON_WINE_RUN must name the Windows half and scripts/wine-run";
    return false;
  }
  std::string windowsFolder = "Z:" + folder;
  for (char& c : windowsFolder) c = c == '/' ? '\\' : c;
  std::string said;
  const int status = RunCommand({wineRun, program}, {"YURAPON_PICTURES_OUT=" + windowsFolder}, &said, 600);
  if (status != 0) {
    error = "the Windows half ended with status " + std::to_string(status) + ":\n" + said;
    return false;
  }
  return true;
}

}  // namespace

TEST(WindowsAndWaylandPictures, TheSameSettingsSeedAndSizeGiveTheSamePixels) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(DrawOnWindows(folder.path, error)) << error;
  const std::vector<PictureCase> cases = PictureCases();
  for (size_t i = 0; i < cases.size(); ++i) {
    const PictureCase& c = cases[i];
    SCOPED_TRACE(Describe(c));
    const Image windows = ReadPicture(folder.path + "/" + PictureFileName(i));
    ASSERT_EQ(windows.width, c.width) << "the Windows half wrote no picture of this case";
    ASSERT_EQ(windows.height, c.height);
    ASSERT_GT(LitPixels(windows), 0) << "the Windows saver drew nothing";

    CompositorSession session;
    ASSERT_TRUE(session.Start(CompositorSession::Kind::Sway, {{c.width, c.height}}, error)) << error;
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    // Sway paints its black background a moment after it starts.
    ASSERT_TRUE(WaitUntil(
        [&] {
          const Image shown = session.Screenshot("HEADLESS-1");
          return shown.width == c.width && LitPixels(shown) == 0;
        },
        kDeadline))
        << "the output did not turn black before the program";
    Child saver = StartYurapon({"--wayland", "--seed", std::to_string(c.seed), "--frames", std::to_string(c.frames),
                                "--lines", std::to_string(c.lineCount), "--fineness", std::to_string(c.fineness),
                                "--drift", std::to_string(c.drift), "--tail", std::to_string(c.tail), "--change",
                                std::to_string(c.change), "--delay", "0"},
                               session.ClientEnvironment());
    const std::string stopped = "stopped after " + std::to_string(c.frames) + " frames on HEADLESS-1 (" + size + ")";
    ASSERT_TRUE(WaitForOutput(saver, stopped, 1, kDeadline)) << "waited for the last frame; said: " << saver.outText;
    const Image wayland = session.Screenshot("HEADLESS-1");
    Stop(saver);
    ASSERT_EQ(wayland.width, c.width) << "no screenshot of the output";
    EXPECT_EQ(Differences(windows, wayland), "");
  }
}
