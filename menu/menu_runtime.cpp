#include "menu/menu_runtime.h"

int16_t active_text_field = 0;
int16_t text_sel_start = 0;
int16_t text_sel_end = 0;

// FIXME: menus are not shown yet; the caller goes on as if the user left at once.
void show_menu(int16_t) {}
