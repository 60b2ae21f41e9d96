#pragma once
#include <cstdint>
#include <vector>

#include "animation/random.h"
#include "animation/segment.h"

// What the colour rules see of a ribbon: its trail, how its colours move,
// and the sequence its random numbers come from.
struct TrailColours {
  std::vector<Segment>& trail;  // index 0 the oldest, index lineCount the head
  int32_t lineCount;
  int32_t tailColourMode;
  int32_t changeAmount;
  RandomGenerator* ownRandom;  // nullptr: the process-wide sequence
};

// +1 or −1, biased toward the middle of 0 … 255 so colours do not stick;
// from the process-wide sequence, or from the ribbon's.
int32_t RandomSign(int32_t value);
int32_t RandomSign(const TrailColours& state, int32_t value);

// One component of trail position `from`, stepped by ±changeAmount, becomes
// that component of position `to`; the other two are copied.
void ColourStep(const TrailColours& state, int32_t from, int32_t to);

void InitTrailColours(const TrailColours& state);
void DriftColours(const TrailColours& state);

// A segment's colour with each component clamped to 0 … 255: what every
// front end draws with.  The components themselves may stray past either
// end while they drift.
struct ClampedColour {
  uint8_t red, green, blue;
};
ClampedColour ClampColour(int32_t red, int32_t green, int32_t blue);

// tailColourMode values.
constexpr int32_t kFadeMode = 0;
constexpr int32_t kRandomWalkMode = 1;
