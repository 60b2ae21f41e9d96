// yurapon-settings: the settings window of the Linux program, for desktops
// that have no settings page for a screen saver.
#include <gtkmm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "linux_program/config_path.h"
#include "settings_window/settings_window.h"

namespace {

const char* const kUsage =
    "usage: yurapon-settings [--seed N] [--preview-frames N]\n"
    "Opens the settings window; OK stores the settings in the file the saver reads:\n"
    "  %s\n"
    "  --seed N            the preview's seed, for tests (default: a new one each start)\n"
    "  --preview-frames N  the preview stops after N frames, for tests\n"
    "  --version, --help\n";

bool ReadNumber(const char* text, long long maximum, long long& value) {
  char* end = nullptr;
  errno = 0;
  const long long parsed = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || parsed < 0 || parsed > maximum) return false;
  value = parsed;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  SettingsWindowOptions options;
  options.path = SettingsFilePath();
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    if (option.rfind("--", 0) == 0) option.erase(0, 1);
    if (option == "-help") {
      std::printf(kUsage, options.path.c_str());
      return 0;
    }
    if (option == "-version") {
      std::printf("yurapon-settings %s\n", YURAPON_VERSION);
      return 0;
    }
    long long value = 0;
    if ((option == "-seed" || option == "-preview-frames") && i + 1 < argc &&
        ReadNumber(argv[i + 1], option == "-seed" ? 0xffffffffll : 0x7fffffffll, value)) {
      if (option == "-seed") options.seed = static_cast<uint32_t>(value);
      else options.previewFrames = value;
      ++i;
      continue;
    }
    std::fprintf(stderr, "yurapon-settings: %s \"%s\"\n",
                 option == "-seed" || option == "-preview-frames" ? "needs a whole number after" : "unknown option",
                 argv[i]);
    return 2;
  }
  if (options.path.empty()) {
    std::fprintf(stderr, "yurapon-settings: no home folder and no XDG_CONFIG_HOME: nowhere to keep the settings\n");
    return 1;
  }
  // Each start is a window of its own, whatever else runs.
  auto application = Gtk::Application::create("", Gio::Application::Flags::NON_UNIQUE);
  // 0 after OK has stored, 1 when the window closed without.
  int status = 1;
  options.exitStatus = &status;
  char* programOnly[] = {argv[0], nullptr};
  application->make_window_and_run<SettingsWindow>(1, programOnly, options);
  return status;
}
