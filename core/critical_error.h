// The DOS critical-error handler: a notice through the menus, then retry.
#pragma once

#include <cstdint>

// Returns the DOS answer: 1, retry.
int on_critical_error(uint16_t device_error, uint16_t error_code);
