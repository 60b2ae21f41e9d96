// The ribbon with any settings, any seed and any client size, over up to
// a whole cycle of frames.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "animation/random.h"
#include "animation/ribbon.h"
#include "fuzz/fuzz_check.h"
#include "settings/settings.h"

namespace {

// Larger than any screen; far below where a coordinate times 1024 leaves 32 bits.
constexpr int32_t kLargestClient = 1 << 16;

int32_t AnySetting(FuzzedDataProvider& input, const SettingDescription& row) {
  if (input.ConsumeBool()) return input.ConsumeIntegral<int32_t>();  // a hand-edited file
  return input.ConsumeIntegralInRange(row.minimum, row.maximum);
}

// The settings whose effect on the ribbon's motion the checks below know;
// 複数画面 and its kind only say where ribbons go.
bool MotionDescribed(const SettingDescription& row) {
  return row.acrossMonitors || row.field == &Settings::lineCount || row.field == &Settings::fineness ||
         row.field == &Settings::headColourDrift || row.field == &Settings::tailColourMode ||
         row.field == &Settings::changeAmount;
}

struct Client {
  int32_t width;
  int32_t height;
};

void CheckPoint(int32_t x, int32_t y, const AnimationState& state, const Client& client, const char* which,
                int32_t frame) {
  FUZZ_CHECK(x >= 0 && x <= 2 * state.centreX && x <= client.width && y >= 0 && y <= 2 * state.centreY &&
                 y <= client.height,
             "frame %d: %s (%d, %d) outside %d x %d", frame, which, x, y, client.width, client.height);
}

void CheckTrailInside(const AnimationState& state, const Client& client, int32_t frame) {
  for (const Segment& s : state.trail) {
    CheckPoint(s.x1, s.y1, state, client, "trail end A", frame);
    CheckPoint(s.x2, s.y2, state, client, "trail end B", frame);
  }
}

bool AtBottomCentre(int32_t x, int32_t y, const AnimationState& state) {
  return x == state.centreX && y == 2 * state.centreY;
}

bool SameColour(const Segment& a, const Segment& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

bool Black(const Segment& s) { return s.red == 0 && s.green == 0 && s.blue == 0; }

int32_t Distance(int32_t a, int32_t b) { return a > b ? a - b : b - a; }

// The head's colour never leaves 0 ... 255 by more than one step, and the
// oldest position stays black so that it erases.
void CheckHeadColour(const AnimationState& state, int32_t frame) {
  const Segment& head = state.trail[state.settings.lineCount];
  for (const int32_t c : {head.red, head.green, head.blue}) {
    FUZZ_CHECK(c >= -state.settings.changeAmount && c <= 255 + state.settings.changeAmount,
               "frame %d: head component %d drifted beyond one step", frame, c);
  }
  FUZZ_CHECK(Black(state.trail[0]), "frame %d: the oldest position is not black, so nothing is erased", frame);
}

// What holds of the colours of the whole trail, whatever the settings.
void CheckColours(const AnimationState& state, int32_t frame) {
  const int32_t n = state.settings.lineCount;
  const Segment& head = state.trail[n];
  const int32_t reach = state.settings.changeAmount;
  if (state.settings.tailColourMode == 0) {
    // A fade: each component lies between black and the head's.
    for (int32_t k = 0; k < n; ++k) {
      const Segment& s = state.trail[k];
      const int32_t pairs[3][2] = {{s.red, head.red}, {s.green, head.green}, {s.blue, head.blue}};
      for (const auto& p : pairs) {
        FUZZ_CHECK((p[1] >= 0 && p[0] >= 0 && p[0] <= p[1]) || (p[1] < 0 && p[0] <= 0 && p[0] >= p[1]),
                   "frame %d: position %d is no fade of the head", frame, k);
      }
    }
  } else {
    // A random walk (every mode but the fade starts as one): neighbours
    // behind the head differ by one step in one component, however the
    // whole walk has drifted.
    for (int32_t k = 2; k <= n; ++k) {
      const Segment& a = state.trail[k];
      const Segment& b = state.trail[k - 1];
      const int32_t d[3] = {Distance(a.red, b.red), Distance(a.green, b.green), Distance(a.blue, b.blue)};
      const int changed = (d[0] != 0) + (d[1] != 0) + (d[2] != 0);
      FUZZ_CHECK(changed == 1 && d[0] + d[1] + d[2] == reach, "frame %d: positions %d and %d are not one step apart",
                 frame, k - 1, k);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  // The checks of each frame's motion describe the ribbon of these settings;
  // a setting added since may change how it moves, so they hold with such a
  // setting at its default, and with any value the ribbon keeps inside its
  // window and its colours in range.
  Settings stored;
  bool motionChecked = true;
  for (const SettingDescription& row : kSettingTable) {
    if (MotionDescribed(row)) {
      stored.*row.field = AnySetting(input, row);
    } else if (input.ConsumeBool()) {
      stored.*row.field = AnySetting(input, row);
      motionChecked = false;
    }
  }
  const Client client = {input.ConsumeIntegralInRange<int32_t>(0, kLargestClient),
                         input.ConsumeIntegralInRange<int32_t>(0, kLargestClient)};
  const uint32_t seed = input.ConsumeIntegral<uint32_t>();

  AnimationState state;
  StartRibbon(state, client.width, client.height, stored, seed);
  const int32_t n = state.settings.lineCount;
  const int32_t t = state.settings.fineness;
  FUZZ_CHECK(n >= 1 && t >= 1 && state.trail.size() == static_cast<size_t>(n) + 1 &&
                 state.sineTable.size() == static_cast<size_t>(t) && state.cosineTable.size() == state.sineTable.size(),
             "started with %d lines and %d steps", n, t);
  CheckTrailInside(state, client, 0);
  CheckHeadColour(state, 0);
  CheckColours(state, 0);
  const std::vector<Segment> startColours = state.trail;

  // One cycle and the start of the next: each end's frequency change, the
  // step that stays in place and the counter's wrap all fall in it.
  const int32_t frames = input.ConsumeIntegralInRange<int32_t>(0, t + 3);
  // The whole trail is checked on a few frames only, so that a run costs
  // about what the ribbon itself costs; the head is checked on every frame.
  const int32_t stride = frames / 16 > 1 ? frames / 16 : 1;
  std::vector<Segment> heads(1, Segment{0, 0, 0, 0, 0, 0, 0});  // heads[f]: the head after frame f
  for (int32_t frame = 1; frame <= frames; ++frame) {
    const int32_t counter = state.frameCounter;
    const int32_t multipliers[4] = {state.multiplierAX, state.multiplierAY, state.multiplierBX, state.multiplierBY};
    AdvanceRibbon(state);
    const Segment& head = Head(state);
    heads.push_back(head);
    CheckPoint(head.x1, head.y1, state, client, "head end A", frame);
    CheckPoint(head.x2, head.y2, state, client, "head end B", frame);

    CheckHeadColour(state, frame);
    if (!motionChecked) continue;

    // Each end changes its frequencies only at the bottom centre, once a
    // cycle, so its path never jumps.
    const bool aDue = counter == 0;
    const bool bDue = counter + state.phaseOffset == t;
    FUZZ_CHECK(aDue || (state.multiplierAX == multipliers[0] && state.multiplierAY == multipliers[1]),
               "frame %d: end A's frequencies changed at step %d", frame, counter);
    FUZZ_CHECK(bDue || (state.multiplierBX == multipliers[2] && state.multiplierBY == multipliers[3]),
               "frame %d: end B's frequencies changed at step %d", frame, counter);
    for (const int32_t m : {state.multiplierAX, state.multiplierAY, state.multiplierBX, state.multiplierBY}) {
      FUZZ_CHECK(m >= 1 && m <= kMultiplierCount, "frame %d: multiplier %d", frame, m);
    }
    if (aDue || counter == t) FUZZ_CHECK(AtBottomCentre(head.x1, head.y1, state), "frame %d: A off centre", frame);
    if (bDue) FUZZ_CHECK(AtBottomCentre(head.x2, head.y2, state), "frame %d: B off centre at its redraw", frame);
    FUZZ_CHECK(state.frameCounter == (counter == t ? 0 : counter + 1), "frame %d: step %d followed %d", frame,
               state.frameCounter, counter);

    if (frame <= 3 || frame == frames || frame % stride == 0) {
      // Position j holds the head of n - j frames ago, or nothing yet.
      for (int32_t j = 0; j <= n; ++j) {
        const int32_t from = frame - (n - j);
        const Segment& now = state.trail[j];
        const Segment& was = heads[from > 0 ? from : 0];
        FUZZ_CHECK(now.x1 == was.x1 && now.y1 == was.y1 && now.x2 == was.x2 && now.y2 == was.y2,
                   "frame %d: position %d is not the head of frame %d", frame, j, from);
      }
      CheckColours(state, frame);
    }
  }
  CheckTrailInside(state, client, frames);
  if (!motionChecked) return 0;

  // The seed alone decides the run, whatever the generator held before.
  RandomSeed(~seed);
  AnimationState again;
  StartRibbon(again, client.width, client.height, stored, seed);
  for (int32_t frame = 1; frame <= frames && frame <= 64; ++frame) {
    AdvanceRibbon(again);
    const Segment& head = Head(again);
    const Segment& first = heads[frame];
    FUZZ_CHECK(head.x1 == first.x1 && head.y1 == first.y1 && head.x2 == first.x2 && head.y2 == first.y2,
               "frame %d differs between two starts with one seed", frame);
  }

  // Without drift the colours stay as they started.
  if (state.settings.headColourDrift != 1) {
    for (int32_t k = 0; k <= n; ++k) {
      FUZZ_CHECK(SameColour(state.trail[k], startColours[k]), "position %d changed colour without drift", k);
    }
  }
  return 0;
}
