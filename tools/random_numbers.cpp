#include "tools/random_numbers.h"

namespace {
constexpr uint32_t multiplier = 1103515245u;
constexpr uint32_t increment = 12345u;
uint32_t random_state = 1;
}  // namespace

void seed_random(uint16_t seed) {
    random_state = seed;
}

int16_t next_random() {
    random_state = random_state * multiplier + increment;
    return static_cast<int16_t>((random_state / 65536u) % 32768u);
}

void skip_randoms(int count) {
    // count steps of x -> a x + c at once: the step's map is squared for
    // each bit of count and taken where the bit is set.
    uint32_t mul = 1, add = 0;
    uint32_t step_mul = multiplier, step_add = increment;
    for (unsigned n = count > 0 ? static_cast<unsigned>(count) : 0u; n > 0; n >>= 1) {
        if (n & 1u) {
            mul *= step_mul;
            add = add * step_mul + step_add;
        }
        step_add = step_add * step_mul + step_add;
        step_mul *= step_mul;
    }
    random_state = random_state * mul + add;
}
