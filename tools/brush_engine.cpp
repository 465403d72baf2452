#include "tools/brush_engine.h"

#include "driver/display_driver.h"

// FIXME: only the single-pixel dab until the brush shapes are built.
void dab_brush(int16_t x, int16_t y, int16_t, int16_t, int16_t) { drv_plot(x, y); }
