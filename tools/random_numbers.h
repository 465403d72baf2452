// The pseudo-random generator of spray and gradient jitter: the classic
// run-time library's, with 15-bit results (0 to 32767) and its seed
// semantics, so that a figure's spray follows from its seed alone.
#pragma once

#include <cstdint>

inline constexpr int16_t random_max = 32767;

// Starts the sequence again from `seed` (the library starts from seed 1).
void seed_random(uint16_t seed);
// The next value, 0 to 32767.
int16_t next_random();
// Moves the sequence on by `count` values without producing them, as that
// many calls of next_random would.
void skip_randoms(int count);
