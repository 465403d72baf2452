// The interrupt vector table of the stand-in machine: 256 far addresses.
// The program finds the chart driver through it (DOS function 35h).
#pragma once

#include <cstdint>

#include "platform/far_memory.h"

far_address dos_get_vector(uint8_t number);
void dos_set_vector(uint8_t number, far_address target);
void interrupt_vectors_reset();
