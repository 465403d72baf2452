#include "menu/help_viewer.h"

// FIXME: no help page yet; menu 220 follows as if it had been shown.
void show_help(int16_t) {}
