/*
 * Draws rectangle outlines with the driver's line call and animates one in XOR mode, where drawing
 * the same outline a second time restores the pixels beneath it.
 */
#include "core/boxes.h"

#include "core/input.h"
#include "driver/display_driver.h"

// The horizontal sides stop one pixel short at both ends because the upright sides cover the
// corners, which XOR would otherwise cancel.
void draw_box(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    drv_line(x0, y0, x0, y1);
    drv_line(static_cast<int16_t>(x0 + 1), y0, static_cast<int16_t>(x1 - 1), y0);
    drv_line(x1, y0, x1, y1);
    drv_line(static_cast<int16_t>(x0 + 1), y1, static_cast<int16_t>(x1 - 1), y1);
}

void show_done_box() {
    drv_set_mode(write_xor);
    drv_set_pattern(0xFFFF);
    drv_set_colour(7);
    int16_t x0 = static_cast<int16_t>(screen_width / 4 + view_x);
    int16_t y0 = static_cast<int16_t>(screen_height / 4 + view_y);
    int16_t x1 = static_cast<int16_t>(x0 + screen_width / 2);
    int16_t y1 = static_cast<int16_t>(y0 + screen_height / 2);
    int16_t step = static_cast<int16_t>(screen_width / 20);
    draw_box(x0, y0, x1, y1);
    // A step of 0 (a screen narrower than 20 pixels) would never end.
    if (step < 1) step = 1;
    for (int n = 0; n < screen_height; n += step) {
        drv_wait(1);
        draw_box(x0, y0, x1, y1);
        // Both sides move, so a 1024-pixel screen narrows the box from 512 to 410 in one turn.
        x0 = static_cast<int16_t>(x0 + step);
        y0 = static_cast<int16_t>(y0 + step);
        x1 = static_cast<int16_t>(x1 - step);
        y1 = static_cast<int16_t>(y1 - step);
        draw_box(x0, y0, x1, y1);
    }
    draw_box(x0, y0, x1, y1);
}
