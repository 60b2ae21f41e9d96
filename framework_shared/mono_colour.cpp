#include "framework_shared/mono_colour.h"

HackColour MonoColour(HackColour colour) {
  const bool black = colour.red == 0 && colour.green == 0 && colour.blue == 0;
  return black ? colour : HackColour{255, 255, 255};
}
