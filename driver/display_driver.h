// The program's layer over the chart driver: the display description read
// at start-up and one wrapper per driver operation, with the clipping,
// clamping and palette chunking every caller relies on. No other code calls
// the driver.
#pragma once

#include <cstddef>
#include <cstdint>

#include "driver/rgb_entry.h"

// Display description, set by drv_query.
extern int16_t screen_width;
extern int16_t screen_height;
extern int16_t picture_width;
extern int16_t picture_height;
extern int16_t plane_count;
extern int16_t packed_pixels;
extern int16_t pixels_per_word;
extern int16_t colour_count;
extern int16_t scroll_step_x;
extern int16_t scroll_step_y;
extern int16_t max_zoom;
extern int16_t driver_level;
extern int16_t driver_draws_circles;

// Write modes.
enum : int16_t {
    write_disabled = 0,
    write_xor = 1,
    write_or = 3,
    write_replace = 4,
};

void drv_open(int16_t device = 0);
void ptr_open(int16_t device = 0);
void drv_query(int16_t device = 0);
void ptr_extents(int32_t& x_min, int32_t& y_min, int32_t& x_max, int32_t& y_max,
                 int16_t device = 0);
void ptr_read(int32_t& x, int32_t& y, int32_t& buttons, int16_t device = 0);

// The colour the driver is given for `colour`: a colour beyond the
// display's becomes its last one.
inline int16_t clamp_colour(int16_t colour) {
    return colour >= colour_count ? static_cast<int16_t>(colour_count - 1) : colour;
}

void drv_set_mode(int16_t mode, int16_t device = 0);
void drv_set_colour(int16_t colour, int16_t device = 0);
void drv_set_fill_colour(int16_t colour, int16_t device = 0);
void drv_set_pattern(uint16_t pattern, int16_t device = 0);
void drv_set_zoom(int16_t zoom_factor, int16_t device = 0);
void drv_set_view_x(int16_t x, int16_t device = 0);
void drv_set_view_y(int16_t y, int16_t device = 0);
void drv_wait(int16_t value, int16_t device = 0);
void drv_clear(int16_t colour, int16_t device = 0);

void drv_plot(int16_t x, int16_t y, int16_t device = 0);
void drv_line(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t device = 0);
void drv_fill_rect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t device = 0);
void drv_circle(int16_t x, int16_t y, int16_t radius, int16_t device = 0);
void drv_colour_mode(int16_t mode, int16_t colour, int16_t device = 0);

// Row data moves through a buffer of the program's (`bytes` long); the
// driver never writes past it.
void drv_read_row(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t plane, void* buffer,
                  size_t bytes, int16_t device = 0);
void drv_write_row(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t plane, void* buffer,
                   size_t bytes, int16_t device = 0);

void drv_set_palette(int16_t first, int16_t last, const rgb_entry* palette, int16_t device = 0);

// The write mode last set since drv_open (-1 before any), and whether the
// line pattern last set is solid: what a caller needs to know that one row
// operation paints the same pixels as the single ones it stands for.
int16_t drv_mode_sent();
bool drv_solid_lines_sent();

// Whether the chart driver answers at the vector the display side was opened with.
bool drv_present(int16_t device = 0);
