#pragma once
// The seeds ribbons start from.  A generator's first draws barely differ
// for seeds that differ in a few low bits (neighbouring indices, process
// ids, seconds), so every seed made here goes through one mixing step that
// spreads each input bit over the whole seed.
#include <cstddef>
#include <cstdint>

// The mixing step: the finaliser of MurmurHash3.
uint32_t MixSeedBits(uint32_t bits);

// The seed of the index-th of several ribbons, far from every other's in
// the generator's sequence.
uint32_t RibbonSeed(uint32_t seed, std::size_t index);

// The seed of a run that is not given one, from the time it starts and its
// process.  XScreenSaver starts one copy per monitor, all in the same
// second: the time alone would give them the same picture.
uint32_t RunSeed(int64_t seconds, int64_t processId);
