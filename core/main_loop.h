// The program's event loop and the requests that menu items leave for it.
#pragma once

#include <cstdint>

extern int16_t quit_requested;        // set by the quit item
extern int16_t pending_file_command;  // 0, or a file command 3000..3050

void main_loop();
// What the main loop does with one key, as a hot key of a menu or an item.
void handle_hot_key();
