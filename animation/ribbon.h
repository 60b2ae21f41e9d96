#pragma once
#include <cstdint>
#include <vector>

#include "animation/random.h"
#include "animation/segment.h"
#include "settings/settings.h"

// Fixed-point scale of the sine and cosine tables.
constexpr int32_t kFixedOne = 1024;
// The turn as the tables have always been built; an exact 2π moves a few
// entries by one.
constexpr double kTwoPi = 6.28318530717959;
constexpr int32_t kMultiplierCount = 5;

struct AnimationState {
  int32_t centreX = 0;
  int32_t centreY = 0;
  std::vector<int32_t> sineTable;
  std::vector<int32_t> cosineTable;
  std::vector<Segment> trail;  // index 0 the oldest, index lineCount the head
  int32_t phaseOffset = 0;
  int32_t multiplierAX = 1, multiplierAY = 1;
  int32_t multiplierBX = 1, multiplierBY = 1;
  int32_t frameCounter = 0;
  // The settings this run uses, clamped to what the animation can survive.
  int32_t lineCount = 0;
  int32_t fineness = 1;
  int32_t headColourDrift = 0;
  int32_t tailColourMode = 0;
  int32_t changeAmount = 1;
  // Where its random numbers come from: the process-wide sequence, unless
  // it runs beside other ribbons and keeps one of its own.
  bool ownSequence = false;
  RandomGenerator ownRandom;
};

// The next draw of the ribbon's sequence.
int32_t RibbonRandom(AnimationState& state);

// Sets up a run for a client area of the given size: seeds the generator,
// then builds the tables, a cleared trail and its colours.
void StartRibbon(AnimationState& state, int32_t clientWidth, int32_t clientHeight, const Settings& stored,
                 uint32_t seed);

// The same for a ribbon that draws from a sequence of its own, started
// from `seed`, and leaves the process-wide one alone.
void StartRibbonOwnSequence(AnimationState& state, int32_t clientWidth, int32_t clientHeight,
                            const Settings& stored, uint32_t seed);

// One frame of motion: new multipliers when due, the trail shift, the new
// head, the colour drift, the frame counter.  Drawing the trail from index 0
// up to the head is the caller's.
void AdvanceRibbon(AnimationState& state);

const Segment& Head(const AnimationState& state);
