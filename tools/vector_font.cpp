#include "tools/vector_font.h"

// FIXME: vector fonts are not read yet; no font is loaded.
int16_t load_font(char*) {
    return 0;
}
