#include <gtest/gtest.h>

#include "linux_program/config_path.h"

namespace {

TEST(SettingsFilePath, FollowsTheXdgRule) {
  struct Row {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Row rows[] = {
      {"/x/conf", "/home/u", "/x/conf/yurapon/ゆらぽん.ini"},
      {nullptr, "/home/u", "/home/u/.config/yurapon/ゆらぽん.ini"},
      {"", "/home/u", "/home/u/.config/yurapon/ゆらぽん.ini"},
      {"relative/conf", "/home/u", "/home/u/.config/yurapon/ゆらぽん.ini"},
      {"/x/conf", "", "/x/conf/yurapon/ゆらぽん.ini"},
      {nullptr, "", ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(SettingsFilePath(row.xdg, row.home), row.expected) << (row.xdg ? row.xdg : "unset") << " " << row.home;
  }
}

}  // namespace
