#include "hack/run_seed.h"

#include <ctime>

// One saver runs at a time on Windows: the time in seconds alone, as the
// saver has always been seeded.
uint32_t FreshRunSeed() { return static_cast<uint32_t>(std::time(nullptr)); }
