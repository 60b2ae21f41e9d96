#pragma once
// What the tests of the real settings window share: the settings folder of
// a run, file bytes in and out, and the core's picture of the ribbon that
// the preview (and the saver) must show.
#include <cstdint>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "x11/x11_test_support.h"

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// $XDG_CONFIG_HOME of one run, with the program's folder made in it and
// the settings file's path.
struct SettingsFolder {
  TempFolder config;
  std::string folder = config.path + "/yurapon";
  std::string path = folder + "/ゆらぽん.ini";
  SettingsFolder();
};

// The core's picture of the ribbon for these settings and seed after
// `frames` frames at this size: the trail drawn oldest first on black.
Image CorePicture(const Settings& settings, uint32_t seed, int width, int height, int frames);

// Whether `part` stands somewhere in `whole`, pixel for pixel.
bool Contains(const Image& whole, const Image& part);

size_t LitPixels(const Image& image);

// Every segment of `expected`'s trail that the program shows (all but the
// oldest, which the newest frame erased) has a lit pixel beside its middle:
// with ExpectRibbon, which finds nothing lit off the trail, the picture
// holds that many lines and no more.
void ExpectEveryLineShown(const Image& image, const AnimationState& expected, const std::string& what);

// Runs `program` instead of the settings window for one StartYurapon.
Child StartProgram(const char* program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment = {});
