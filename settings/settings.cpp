#include "settings/settings.h"

const std::array<SettingDescription, 5> kSettingTable = {{
    {"線の数", "\x90\xfc\x82\xcc\x90\x94", &Settings::lineCount, 150, 1, 999, 32},
    {"細かさ", "\x8d\xd7\x82\xa9\x82\xb3", &Settings::fineness, 900, 100, 4999, 128},
    {"先頭色", "\x90\xe6\x93\xaa\x90\x46", &Settings::headColourDrift, 1, 0, 1, 0},
    {"最後尾色", "\x8d\xc5\x8c\xe3\x94\xf6\x90\x46", &Settings::tailColourMode, 1, 0, 1, 0},
    {"変化量", "\x95\xcf\x89\xbb\x97\xca", &Settings::changeAmount, 8, 1, 64, 4},
}};

const SettingDescription& DescriptionOf(int32_t Settings::*field) {
  for (const SettingDescription& row : kSettingTable) {
    if (row.field == field) return row;
  }
  return kSettingTable[0];
}

int32_t ClampToRange(int32_t value, int32_t minimum, int32_t maximum) {
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return value;
}

Settings ClampForAnimation(const Settings& stored) {
  Settings clamped = stored;
  for (int32_t Settings::*field : {&Settings::lineCount, &Settings::fineness, &Settings::changeAmount}) {
    const SettingDescription& row = DescriptionOf(field);
    clamped.*field = ClampToRange(stored.*field, row.minimum, row.maximum);
  }
  return clamped;
}
