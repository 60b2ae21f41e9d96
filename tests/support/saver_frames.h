#pragma once
#include "animation/saver_window.h"
#include "support/message_pump.h"

// Lets the saver window's own timer run until the frame counter shows
// `frames` frames drawn (it wraps after fineness + 1 of them).
inline bool RunSaverFrames(int frames) {
  const AnimationState& a = CurrentAnimation();
  const int fineness = a.settings.fineness;
  int drawn = 0, last = a.frameCounter;
  return PumpUntil(
      [&] {
        if (a.frameCounter != last) {
          drawn += (a.frameCounter - last + fineness + 1) % (fineness + 1);
          last = a.frameCounter;
        }
        return drawn >= frames;
      },
      60000);
}
