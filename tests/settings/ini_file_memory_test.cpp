// What the reader allocates while it reads, counted by replacing the global
// allocation functions in this test program: it may grow with the names it
// looks for, never with the length of a line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "settings/ini_file.h"

namespace {

bool counting = false;
size_t allocated = 0;

}  // namespace

void* operator new(size_t size) {
  if (counting) allocated += size;
  if (void* block = std::malloc(size != 0 ? size : 1)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }

namespace {

size_t AllocatedWhileReading(const std::string& file) {
  ReadSettingsText(file);  // builds the reader's own tables once
  allocated = 0;
  counting = true;
  const Settings read = ReadSettingsText(file);
  counting = false;
  EXPECT_EQ(read.changeAmount, 3) << "the key after the long line";
  return allocated;
}

TEST(ReadSettingsText, MemoryDoesNotGrowWithTheLongestLine) {
  const std::string section = "[\x82\xe4\x82\xe7\x82\xdb\x82\xf1]\r\n";
  const std::string key = "\x95\xcf\x89\xbb\x97\xca=3\r\n";
  // Lines of each kind the reader walks: one no key can be, one that stays
  // a key's name through its blanks, a section line that never closes, and
  // a key's long value.
  const std::string bulk[] = {std::string(2 << 20, 'x'), "\x90\xfc\x82\xcc\x90\x94" + std::string(2 << 20, ' '),
                              "[" + std::string(2 << 20, 'x'),
                              "\x8d\xd7\x82\xa9\x82\xb3=1" + std::string(2 << 20, ' ')};
  for (const std::string& line : bulk) {
    const size_t small = AllocatedWhileReading(section + line.substr(0, 100) + "\r\n" + key);
    const size_t large = AllocatedWhileReading(section + line + "\r\n" + key);
    EXPECT_EQ(large, small) << line.substr(0, 8);
    EXPECT_LT(large, 4096u) << line.substr(0, 8);
  }
}

}  // namespace
