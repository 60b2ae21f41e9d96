#include "animation/random.h"

namespace {
uint32_t randomState = 1;
}

void RandomSeed(uint32_t seed) { randomState = seed; }

uint32_t RandomState() { return randomState; }

int32_t RandomNext() {
  randomState = randomState * 214013u + 2531011u;
  return static_cast<int32_t>((randomState >> 16) & 0x7FFFu);
}
