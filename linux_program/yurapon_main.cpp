// The ribbon as an X11 program that XScreenSaver can run: on the root
// window, in a window it is given, or in a window of its own; or as a
// saver on every output of a Wayland compositor.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "linux_program/config_path.h"
#include "linux_program/front_end_choice.h"
#include "linux_program/program_options.h"
#include "linux_program/ribbon_on_wayland.h"
#include "linux_program/ribbon_on_x11.h"
#include "settings/settings_file_posix.h"

int main(int argc, char** argv) {
  ProgramOptions options;
  std::string error;
  if (!ParseOptions(std::vector<std::string>(argv + 1, argv + argc), std::getenv("XSCREENSAVER_WINDOW"), options,
                    error)) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for the options.\n", kProgram, error.c_str(), kProgram);
    return 2;
  }
  if (options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("%s %s\n", kProgram, YURAPON_VERSION);
    return 0;
  }
  FrontEnd frontEnd = FrontEnd::X11;
  if (!ChooseFrontEnd(options, std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"), frontEnd, error)) {
    std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
    return 2;
  }
  const Settings settings =
      WithOverrides(SettingsFileCounts(options) ? ReadSettingsFile(SettingsFilePath()) : Settings{}, options);
  if (frontEnd == FrontEnd::Wayland) return RunRibbonOnWayland(options, settings);
  return RunRibbonOnX11(options, settings);
}
