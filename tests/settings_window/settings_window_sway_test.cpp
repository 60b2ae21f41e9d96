// yurapon-settings on a headless sway, through GTK's Wayland back end:
// keys from a virtual keyboard (wtype), the file read back after OK and
// after Esc, the preview's pixels read back with grim against the core's
// ribbon for the same settings and seed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>

#include <cstdlib>
#include <string>

#include "animation/ribbon_seeds.h"
#include "linux_program/idle/idle_settings.h"
#include "settings/ini_file.h"
#include "settings/settings_file_posix.h"
#include "settings_window/settings_window_test_support.h"
#include "wayland/compositor_session.h"

namespace {

constexpr double kPatientSeconds = 30;

class SettingsWindowOnSway : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(session_.Start(CompositorSession::Kind::Sway, {{1024, 768}}, error)) << error;
    outputs_ = session_.OutputNames();
    ASSERT_EQ(outputs_.size(), 1u);
    StartSessionBus();
  }
  void TearDown() override {
    if (child_.pid > 0) Stop(child_);
    if (saver_.pid > 0) Stop(saver_);
    if (bus_.pid > 0) Stop(bus_);
  }

  // A session bus of the test's own, as a desktop session has one: GTK
  // asks it for the accessibility bus and the desktop's settings, and
  // waits long for answers where there is none.
  void StartSessionBus() {
    bus_ = StartProgram("/usr/bin/dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1"});
    ASSERT_TRUE(WaitForOutput(bus_, "\n", 1, kPatientSeconds)) << "the session bus did not start";
    busAddress_ = bus_.outText.substr(0, bus_.outText.find('\n'));
    ASSERT_EQ(busAddress_.compare(0, 5, "unix:"), 0) << busAddress_;
  }

  // Starts it and waits until sway shows its window focused.
  void Start(const std::vector<std::string>& arguments) {
    std::vector<std::string> environment = session_.ClientEnvironment();
    environment.push_back("XDG_CONFIG_HOME=" + config_.path);
    environment.push_back("GSETTINGS_BACKEND=memory");
    environment.push_back("GDK_BACKEND=wayland");
    environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress_);
    child_ = StartYurapon(arguments, environment);
    std::string tree;
    const bool shown = WaitUntil(
        [this, &tree] {
          tree.clear();
          if (session_.SwayMessage({"-t", "get_tree", "-r"}, &tree) != 0) return false;
          const size_t at = tree.find("\"name\": \"ゆらぽんの設定\"");
          if (at == std::string::npos) return false;
          // A node says whether it is focused before its name.
          const size_t focused = tree.rfind("\"focused\": ", at);
          return focused != std::string::npos && tree.compare(focused + 11, 4, "true") == 0;
        },
        kPatientSeconds);
    if (!shown) {
      std::string errors;
      kill(child_.pid, SIGTERM);
      WaitForExit(child_, kPatientSeconds, &errors);
      FAIL() << "sway never showed the settings window focused; its tree:\n"
             << tree << "\nits standard error: " << errors;
    }
  }

  // Keys from a virtual keyboard made a second before it types, so that
  // the seat has the keyboard when the first key comes.
  void Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> argv = {"wtype", "-s", "1000"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    ASSERT_EQ(RunCommand(argv, session_.ClientEnvironment()), 0);
  }

  void ExpectPreview(const Settings& settings) {
    const Image expected = CorePicture(settings, 4321, 256, 192, 60);
    Image shown;
    const bool found = WaitUntil(
        [&] {
          shown = session_.Screenshot(outputs_[0]);
          return !shown.pixels.empty() && Contains(shown, expected);
        },
        kPatientSeconds);
    EXPECT_TRUE(found) << "the preview never showed the core's ribbon for lineCount " << settings.lineCount;
  }

  CompositorSession session_;
  std::vector<std::string> outputs_;
  SettingsFolder files_;
  const TempFolder& config_ = files_.config;
  const std::string& folder_ = files_.folder;
  const std::string& path_ = files_.path;
  Child child_;
  Child saver_;
  std::string busAddress_;
  Child bus_;
};

TEST_F(SettingsWindowOnSway, OkStoresTheTypedValueInTheFilesShiftJis) {
  const std::string file = std::string("[") + kSectionCp932 + "]\r\n" + kSettingTable[0].keyCp932 + "=300\r\nx=y\r\n";
  WriteFile(path_, file);
  ASSERT_NO_FATAL_FAILURE(Start({}));
  Keys({"-M", "alt", "l", "-m", "alt", "-M", "ctrl", "a", "-m", "ctrl", "1200", "-k", "Return"});
  std::string errors;
  ASSERT_EQ(WaitForExit(child_, kPatientSeconds, &errors), 0) << errors;
  const std::string after = ReadFile(path_);
  EXPECT_EQ(DetectTextEncoding(after), TextEncoding::ShiftJis);
  EXPECT_EQ(ReadSettingsFile(path_).lineCount, 999);
  EXPECT_NE(after.find("x=y\r\n"), std::string::npos) << after;
}

