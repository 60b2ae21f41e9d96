#pragma once
#include <cstdint>

struct AnimationState;

// +1 or −1, biased toward the middle of 0 … 255 so colours do not stick;
// from the process-wide sequence, or from the ribbon's.
int32_t RandomSign(int32_t value);
int32_t RandomSign(AnimationState& state, int32_t value);

// One component of trail position `from`, stepped by ±changeAmount, becomes
// that component of position `to`; the other two are copied.
void ColourStep(AnimationState& state, int32_t from, int32_t to);

void InitTrailColours(AnimationState& state);
void DriftColours(AnimationState& state);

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
