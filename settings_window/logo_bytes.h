#pragma once
// The About box's logo as the Windows resource holds it, made at build time
// from resources/pictures/logo.txt.
#include <cstddef>
#include <cstdint>

extern const uint8_t kLogoBytes[];
extern const std::size_t kLogoByteCount;
