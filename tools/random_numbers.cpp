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
