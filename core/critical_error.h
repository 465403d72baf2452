// The DOS critical-error handler: a question through the menus, retry or cancel.
#pragma once

#include <cstdint>

// Returns the DOS answer: 1 retry, or 3 fail when the user cancels.
int on_critical_error(uint16_t device_error, uint16_t error_code);
