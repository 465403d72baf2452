// The tool dispatcher: runs the current painting tool when a painting
// button (2 or 4) is pressed on the picture.
#pragma once

#include <cstdint>

void run_tool(int16_t tool);
