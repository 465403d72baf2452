// Typing into the active text field: the selection is replaced by what is
// typed, Backspace deletes, Enter leaves the text as it is.
#pragma once

#include <cstdint>

#include "menu/menu_tables.h"

// Applies one key to the field's text and redraws it; 1 when the key was Enter.
int16_t edit_text_field(int16_t dx, int16_t dy, const menu_item& item, int16_t key);
