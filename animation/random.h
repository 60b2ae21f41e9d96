#pragma once
#include <cstdint>

// The process-wide linear congruential generator of the classic C run-time.
// It is ours rather than the platform's so that every build draws the same
// numbers from the same seed.
constexpr int32_t kRandomMax = 32767;

void RandomSeed(uint32_t seed);
// The next draw, 0 … kRandomMax.
int32_t RandomNext();
