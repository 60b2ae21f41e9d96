// The ribbon hack through the interface every Linux front end calls it by:
// what it asks a canvas to draw, against the core's own trail.
#include <gtest/gtest.h>

#include <vector>

#include "animation/colours.h"
#include "animation/ribbon.h"
#include "hack/ribbon_hack.h"

namespace {

// Keeps what each call asked for.
class RecordingCanvas final : public SaverCanvas {
 public:
  // Copies the segments into a vector of their own, so the record of one call stays unchanged when
  // later calls come. A call with no segments still adds an empty entry, so calls.size() counts
  // calls, not drawings with something in them.
  void DrawSegments(const ColouredSegment* segments, size_t count) override {
    calls.emplace_back(segments, segments + count);
  }
  std::vector<std::vector<ColouredSegment>> calls;
};

constexpr uint32_t kSeed = 777;

// Builds the expected picture from a fresh state on each call. It uses the seed the hacks under
// test are made with, so the two ribbons can be compared segment by segment; with another seed the
// comparison would mean nothing.
AnimationState CoreAfter(int32_t width, int32_t height, const Settings& settings, int frames) {
  AnimationState state;
  StartRibbon(state, width, height, settings, kSeed);
  for (int i = 0; i < frames; ++i) AdvanceRibbon(state);
  return state;
}

// The whole trail, oldest first, each segment in its clamped colour.
void ExpectTrail(const std::vector<ColouredSegment>& drawn, const AnimationState& expected, const char* what) {
  // A mismatch leaves this helper only, and the calling test goes on. It has to come before the
  // loop, which indexes the expected trail by the drawn count.
  ASSERT_EQ(drawn.size(), expected.trail.size()) << what;
  for (size_t i = 0; i < drawn.size(); ++i) {
    const Segment& s = expected.trail[i];
    const ClampedColour c = ClampColour(s.red, s.green, s.blue);
    const ColouredSegment& d = drawn[i];
    EXPECT_TRUE(d.x1 == s.x1 && d.y1 == s.y1 && d.x2 == s.x2 && d.y2 == s.y2) << what << ": segment " << i;
    EXPECT_TRUE(d.colour.red == c.red && d.colour.green == c.green && d.colour.blue == c.blue)
        << what << ": colour of segment " << i;
  }
}

TEST(RibbonHack, EachFrameStepsTheCoreAndDrawsItsWholeTrail) {
  const Settings settings{40, 300, 1, 1, 8};
  const std::unique_ptr<SaverHack> hack = MakeRibbonHack(settings, kSeed);
  RecordingCanvas canvas;
  hack->Start(321, 241);
  for (int frame = 1; frame <= 30; ++frame) hack->Draw(canvas);
  // One DrawSegments call per Draw. Checked first because front() and back() need a list that is
  // not empty.
  ASSERT_EQ(canvas.calls.size(), 30u);
  // One step, not none: Draw advances the ribbon before it draws, so the starting state itself is
  // never what the first frame shows.
  ExpectTrail(canvas.calls.front(), CoreAfter(321, 241, settings, 1), "the first frame");
  ExpectTrail(canvas.calls.back(), CoreAfter(321, 241, settings, 30), "the 30th frame");
}

TEST(RibbonHack, RepaintDrawsThePresentPictureWithoutAStep) {
  const Settings settings{25, 500, 0, 0, 8};
  const std::unique_ptr<SaverHack> hack = MakeRibbonHack(settings, kSeed);
  RecordingCanvas canvas;
  hack->Start(200, 150);
  for (int frame = 0; frame < 12; ++frame) hack->Draw(canvas);
  hack->Repaint(canvas);
  hack->Repaint(canvas);
  ASSERT_EQ(canvas.calls.size(), 14u);
  // Entries 0 to 11 are the twelve frames, so 12 and 13 are the two repaints, and both must match
  // the same twelve steps.
  ExpectTrail(canvas.calls[12], CoreAfter(200, 150, settings, 12), "the first repaint");
  ExpectTrail(canvas.calls[13], CoreAfter(200, 150, settings, 12), "the second repaint");
  hack->Draw(canvas);
  // Thirteen steps, though this is the fifteenth call: a repaint that advanced the ribbon would
  // put this frame at 14 or 15.
  ExpectTrail(canvas.calls.back(), CoreAfter(200, 150, settings, 13), "the frame after");
}

TEST(RibbonHack, ReshapeStartsANewRibbonForTheNewSize) {
  const Settings settings{60, 900, 1, 0, 8};
  const std::unique_ptr<SaverHack> hack = MakeRibbonHack(settings, kSeed);
  RecordingCanvas canvas;
  hack->Start(640, 480);
  for (int frame = 0; frame < 5; ++frame) hack->Draw(canvas);
  hack->Reshape(301, 199);
  hack->Draw(canvas);
  // One step again: the five frames before the reshape leave no trace, and the new ribbon starts
  // from the same seed as the first.
  ExpectTrail(canvas.calls.back(), CoreAfter(301, 199, settings, 1), "the first frame after the reshape");
}

}  // namespace
