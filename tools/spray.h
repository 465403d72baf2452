// Spray offsets: bell-shaped random displacements for scattered dabs and
// gradient jitter.
#pragma once

#include <cstdint>

// A random offset in -radius .. radius, the sum of four draws.
int16_t spray_offset(int16_t radius);
