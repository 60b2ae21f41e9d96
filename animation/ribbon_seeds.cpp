#include "animation/ribbon_seeds.h"

namespace {
// The golden ratio's fraction in 32 bits, which spaces its multiples evenly.
constexpr uint32_t kGolden = 0x9E3779B9u;
}  // namespace

uint32_t MixSeedBits(uint32_t bits) {
  bits = (bits ^ (bits >> 16)) * 0x85EBCA6Bu;
  bits = (bits ^ (bits >> 13)) * 0xC2B2AE35u;
  return bits ^ (bits >> 16);
}

uint32_t RibbonSeed(uint32_t seed, std::size_t index) {
  return MixSeedBits(seed + kGolden * static_cast<uint32_t>(index + 1));
}

uint32_t RunSeed(int64_t seconds, int64_t processId) {
  return MixSeedBits(static_cast<uint32_t>(seconds) ^ (static_cast<uint32_t>(processId) * kGolden));
}
