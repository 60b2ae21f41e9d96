// yurapon-settings as a user uses it, on a private Xvfb: real keys through
// the X server's test extension (xdotool), the settings file read back
// after OK and after キャンセル, the preview's pixels read back from the
// screen against the core's ribbon for the same settings and seed.
#include <gtest/gtest.h>
// After GoogleTest, whose names Xlib's macros would replace.
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "linux_program/idle/idle_settings.h"
#include "settings/ini_file.h"
#include "settings/settings_file_posix.h"
#include "settings_window/settings_window_test_support.h"
#include "x11/x11_test_support.h"

namespace {

constexpr double kPatientSeconds = 30;
const char* const kTitle = "ゆらぽんの設定";
const char* const kMessageTitle = "ゆらぽん";

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Keys by xdotool: X's test extension, as a keyboard types them, to
// whichever window has the focus.
void Keys(const std::string& keys) {
  ASSERT_EQ(std::system(("xdotool key --delay 30 " + keys).c_str()), 0) << keys;
}
void Type(const std::string& text) {
  ASSERT_EQ(std::system(("xdotool type --delay 30 '" + text + "'").c_str()), 0) << text;
}

Window FocusedWindow(Display* display) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus;
}

// The window and whatever it holds below it.
bool Holds(Display* display, Window top, Window inner) {
  for (Window w = inner; w != 0 && w != PointerRoot;) {
    if (w == top) return true;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, w, &root, &parent, &children, &count)) return false;
    if (children != nullptr) XFree(children);
    if (parent == root) return false;
    w = parent;
  }
  return false;
}

