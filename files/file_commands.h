// File commands queued by menu items and run by the main loop.
#pragma once

#include <cstdint>

void run_file_command(int16_t code);
