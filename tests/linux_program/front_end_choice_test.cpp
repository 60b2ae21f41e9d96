#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linux_program/front_end_choice.h"

namespace {

ProgramOptions Parsed(const std::vector<std::string>& arguments, const char* screensaverWindow = nullptr) {
  ProgramOptions options;
  std::string error;
  EXPECT_TRUE(ParseOptions(arguments, screensaverWindow, options, error)) << error;
  return options;
}

TEST(FrontEndChoice, WaylandWhenAskedOrWhenOnlyWaylandIsThere) {
  struct Row {
    const char* what;
    std::vector<std::string> arguments;
    const char* screensaverWindow;
    const char* waylandDisplay;
    const char* display;
    FrontEnd expected;
  };
  const Row rows[] = {
      {"--wayland", {"--wayland"}, nullptr, "wayland-1", ":0", FrontEnd::Wayland},
      {"--wayland with no WAYLAND_DISPLAY", {"--wayland"}, nullptr, nullptr, ":0", FrontEnd::Wayland},
      {"only WAYLAND_DISPLAY", {}, nullptr, "wayland-1", nullptr, FrontEnd::Wayland},
      {"an empty DISPLAY counts as none", {}, nullptr, "wayland-1", "", FrontEnd::Wayland},
      {"both: X11, as XWayland serves it", {}, nullptr, "wayland-1", ":0", FrontEnd::X11},
      {"only DISPLAY", {}, nullptr, nullptr, ":0", FrontEnd::X11},
      {"neither", {}, nullptr, nullptr, nullptr, FrontEnd::X11},
      {"an empty WAYLAND_DISPLAY counts as none", {}, nullptr, "", nullptr, FrontEnd::X11},
      {"XScreenSaver's window", {}, "0x200001", "wayland-1", nullptr, FrontEnd::X11},
      {"the saver, on Wayland", {"--saver"}, nullptr, "wayland-1", nullptr, FrontEnd::Wayland},
      {"the saver, on X11", {"--saver"}, nullptr, nullptr, ":0", FrontEnd::X11},
      {"settings and standard options", {"--lines", "20", "--fps", "--delay", "0", "--mono", "--seed", "3",
                                         "--frames", "9"}, nullptr, "wayland-1", nullptr, FrontEnd::Wayland},
  };
  for (const Row& row : rows) {
    FrontEnd chosen = FrontEnd::X11;
    std::string error;
    EXPECT_TRUE(ChooseFrontEnd(Parsed(row.arguments, row.screensaverWindow), row.waylandDisplay, row.display,
                               chosen, error))
        << row.what << ": " << error;
    EXPECT_EQ(chosen, row.expected) << row.what;
  }
}

TEST(FrontEndChoice, X11OptionsOnWaylandAreRefusedByName) {
  struct Row {
    std::vector<std::string> arguments;
    const char* display;
    const char* message;
  };
  const Row rows[] = {
      {{"--wayland", "--root"}, ":0", "--root is an X11 option; it means nothing with --wayland"},
      {{"--window-id", "7"}, nullptr, "--window-id is an X11 option; it means nothing on Wayland (WAYLAND_DISPLAY"},
      {{"--wayland", "--display", ":1"}, nullptr, "--display is an X11 option"},
      {{"--wayland", "--window"}, nullptr, "--window is an X11 option"},
      {{"--wayland", "--visual=best"}, nullptr, "--visual is an X11 option"},
      {{"--wayland", "-install"}, nullptr, "--install is an X11 option"},
      {{"--wayland", "--noinstall"}, nullptr, "--noinstall is an X11 option"},
      {{"--wayland", "--pair"}, nullptr, "--pair is an X11 option"},
      {{"--wayland", "--monitors", "each"}, nullptr, "--monitors is an X11 option; it means nothing with --wayland, where"},
  };
  for (const Row& row : rows) {
    FrontEnd chosen = FrontEnd::X11;
    std::string error;
    EXPECT_FALSE(ChooseFrontEnd(Parsed(row.arguments), "wayland-1", row.display, chosen, error)) << row.message;
    EXPECT_NE(error.find(row.message), std::string::npos) << error;
  }
  FrontEnd chosen = FrontEnd::X11;
  std::string error;
  EXPECT_FALSE(ChooseFrontEnd(Parsed({"--wayland"}, "0x200001"), "wayland-1", nullptr, chosen, error));
  EXPECT_NE(error.find("XSCREENSAVER_WINDOW"), std::string::npos) << error;
}

}  // namespace
