#include "hack/run_seed.h"

#include <unistd.h>

#include <ctime>

uint32_t FreshRunSeed() { return RunSeed(static_cast<int64_t>(std::time(nullptr)), static_cast<int64_t>(getpid())); }
