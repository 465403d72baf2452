#include "files/file_commands.h"

// FIXME: no file command is built yet.
void run_file_command(int16_t) {}
