// The run-time clock: milliseconds since the program started (virtual in
// headless runs).
#pragma once

#include <cstdint>

uint32_t dos_clock_ms();
