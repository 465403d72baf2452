#include "tools/spray.h"

#include "tools/random_numbers.h"

int16_t spray_offset(int16_t radius) {
    // No jitter: the draws are made all the same, and the offset is 0.
    if (radius == 0) {
        skip_randoms(4);
        return 0;
    }
    int32_t sum = 0;
    for (int i = 0; i < 4; ++i) sum += next_random() >> 6;
    return static_cast<int16_t>((sum - 1022) * int32_t{radius} / 1022);
}
