#pragma once
// What --mono draws for a colour.
#include "hack/saver_hack.h"

// White for anything but black, so that a hack that erases with black
// still erases.
HackColour MonoColour(HackColour colour);
