#include "animation/ribbon.h"

#include <cmath>

#include "animation/colours.h"
#include "animation/random.h"

namespace {

int32_t DrawMultiplier(AnimationState& state) { return RibbonRandom(state) % kMultiplierCount + 1; }

TrailColours ColoursOf(AnimationState& state) {
  return {state.trail, state.lineCount, state.tailColourMode, state.changeAmount,
          state.ownSequence ? &state.ownRandom : nullptr};
}

// The table index for a sample; the operands are never negative, so the
// remainder is the signed one either way.
int32_t Wrap(int64_t sample, int32_t fineness) { return static_cast<int32_t>(sample % fineness); }

int32_t Scale(int32_t tableValue, int32_t centre) {
  return centre + (tableValue * centre) / kFixedOne;
}

void BuildRibbon(AnimationState& state, int32_t clientWidth, int32_t clientHeight, const Settings& stored) {
  const Settings used = ClampForAnimation(stored);
  state.lineCount = used.lineCount;
  state.fineness = used.fineness;
  state.headColourDrift = used.headColourDrift;
  state.tailColourMode = used.tailColourMode;
  state.changeAmount = used.changeAmount;

  state.centreX = clientWidth / 2;
  state.centreY = clientHeight / 2;
  state.phaseOffset = state.fineness / 3;
  state.multiplierAX = state.multiplierAY = 1;
  state.multiplierBX = state.multiplierBY = 1;
  state.frameCounter = 0;

  const int32_t t = state.fineness;
  state.sineTable.assign(t, 0);
  state.cosineTable.assign(t, 0);
  for (int32_t i = 0; i < t; ++i) {
    const double angle = (i * kTwoPi) / t;
    state.sineTable[i] = static_cast<int32_t>(std::sin(angle) * kFixedOne);
    state.cosineTable[i] = static_cast<int32_t>(std::cos(angle) * kFixedOne);
  }

  state.trail.assign(state.lineCount + 1, Segment{0, 0, 0, 0, 0, 0, 0});
  InitTrailColours(ColoursOf(state));
}

}  // namespace

int32_t RibbonRandom(AnimationState& state) {
  return state.ownSequence ? RandomNext(state.ownRandom) : RandomNext();
}

void StartRibbon(AnimationState& state, int32_t clientWidth, int32_t clientHeight, const Settings& stored,
                 uint32_t seed) {
  RandomSeed(seed);
  state.ownSequence = false;
  BuildRibbon(state, clientWidth, clientHeight, stored);
}

void StartRibbonOwnSequence(AnimationState& state, int32_t clientWidth, int32_t clientHeight,
                            const Settings& stored, uint32_t seed) {
  state.ownSequence = true;
  RandomSeed(state.ownRandom, seed);
  BuildRibbon(state, clientWidth, clientHeight, stored);
}

void AdvanceRibbon(AnimationState& state) {
  const int32_t t = state.frameCounter;
  const int32_t period = state.fineness;
  if (t == 0) {
    state.multiplierAX = DrawMultiplier(state);
    state.multiplierAY = DrawMultiplier(state);
  }
  if (state.phaseOffset + t == period) {
    state.multiplierBX = DrawMultiplier(state);
    state.multiplierBY = DrawMultiplier(state);
  }

  std::vector<Segment>& trail = state.trail;
  const int32_t n = state.lineCount;
  for (int32_t j = 0; j < n; ++j) {
    trail[j].x1 = trail[j + 1].x1;
    trail[j].y1 = trail[j + 1].y1;
    trail[j].x2 = trail[j + 1].x2;
    trail[j].y2 = trail[j + 1].y2;
  }

  Segment& head = trail[n];
  const int64_t b = static_cast<int64_t>(t) + state.phaseOffset;
  head.x1 = Scale(state.sineTable[Wrap(int64_t{state.multiplierAX} * t, period)], state.centreX);
  head.y1 = Scale(state.cosineTable[Wrap(int64_t{state.multiplierAY} * t, period)], state.centreY);
  head.x2 = Scale(state.sineTable[Wrap(b * state.multiplierBX, period)], state.centreX);
  head.y2 = Scale(state.cosineTable[Wrap(b * state.multiplierBY, period)], state.centreY);

  if (state.headColourDrift == 1) DriftColours(ColoursOf(state));

  state.frameCounter = t + 1 > period ? 0 : t + 1;
}

const Segment& Head(const AnimationState& state) { return state.trail[state.lineCount]; }
