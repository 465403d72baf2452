// Vector fonts (*.DFT) for the text tool.
#pragma once

#include <cstdint>

// Loads the font named `name` (upper-cased and given the extension DFT in
// place; at least 80 bytes of room). 0 on success, -1 after a message.
int16_t load_font(char* name);