// Gives `window` the keyboard focus (there is no window manager to do so)
// and waits until the server says it has it.
void Focus(Display* display, Window window) {
  const double end = Now() + kPatientSeconds;
  while (Now() < end) {
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    if (Holds(display, window, FocusedWindow(display))) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  FAIL() << "window " << window << " never got the keyboard focus";
}

// What the program said on standard error so far.
struct ErrorReader {
  Child& child;
  std::string text;
  bool WaitFor(const std::string& wanted, double seconds) {
    const double end = Now() + seconds;
    for (;;) {
      char buffer[4096];
      ssize_t got;
      while ((got = read(child.err, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
      if (text.find(wanted) != std::string::npos) return true;
      if (Now() > end) return false;
      pollfd fd = {child.err, POLLIN, 0};
      poll(&fd, 1, 50);
    }
  }
};

// One run of the window, on a settings folder of its own.
class SettingsWindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "no X display";
  }
  void TearDown() override {
    if (child_.pid > 0) Stop(child_);
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  // Starts it and waits until its window is on the screen with the
  // preview drawing, and has the keyboard.
  void Start(std::vector<std::string> arguments = {}, std::vector<std::string> environment = {}) {
    environment.push_back("XDG_CONFIG_HOME=" + config_.path);
    environment.push_back("GSETTINGS_BACKEND=memory");
    child_ = StartYurapon(arguments, environment);
    window_ = WaitForWindowNamed(display_, kTitle, kPatientSeconds);
    ASSERT_NE(window_, 0u) << "the settings window never appeared";
    ASSERT_TRUE(WaitForDrawing(display_, window_, kPatientSeconds)) << "the window never showed anything";
    Focus(display_, window_);
  }

  // Waits for the warning window, checks that the settings window is still
  // open beside it, and closes the warning with Enter.
  void DismissMessage() {
    const Window message = WaitForWindowNamed(display_, kMessageTitle, kPatientSeconds);
    ASSERT_NE(message, 0u) << "no message window";
    ASSERT_TRUE(WaitForDrawing(display_, message, kPatientSeconds));
    EXPECT_EQ(TopLevelWindowsNamed(display_, kTitle).size(), 1u) << "the settings window stays open";
    Focus(display_, message);
    Keys("Return");
    const double end = Now() + kPatientSeconds;
    while (!TopLevelWindowsNamed(display_, kMessageTitle).empty() && Now() < end) {
      // Unmapped windows stay listed; a hidden one is gone for the user.
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display_, message, &attributes) && attributes.map_state != IsViewable) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Focus(display_, window_);
  }

  int WaitForEnd(std::string* errors = nullptr) { return WaitForExit(child_, kPatientSeconds, errors); }

  SettingsFolder files_;
  const TempFolder& config_ = files_.config;
  const std::string& folder_ = files_.folder;
  const std::string& path_ = files_.path;
  Display* display_ = nullptr;
  Child child_;
  Window window_ = 0;
};

const std::string kUtf8File =
    "; 手で書いた設定\n[ゆらぽん]\n線の数=300\n細かさ=900\n独自のキー=そのまま\n[ほか]\nx=1\n";

TEST_F(SettingsWindowRun, OkStoresWhatWasTypedClampedAsOnWindowsAndKeepsTheRestOfTheFile) {
  WriteFile(path_, kUtf8File);
  Start();
  // 1200 is brought to 999 once the box is left; letters give the minimum;
  // Enter in a box stores what it holds, as leaving it would.
  Keys("alt+l ctrl+a");
  Type("1200");
  Keys("Tab alt+f ctrl+a");
  Type("abc");
  Keys("alt+r alt+s alt+c ctrl+a");
  Type("64");
  Keys("Return");
  std::string errors;
  ASSERT_EQ(WaitForEnd(&errors), 0) << errors;

  const std::string after = ReadFile(path_);
  EXPECT_EQ(DetectTextEncoding(after), TextEncoding::Utf8) << after;
  const Settings read = ReadSettingsFile(path_);
  EXPECT_EQ(read.lineCount, 999);
  EXPECT_EQ(read.fineness, 100);
  EXPECT_EQ(read.changeAmount, 64);
  EXPECT_EQ(read.tailColourMode, 1);
  EXPECT_EQ(read.monitorMode, 0);
  EXPECT_EQ(after.find("; 手で書いた設定\n[ゆらぽん]\n"), 0u) << after;
  EXPECT_NE(after.find("独自のキー=そのまま"), std::string::npos) << after;
  EXPECT_NE(after.find("[ほか]\nx=1\n"), std::string::npos) << after;
}

TEST_F(SettingsWindowRun, ChoicesMadeByMnemonicAreStored) {
  Start();
  Keys("alt+n alt+b alt+e alt+l ctrl+a");
  Type("20");
  Keys("Tab");
  Keys("Return");
  std::string errors;
  ASSERT_EQ(WaitForEnd(&errors), 0) << errors;
  const Settings read = ReadSettingsFile(path_);
  EXPECT_EQ(read.headColourDrift, 0);
  EXPECT_EQ(read.tailColourMode, 0);
  EXPECT_EQ(read.monitorMode, 1);
  EXPECT_EQ(read.lineCount, 20);
  EXPECT_EQ(read.fineness, 900);
}

TEST_F(SettingsWindowRun, EscapeAfterEditsLeavesTheFileUntouched) {
  WriteFile(path_, kUtf8File);
  Start();
  Keys("alt+l ctrl+a");
  Type("5");
  Keys("Tab alt+b alt+p");
  Keys("Escape");
  EXPECT_EQ(WaitForEnd(), 1);
  EXPECT_EQ(ReadFile(path_), kUtf8File);
  EXPECT_EQ(std::system(("test \"$(ls -A '" + folder_ + "')\" = 'ゆらぽん.ini'").c_str()), 0)
      << "nothing is left beside the file";
}

TEST_F(SettingsWindowRun, AFileThatCannotBeReadIsSaidAndNeverOverwritten) {
  ASSERT_EQ(mkdir(path_.c_str(), 0700), 0);
  WriteFile(path_ + "/inside", "kept");
  Start();
  ErrorReader errors{child_, ""};
  ASSERT_TRUE(errors.WaitFor("設定ファイルを読めませんでした", kPatientSeconds)) << errors.text;
  DismissMessage();
  Keys("alt+l ctrl+a");
  Type("5");
  Keys("Return");
  ASSERT_TRUE(errors.WaitFor("設定を保存できませんでした", kPatientSeconds)) << errors.text;
  DismissMessage();
  EXPECT_EQ(ReadFile(path_ + "/inside"), "kept");
  struct stat status;
  ASSERT_EQ(stat(path_.c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  Keys("Escape");
  EXPECT_EQ(WaitForEnd(), 1);
}

TEST_F(SettingsWindowRun, AFailedSaveKeepsTheWindowOpenAndSaysWhy) {
  WriteFile(path_, kUtf8File);
  ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
  Start();
  Keys("alt+l ctrl+a");
  Type("5");
  Keys("Return");
  ErrorReader errors{child_, ""};
  ASSERT_TRUE(errors.WaitFor("読み取り専用", kPatientSeconds)) << errors.text;
  DismissMessage();
  EXPECT_EQ(ReadFile(path_), kUtf8File);
  // The cause fixed, OK stores what is still typed.
  ASSERT_EQ(chmod(path_.c_str(), 0644), 0);
  Keys("Return");
  std::string text;
  ASSERT_EQ(WaitForEnd(&text), 0) << text;
  EXPECT_EQ(ReadSettingsFile(path_).lineCount, 5);
}

// The idle watcher's settings: typed past their range and clamped, the
// lock turned on by its check box, in the file's Shift-JIS beside the
// ribbon's keys, every other byte kept.
TEST_F(SettingsWindowRun, OkStoresTheWaitAndTheLockWhereTheIdleWatcherReadsThem) {
  const std::string file = std::string("; x\r\n[") + kSectionCp932 + "]\r\n" + kSettingTable[0].keyCp932 +
                           "=300\r\n" + kWaitKeyCp932 + "=300\r\nx=y\r\n[other]\r\na=b\r\n";
  WriteFile(path_, file);
  Start();
  Keys("alt+w ctrl+a");
  Type("1000000");
  Keys("alt+k alt+o ctrl+a");
  Type("45");
  Keys("Return");
  std::string errors;
  ASSERT_EQ(WaitForEnd(&errors), 0) << errors;
  const std::string after = ReadFile(path_);
  EXPECT_EQ(DetectTextEncoding(after), TextEncoding::ShiftJis);
  const IdleSettings idle = ReadIdleSettings(after);
  EXPECT_EQ(idle.waitSeconds, kLongestWaitSeconds);
  EXPECT_EQ(idle.lockSeconds, 45);
  EXPECT_EQ(ReadSettingsFile(path_).lineCount, 300);
  EXPECT_EQ(after.find(std::string("; x\r\n[") + kSectionCp932 + "]\r\n" + kSettingTable[0].keyCp932 + "=300\r\n" +
                       kWaitKeyCp932 + "=599940\r\nx=y\r\n"),
            0u)
      << after;
  EXPECT_NE(after.find(std::string(kLockKeyCp932) + "=45\r\n[other]\r\na=b\r\n"), std::string::npos) << after;
}

// The lock turned off is 0; キャンセル after the same changes stores nothing.
TEST_F(SettingsWindowRun, TheLockTurnedOffIsStoredAsNoLockAndCancelLeavesItOn) {
  const std::string file = "[ゆらぽん]\n待ち秒数=600\nロック秒数=30\n";
  for (const std::string key : {"Escape", "Return"}) {
    WriteFile(path_, file);
    Start();
    Keys("alt+k alt+w ctrl+a");
    Type("0");
    Keys(key);
    const bool ok = key == "Return";
    EXPECT_EQ(WaitForEnd(), ok ? 0 : 1) << key;
    if (ok) {
      // The wait's 0 is brought to a second; the ribbon's keys, missing,
      // come after the section's last line.
      EXPECT_EQ(ReadFile(path_),
                "[ゆらぽん]\n待ち秒数=1\nロック秒数=0\n線の数=150\n細かさ=900\n先頭色=1\n最後尾色=1\n変化量=8\n複数画面=0\n");
    } else {
      EXPECT_EQ(ReadFile(path_), file);
    }
  }
}

// What a user does to change the ribbon: 線の数 in the window, OK, and the
// saver started afterwards draws that many lines, by its pixels.
TEST_F(SettingsWindowRun, TheNextSaverRunDrawsTheLineCountSetInTheWindow) {
  WriteFile(path_, "[ゆらぽん]\n線の数=30\n細かさ=300\n先頭色=0\n最後尾色=0\n変化量=8\n");
  Start();
  Keys("alt+l ctrl+a");
  Type("7");
  Keys("Return");
  std::string errors;
  ASSERT_EQ(WaitForEnd(&errors), 0) << errors;

  const uint32_t seed = 4321;
  const int frames = 60, width = 301, height = 201;
  const Window window = MakeWindow(display_, 0, 0, width, height);
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", window);
  Child saver = StartProgram(std::getenv("YURAPON_SAVER"),
                             {"--window-id", id, "--seed", std::to_string(seed), "--frames", std::to_string(frames)},
                             {"XDG_CONFIG_HOME=" + config_.path});
  const bool stopped = WaitForOutput(saver, "stopped after", 1, kPatientSeconds);
  const Image shown = Grab(display_, window);
  Stop(saver);
  ASSERT_TRUE(stopped) << "the saver never drew its frames";
  Settings seven{7, 300, 0, 0, 8};
  ExpectRibbon(shown, ExpectedRibbon(seed, width, height, seven, frames), true, "7 lines");
  ExpectEveryLineShown(shown, ExpectedRibbon(seed, width, height, seven, frames), "7 lines");
  XDestroyWindow(display_, window);
}

// The preview shows the core's picture for the window's settings: first
// those of the file, then, once 線の数 is changed, the new ones.
void ExpectPreview(Display* display, Window window, const Settings& settings, int scale) {
  const uint32_t seed = 4321;
  const int frames = 60;
  const Image expected = CorePicture(settings, seed, 256 * scale, 192 * scale, frames);
  ASSERT_GT(LitPixels(expected), 100u);
  const double end = Now() + kPatientSeconds;
  Image shown;
  while (Now() < end) {
    shown = Grab(display, window);
    if (Contains(shown, expected)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  FAIL() << "the preview never showed the core's ribbon for lineCount " << settings.lineCount << " at scale " << scale;
}

void PreviewFollowsTheSettings(Display* display, const std::string& path, std::vector<std::string> environment,
                               int scale,
                               const std::function<Window(std::vector<std::string>, std::vector<std::string>)>& start) {
  WriteFile(path, "[ゆらぽん]\n線の数=30\n細かさ=300\n先頭色=0\n最後尾色=0\n変化量=8\n");
  const Window window = start({"--seed", "4321", "--preview-frames", "60"}, environment);
  ASSERT_NE(window, 0u);
  Settings settings = ReadSettingsFile(path);
  ASSERT_EQ(settings.lineCount, 30);
  ExpectPreview(display, window, settings, scale);
  Keys("alt+l ctrl+a");
  Type("7");
  Keys("Tab");
  settings.lineCount = 7;
  ExpectPreview(display, window, settings, scale);
  Keys("Escape");
}

TEST_F(SettingsWindowRun, ThePreviewShowsTheCoresRibbonForTheWindowsSettings) {
  PreviewFollowsTheSettings(display_, path_, {}, 1, [this](auto arguments, auto environment) {
    Start(arguments, environment);
    return window_;
  });
  EXPECT_EQ(WaitForEnd(), 1);
}

TEST_F(SettingsWindowRun, AtScaleTwoThePreviewHasTwiceThePixelsAndLinesOnePixelWide) {
  PreviewFollowsTheSettings(display_, path_, {"GDK_SCALE=2"}, 2, [this](auto arguments, auto environment) {
    Start(arguments, environment);
    return window_;
  });
  EXPECT_EQ(WaitForEnd(), 1);
}

}  // namespace
