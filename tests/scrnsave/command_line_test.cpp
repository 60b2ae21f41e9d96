/*
 * Runs tables of command lines through ParseSaverCommand, one of accepted forms with the mode and
 * window number each must give, one of forms that must come back as Invalid.
 */
#include <gtest/gtest.h>

#include "scrnsave/command_line.h"

// A blank line means Configure. Either prefix and either case work, and a number may follow after
// spaces or a colon; without one the window is 0.
TEST(CommandLine, SwitchesAsWindowsGivesThem) {
  struct Row { const char* text; SaverMode mode; uintptr_t window; };
  const Row rows[] = {
      {"", SaverMode::Configure, 0},
      {"   ", SaverMode::Configure, 0},
      {"/s", SaverMode::Saver, 0},
      {"/S", SaverMode::Saver, 0},
      {"-s", SaverMode::Saver, 0},
      {"  /s  ", SaverMode::Saver, 0},
      {"/p 1234", SaverMode::Preview, 1234},
      {"/P:1234", SaverMode::Preview, 1234},
      {"-p   65566", SaverMode::Preview, 65566},
      {"/c", SaverMode::Configure, 0},
      {"/C", SaverMode::Configure, 0},
      {"-c", SaverMode::Configure, 0},
      {"/c:4242", SaverMode::Configure, 4242},
      {"/c 4242", SaverMode::Configure, 4242},
      {"/a 77", SaverMode::ChangePassword, 77},
      {"/A:77", SaverMode::ChangePassword, 77},
  };
  for (const Row& row : rows) {
    const SaverCommand command = ParseSaverCommand(row.text);
    EXPECT_EQ(command.mode, row.mode) << '"' << row.text << '"';
    EXPECT_EQ(command.window, row.window) << '"' << row.text << '"';
  }
}

// Preview and password change need a nonzero number, while Configure may omit it but not leave a
// colon bare. Trailing text, a second number, a sign and a value too large for the window type are
// all refused.
TEST(CommandLine, AnythingElseIsRejected) {
  const char* rows[] = {"/x", "/", "-", "s", "/s junk", "/sx", "/p", "/p:", "/p abc", "/p 12x", "/p 0",
                        "/p -5", "/c:", "/c:abc", "/s:1", "/p 99999999999999999999999999", "/a",
                        "/p 1 2", "\x82\xe4"};
  for (const char* text : rows) {
    EXPECT_EQ(ParseSaverCommand(text).mode, SaverMode::Invalid) << '"' << text << '"';
  }
}
