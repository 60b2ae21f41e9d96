#include "linux_program/front_end_choice.h"

namespace {

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

bool MeansSomethingOnWayland(const std::string& name) {
  for (const OptionRow& row : kOptionRows) {
    if (name == row.name) return row.reach == OptionReach::X11AndWayland;
  }
  return false;
}

}  // namespace

bool ChooseFrontEnd(const ProgramOptions& options, const char* waylandDisplay, const char* display, FrontEnd& frontEnd,
                    std::string& error) {
  const bool byItself = !options.underXScreenSaver && Set(waylandDisplay) && !Set(display);
  frontEnd = options.wayland || byItself ? FrontEnd::Wayland : FrontEnd::X11;
  if (frontEnd == FrontEnd::X11) return true;
  const std::string why = options.wayland ? "with --wayland"
                                          : "on Wayland (WAYLAND_DISPLAY is set and DISPLAY is not; "
                                            "set DISPLAY to run it on X11)";
  if (options.underXScreenSaver) {
    error = "XSCREENSAVER_WINDOW names an X11 window, which cannot be drawn in " + why;
    return false;
  }
  // Every output has a ribbon of its own on Wayland; 複数画面 is for X11's
  // one window over several monitors.
  for (size_t k = 0; k < kSettingOptions.size(); ++k) {
    if (kSettingOptions[k].field == &Settings::monitorMode && options.overrides[k]) {
      error = std::string("--") + kSettingOptions[k].name + " is an X11 option; it means nothing " + why +
              ", where every output has a ribbon of its own";
      return false;
    }
  }
  for (const std::string& name : options.given) {
    if (!MeansSomethingOnWayland(name)) {
      error = "--" + name + " is an X11 option; it means nothing " + why;
      return false;
    }
  }
  return true;
}
