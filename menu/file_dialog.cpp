#include "menu/file_dialog.h"

// FIXME: no listing is kept yet; the directory and file-name strings stay as
// the menu file gave them.
void file_dialog(int16_t, int16_t, int16_t) {}
