#pragma once
// The seed of a run that is not given one: RunSeed of the present time and
// this process.
#include <cstdint>

#include "animation/ribbon_seeds.h"

uint32_t FreshRunSeed();
