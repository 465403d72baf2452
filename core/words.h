// The program computes in 16-bit words: results keep their low 16 bits,
// wrapping as a 16-bit machine word does.
#pragma once

#include <cstdint>

constexpr int16_t word(int32_t value) {
    return static_cast<int16_t>(value);
}

// Puts the smaller of two coordinates first.
constexpr void sort_pair(int16_t& a, int16_t& b) {
    if (a > b) {
        int16_t t = a;
        a = b;
        b = t;
    }
}
