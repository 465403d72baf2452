// The file selection logic behind the file-name fields, the directory label,
// the five list rows and the paging buttons of the file menus.
#pragma once

#include <cstdint>

// operation: 1 page back, 2 page forward, 3 pick row `argument`, 4 list the
// current directory, 5 show the listing for the field. Field id 0 resets the
// directories to the current one.
void file_dialog(int16_t operation, int16_t argument, int16_t field_id);
