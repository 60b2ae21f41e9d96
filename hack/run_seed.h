#pragma once
// The seed of a run that is not given one.  XScreenSaver starts one copy
// per monitor, all in the same second: the time alone would give them the
// same picture, so the process id goes in too.
#include <cstdint>

uint32_t RunSeed(int64_t seconds, int64_t processId);

// From the present time and this process.
uint32_t FreshRunSeed();
