// One palette colour: red, green and blue, each 0 to 255.
#pragma once

#include <cstdint>

struct rgb_entry {
    int16_t red = 0;
    int16_t green = 0;
    int16_t blue = 0;
};
