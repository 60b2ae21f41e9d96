#pragma once
// The seed of a run that is not given one: on Linux RunSeed of the present
// time and this process, on Windows the time alone.
#include <cstdint>

#include "animation/ribbon_seeds.h"

uint32_t FreshRunSeed();
