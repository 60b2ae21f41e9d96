#include "animation/colours.h"

#include "animation/random.h"

namespace {

int32_t& Component(Segment& segment, int32_t which) {
  switch (which) {
    case 0: return segment.red;
    case 1: return segment.green;
    default: return segment.blue;
  }
}

int32_t ComponentValue(const Segment& segment, int32_t which) {
  return which == 0 ? segment.red : (which == 1 ? segment.green : segment.blue);
}

void Fade(const TrailColours& state) {
  const int32_t n = state.lineCount;
  const Segment& head = state.trail[n];
  for (int32_t k = 0; k < n; ++k) {
    Segment& s = state.trail[k];
    s.red = head.red * k / n;
    s.green = head.green * k / n;
    s.blue = head.blue * k / n;
  }
}

void Blacken(Segment& segment) { segment.red = segment.green = segment.blue = 0; }

int32_t Clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

int32_t RibbonRandom(const TrailColours& state) {
  return state.ownRandom != nullptr ? RandomNext(*state.ownRandom) : RandomNext();
}

}  // namespace

int32_t RandomSign(int32_t value) {
  const int32_t r = RandomNext() % 256;
  return value <= r ? 1 : -1;
}

int32_t RandomSign(const TrailColours& state, int32_t value) {
  const int32_t r = RibbonRandom(state) % 256;
  return value <= r ? 1 : -1;
}

void ColourStep(const TrailColours& state, int32_t from, int32_t to) {
  const int32_t which = RibbonRandom(state) % 3;
  const Segment source = state.trail[from];
  Segment& target = state.trail[to];
  const int32_t stepped = ComponentValue(source, which);
  target.red = source.red;
  target.green = source.green;
  target.blue = source.blue;
  Component(target, which) = stepped + RandomSign(state, stepped) * state.changeAmount;
}

void InitTrailColours(const TrailColours& state) {
  const int32_t n = state.lineCount;
  Segment& head = state.trail[n];
  head.red = 128 + RibbonRandom(state) % 128;
  head.green = 128 + RibbonRandom(state) % 128;
  head.blue = 128 + RibbonRandom(state) % 128;
  if (state.tailColourMode == kFadeMode) {
    Fade(state);
    return;
  }
  // Any mode but fade starts as the random walk, as the settings dialog shows
  // every non-zero mode as the random choice.
  for (int32_t f = n; f >= 2; --f) ColourStep(state, f, f - 1);
  Blacken(state.trail[0]);
}

void DriftColours(const TrailColours& state) {
  const int32_t n = state.lineCount;
  if (state.tailColourMode == kFadeMode) {
    ColourStep(state, n, n);
    Fade(state);
  } else if (state.tailColourMode == kRandomWalkMode) {
    const int32_t which = RibbonRandom(state) % 3;
    const int32_t sign = RandomSign(state, ComponentValue(state.trail[n], which));
    const int32_t shift = (sign * (RibbonRandom(state) % state.changeAmount)) / 2;
    for (int32_t k = n; k >= 1; --k) Component(state.trail[k], which) += shift;
    Blacken(state.trail[0]);
  }
}

ClampedColour ClampColour(int32_t red, int32_t green, int32_t blue) {
  return {static_cast<uint8_t>(Clamp255(red)), static_cast<uint8_t>(Clamp255(green)),
          static_cast<uint8_t>(Clamp255(blue))};
}
