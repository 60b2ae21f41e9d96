#pragma once
#include <cstdint>

// The linear congruential generator of the classic C run-time.  It is ours
// rather than the platform's so that every build draws the same numbers
// from the same seed.
constexpr int32_t kRandomMax = 32767;

// One sequence of draws.  A ribbon normally draws from the process-wide
// one; ribbons that run side by side each keep their own, so that they
// never move in step.
struct RandomGenerator {
  uint32_t state = 1;
};

void RandomSeed(RandomGenerator& generator, uint32_t seed);
// The next draw, 0 … kRandomMax.
int32_t RandomNext(RandomGenerator& generator);

// The process-wide sequence.
void RandomSeed(uint32_t seed);
int32_t RandomNext();
