// Installs the stand-in chart driver: a resident image whose display table
// (0x80 bytes past the vector's target) and pointer table (0xA8 bytes past
// it) hold the far entries of device 0, reached through one interrupt vector.
#pragma once

#include "platform/machine_options.h"

void chart_driver_install(const machine_options& options);
