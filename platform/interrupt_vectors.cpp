/*
 * Holds 256 far addresses in one array; a uint8_t index cannot run past its end.
 */
#include "platform/interrupt_vectors.h"

#include <array>

namespace {
std::array<far_address, 256> vectors{};
}

far_address dos_get_vector(uint8_t number) {
    return vectors[number];
}
void dos_set_vector(uint8_t number, far_address target) {
    vectors[number] = target;
}
void interrupt_vectors_reset() {
    vectors.fill({});
}
