// The ribbon as an X11 program that XScreenSaver can run: on the root
// window, in a window it is given, or in a window of its own.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "hack/ribbon_hack.h"
#include "settings/settings_file_posix.h"
#include "x11/config_path.h"
#include "x11/options.h"
#include "x11/saver_layer.h"
#include "wayland/front_end_choice.h"
#include "wayland/ribbon_on_wayland.h"

int main(int argc, char** argv) {
  X11Options options;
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

  SaverLayerOptions layer;
  layer.program = kProgram;
  layer.windowClass = "Yurapon";
  layer.titleUtf8 = kProgramNameUtf8;
  layer.displayName = options.displayName;
  layer.root = options.root;
  layer.windowId = options.windowId;
  layer.framePeriodNs = static_cast<int64_t>(options.delayMicroseconds) * 1000;
  layer.showFps = options.showFps;
  layer.mono = options.mono;
  layer.frameLimit = options.frameLimit;
  // XScreenSaver runs one program per monitor itself; only by hand on the
  // root window does the program share its picture among monitors.
  layer.monitorMode = options.underXScreenSaver ? 0 : settings.monitorMode;
  return RunSaverLayer(layer, [&settings, &options](std::size_t index, std::size_t count) {
    return MakeRibbonHack(settings, options.seed, index, count);
  });
}
