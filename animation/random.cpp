/*
 * Hands out bits 16 to 30 of a 32-bit state that wraps modulo 2^32, from a caller's generator or
 * the one shared here.
 */
#include "animation/random.h"

namespace {
RandomGenerator processGenerator;
}

void RandomSeed(RandomGenerator& generator, uint32_t seed) { generator.state = seed; }

int32_t RandomNext(RandomGenerator& generator) {
  generator.state = generator.state * 214013u + 2531011u;
  return static_cast<int32_t>((generator.state >> 16) & 0x7FFFu);
}

void RandomSeed(uint32_t seed) { RandomSeed(processGenerator, seed); }

int32_t RandomNext() { return RandomNext(processGenerator); }
