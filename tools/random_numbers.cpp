#include "tools/random_numbers.h"

namespace {
uint32_t random_state = 1;
}

void seed_random(uint16_t seed) {
    random_state = seed;
}

int16_t next_random() {
    random_state = random_state * 1103515245u + 12345u;
    return static_cast<int16_t>((random_state / 65536u) % 32768u);
}

void skip_randoms(int count) {
    // Four steps of the generator at once: x -> a^4 x + c (a^3 + a^2 + a + 1).
    constexpr uint32_t a = 1103515245u, c = 12345u;
    constexpr uint32_t a4 = a * a * a * a, c4 = c * (a * a * a + a * a + a + 1u);
    for (; count >= 4; count -= 4) random_state = random_state * a4 + c4;
    for (; count > 0; --count) random_state = random_state * a + c;
}
