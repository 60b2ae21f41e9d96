#include "x11/ribbon_saver.h"

#include "animation/ribbon.h"
#include "x11/run_seed.h"
#include "x11/saver_layer.h"
#include "x11/x11_drawing.h"

Settings ribbonSettings;
std::optional<uint32_t> ribbonSeed;

namespace {
AnimationState animation;
}  // namespace

void StartSaverRun(const SaverSurface& surface) {
  StartRibbon(animation, surface.width, surface.height, ribbonSettings, ribbonSeed ? *ribbonSeed : FreshRunSeed());
}

void DrawSaverFrame(const SaverSurface& surface) {
  AdvanceRibbon(animation);
  DrawTrail(surface.display, surface.window, surface.gc, surface.format, animation, surface.mono);
}
