#include "menu/item_actions.h"

int16_t dialog_answer = 0;

// FIXME: no action runs yet.
void run_item_action(int16_t&, int16_t&, menu_item&) {}