TEST_F(SettingsWindowOnSway, EscapeLeavesTheFileUntouched) {
  const std::string file = "[ゆらぽん]\n線の数=300\n";
  WriteFile(path_, file);
  ASSERT_NO_FATAL_FAILURE(Start({}));
  Keys({"-M", "alt", "l", "-m", "alt", "5", "-k", "Tab", "-k", "Escape"});
  EXPECT_EQ(WaitForExit(child_, kPatientSeconds), 1);
  EXPECT_EQ(ReadFile(path_), file);
}

TEST_F(SettingsWindowOnSway, OkStoresTheWaitAndTheLockInTheFilesUtf8WithItsMark) {
  const std::string file = "\xef\xbb\xbf[ゆらぽん]\n線の数=300\n細かさ=900\n先頭色=1\n最後尾色=1\n変化量=8\n複数画面=0\n独自=そのまま\n";
  WriteFile(path_, file);
  ASSERT_NO_FATAL_FAILURE(Start({}));
  Keys({"-M", "alt", "w", "-m", "alt", "-M", "ctrl", "a", "-m", "ctrl", "120", "-M", "alt", "k", "-m", "alt",
        "-M", "alt", "o", "-m", "alt", "-M", "ctrl", "a", "-m", "ctrl", "0", "-k", "Return"});
  std::string errors;
  ASSERT_EQ(WaitForExit(child_, kPatientSeconds, &errors), 0) << errors;
  // The lock's 0 is brought to a second: the check box turns it off.
  EXPECT_EQ(ReadFile(path_), file + "待ち秒数=120\nロック秒数=1\n");
  const IdleSettings idle = ReadIdleSettings(ReadFile(path_));
  EXPECT_EQ(idle.waitSeconds, 120);
  EXPECT_EQ(idle.lockSeconds, 1);
}

// 線の数 changed in the window, then the saver on the same desktop: its
// output shows the core's picture of that many lines.
TEST_F(SettingsWindowOnSway, TheNextSaverRunDrawsTheLineCountSetInTheWindow) {
  WriteFile(path_, "[ゆらぽん]\n線の数=30\n細かさ=300\n先頭色=0\n最後尾色=0\n変化量=8\n");
  ASSERT_NO_FATAL_FAILURE(Start({}));
  Keys({"-M", "alt", "l", "-m", "alt", "-M", "ctrl", "a", "-m", "ctrl", "7", "-k", "Return"});
  std::string errors;
  ASSERT_EQ(WaitForExit(child_, kPatientSeconds, &errors), 0) << errors;

  std::vector<std::string> environment = session_.ClientEnvironment();
  environment.push_back("XDG_CONFIG_HOME=" + config_.path);
  saver_ = StartProgram(std::getenv("YURAPON_SAVER"), {"--wayland", "--seed", "4321", "--frames", "60"}, environment);
  ASSERT_TRUE(WaitForOutput(saver_, "stopped after 60 frames on " + outputs_[0], 1, kPatientSeconds))
      << "the saver never drew its frames; said: " << saver_.outText;
  const Image shown = session_.Screenshot(outputs_[0]);
  const Settings seven{7, 300, 0, 0, 8};
  const AnimationState expected = ExpectedRibbon(RibbonSeed(4321, 0), shown.width, shown.height, seven, 60);
  ExpectRibbon(shown, expected, true, "7 lines");
  ExpectEveryLineShown(shown, expected, "7 lines");
  EXPECT_EQ(shown.pixels, CorePicture(seven, RibbonSeed(4321, 0), shown.width, shown.height, 60).pixels);
}

TEST_F(SettingsWindowOnSway, ThePreviewShowsTheCoresRibbonForTheWindowsSettings) {
  WriteFile(path_, "[ゆらぽん]\n線の数=30\n細かさ=300\n先頭色=0\n最後尾色=0\n変化量=8\n");
  ASSERT_NO_FATAL_FAILURE(Start({"--seed", "4321", "--preview-frames", "60"}));
  Settings settings = ReadSettingsFile(path_);
  ASSERT_EQ(settings.lineCount, 30);
  ExpectPreview(settings);
  Keys({"-M", "alt", "l", "-m", "alt", "-M", "ctrl", "a", "-m", "ctrl", "7", "-k", "Tab"});
  settings.lineCount = 7;
  ExpectPreview(settings);
}

}  // namespace
