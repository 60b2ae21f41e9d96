#pragma once
#include <cstdint>

// The process-wide linear congruential generator of the classic C run-time.
// It is ours rather than the platform's so that every build draws the same
// numbers from the same seed.
constexpr int32_t kRandomMax = 32767;

void RandomSeed(uint32_t seed);
// Where the generator stands: RandomSeed of it goes on from there, so that
// several animations in one process can each keep a generator of their own.
uint32_t RandomState();
// The next draw, 0 … kRandomMax.
int32_t RandomNext();
