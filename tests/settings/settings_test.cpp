#include <gtest/gtest.h>

#include <string>

#include "settings/settings.h"
#include "support/settings_printer.h"

#ifndef _WIN32
#include <iconv.h>

namespace {
std::string ToCp932(const std::string& utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  std::string in = utf8, out(64, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  size_t inLeft = in.size(), outLeft = out.size();
  const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  EXPECT_NE(result, static_cast<size_t>(-1)) << utf8;
  out.resize(out.size() - outLeft);
  return out;
}
}  // namespace

TEST(SettingsTable, FileBytesAreTheCodePage932FormOfTheNames) {
  for (const SettingDescription& row : kSettingTable) EXPECT_EQ(row.keyCp932, ToCp932(row.keyUtf8)) << row.keyUtf8;
  EXPECT_EQ(kSectionCp932, ToCp932(kProgramNameUtf8));
}
#endif

TEST(SettingsTable, DefaultsAndRangesAreTheDialogs) {
  struct Row { int32_t Settings::*field; const char* key; int32_t defaultValue, minimum, maximum; };
  const Row rows[] = {
      {&Settings::lineCount, "線の数", 150, 1, 999},
      {&Settings::fineness, "細かさ", 900, 100, 4999},
      {&Settings::headColourDrift, "先頭色", 1, 0, 1},
      {&Settings::tailColourMode, "最後尾色", 1, 0, 1},
      {&Settings::changeAmount, "変化量", 8, 1, 64},
  };
  // These five are read and written first, in this order; settings added
  // since follow them.
  ASSERT_GE(kSettingTable.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const SettingDescription& row = kSettingTable[i];
    EXPECT_EQ(row.field, rows[i].field) << "file order, row " << i;
    EXPECT_STREQ(row.keyUtf8, rows[i].key);
    EXPECT_EQ(row.defaultValue, rows[i].defaultValue) << row.keyUtf8;
    EXPECT_EQ(row.minimum, rows[i].minimum) << row.keyUtf8;
    EXPECT_EQ(row.maximum, rows[i].maximum) << row.keyUtf8;
  }
}

TEST(SettingsTable, EveryRowIsWellFormed) {
  for (size_t i = 0; i < kSettingTable.size(); ++i) {
    const SettingDescription& row = kSettingTable[i];
    EXPECT_EQ(Settings{}.*row.field, row.defaultValue) << row.keyUtf8 << ": a fresh record holds the defaults";
    EXPECT_LE(row.minimum, row.defaultValue) << row.keyUtf8;
    EXPECT_LE(row.defaultValue, row.maximum) << row.keyUtf8;
    EXPECT_EQ(&DescriptionOf(row.field), &row) << row.keyUtf8;
    if (!IsNumber(row)) {
      EXPECT_EQ(row.minimum, 0) << row.keyUtf8 << ": a mode's values count from 0";
    }
    for (size_t j = 0; j < i; ++j) {
      EXPECT_NE(row.field, kSettingTable[j].field) << row.keyUtf8 << " and " << kSettingTable[j].keyUtf8;
      EXPECT_STRNE(row.keyUtf8, kSettingTable[j].keyUtf8);
      EXPECT_STRNE(row.optionName, kSettingTable[j].optionName) << row.keyUtf8;
    }
  }
}

TEST(SettingsClamp, OnlyTheNumbersAreClamped) {
  // The three numbers and two modes of the original design, by hand.
  Settings stored;
  stored.lineCount = -1;
  stored.fineness = 2147483647;
  stored.headColourDrift = 7;
  stored.tailColourMode = -2;
  stored.changeAmount = 0;
  const Settings used = ClampForAnimation(stored);
  EXPECT_EQ(used.lineCount, 1);
  EXPECT_EQ(used.fineness, 4999);
  EXPECT_EQ(used.changeAmount, 1);
  EXPECT_EQ(used.headColourDrift, 7);
  EXPECT_EQ(used.tailColourMode, -2);
  EXPECT_EQ(stored.lineCount, -1) << "the stored record keeps its value";
  for (const auto field : {&Settings::lineCount, &Settings::fineness, &Settings::changeAmount}) {
    EXPECT_TRUE(IsNumber(DescriptionOf(field))) << DescriptionOf(field).keyUtf8;
  }
  for (const auto field : {&Settings::headColourDrift, &Settings::tailColourMode}) {
    EXPECT_FALSE(IsNumber(DescriptionOf(field))) << DescriptionOf(field).keyUtf8;
  }
  // Every row of the table, those added since included: a number below
  // or above its range comes into it, a mode stays as it was stored.
  for (const SettingDescription& row : kSettingTable) {
    for (const int32_t value : {INT32_MIN, row.minimum - 1, row.maximum + 1, INT32_MAX}) {
      Settings odd;
      odd.*row.field = value;
      const int32_t expected = IsNumber(row) ? (value < row.minimum ? row.minimum : row.maximum) : value;
      EXPECT_EQ(ClampForAnimation(odd).*row.field, expected) << row.keyUtf8 << " stored as " << value;
      EXPECT_EQ(ClampForAnimation(odd).*row.field == odd.*row.field, !IsNumber(row)) << row.keyUtf8;
    }
  }
}

TEST(SettingsRecord, EqualOnlyWhenEverySettingIs) {
  const Settings base{150, 900, 1, 1, 8};
  EXPECT_EQ(base, Settings{});
  for (const SettingDescription& row : kSettingTable) {
    Settings other = base;
    other.*row.field += 1;
    EXPECT_FALSE(base == other) << row.keyUtf8;
    EXPECT_TRUE(base != other) << row.keyUtf8;
  }
  EXPECT_EQ(::testing::PrintToString(Settings{-7, 5000, 7, 2, 65}).rfind("{線の数=-7, 細かさ=5000, 先頭色=7, 最後尾色=2, 変化量=65", 0),
            0u)
      << "a failure names every setting by its key";
  Settings numbered;
  int32_t value = 100;
  for (const SettingDescription& row : kSettingTable) numbered.*row.field = value++;
  const std::string printed = ::testing::PrintToString(numbered);
  value = 100;
  for (const SettingDescription& row : kSettingTable) {
    EXPECT_NE(printed.find(std::string(row.keyUtf8) + "=" + std::to_string(value++)), std::string::npos)
        << printed << " lacks " << row.keyUtf8;
  }
}
