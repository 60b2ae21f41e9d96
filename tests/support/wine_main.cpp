#include <gtest/gtest.h>

// Windows tests run with the profile and windows of a real process; each
// test cleans up after itself.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
