#include "hack/run_seed.h"

#include <unistd.h>

#include <ctime>

uint32_t RunSeed(int64_t seconds, int64_t processId) {
  // The generator's first draws barely differ for seeds that differ in
  // their low bits, as neighbouring process ids do; a mixing step (the
  // finaliser of MurmurHash3) spreads every input bit over the seed.
  uint32_t h = static_cast<uint32_t>(seconds) ^ (static_cast<uint32_t>(processId) * 0x9e3779b9u);
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  return h;
}

uint32_t FreshRunSeed() { return RunSeed(static_cast<int64_t>(std::time(nullptr)), static_cast<int64_t>(getpid())); }
