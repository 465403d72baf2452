/*
 * Turns drawing requests into driver operations: a display wrapper clips or clamps where needed,
 * lays its parameters in driver_block and sends them through the display gate, while the pointer
 * wrappers read their answers from the pointer block. Wrappers that paint first mark the area they
 * may touch, and operations without known bounds mark the whole page, which is what lets undo
 * compare only where something may have changed. drv_open comes first, then drv_query, whose sizes
 * and colour count the clipping and clamping rest on. All display operations share driver_block,
 * so answers have to be copied out before the next one is sent.
 */
#include <algorithm>
#include <cmath>

#include "core/command_line.h"
#include "driver/chart_gate.h"
#include "driver/display_driver.h"
#include "driver/page_reach.h"
#include "platform/chart/chart_operations.h"
#include "platform/far_memory.h"

int16_t screen_width;
int16_t screen_height;
int16_t picture_width;
int16_t picture_height;
int16_t plane_count;
int16_t packed_pixels;
int16_t pixels_per_word;
int16_t colour_count;
int16_t scroll_step_x;
int16_t scroll_step_y;
int16_t max_zoom;
int16_t driver_level;
int16_t driver_draws_circles;

namespace {

// What the last drv_set_mode and drv_set_pattern sent since drv_open.
int16_t mode_sent = -1;
bool solid_sent = false;

// What an operation may change on the page: nothing (it only sets state or
// reads), what its wrapper marked before sending it, or anything.
enum class page_effect { none, marked, anything };

// An operation not listed, such as op_clear or op_colour_mode, falls to the careful answer and
// marks the whole page. One listed as marked gets no mark in display_call, so its wrapper has to
// make the reach call itself, or undo would miss the change.
constexpr page_effect effect_of(uint16_t operation) {
    switch (operation) {
        case op_query:
        case op_set_zoom:
        case op_set_view_x:
        case op_set_view_y:
        case op_set_mode:
        case op_set_colour:
        case op_set_pattern:
        case op_set_fill_colour:
        case op_read_row:
        case op_set_palette:
        case op_wait:
            return page_effect::none;
        case op_plot:
        case op_line:
        case op_fill_rect:
        case op_circle:
        case op_write_row:
            return page_effect::marked;
        default:
            return page_effect::anything;
    }
}

// Inline, so that an operation known where it is sent costs no test here.
[[gnu::always_inline]] inline void display_call(uint16_t operation, int16_t device) {
    if (effect_of(operation) == page_effect::anything) reach_whole_page();
    chart_call(operation, device, chart_side::display);
}

void one_word(uint16_t operation, int16_t value, int16_t device) {
    driver_block[0] = value;
    display_call(operation, device);
}

[[gnu::always_inline]] inline void four_words(uint16_t operation, int16_t a, int16_t b, int16_t c,
                                              int16_t d, int16_t device) {
    driver_block[0] = a;
    driver_block[1] = b;
    driver_block[2] = c;
    driver_block[3] = d;
    display_call(operation, device);
}

// Cohen-Sutherland outcodes.
enum : int {
    out_left = 1,
    out_right = 2,
    out_top = 4,
    out_bottom = 8,
};

// Zero means inside the picture. The top is the side of large y: with a height of 480, y = 480
// gives out_top and y = -1 gives out_bottom. Two codes that share a bit belong to points beyond
// the same edge.
int outcode(int x, int y) {
    int code = 0;
    if (x < 0) code |= out_left;
    if (x > picture_width - 1) code |= out_right;
    if (y < 0) code |= out_bottom;
    if (y > picture_height - 1) code |= out_top;
    return code;
}

void row_call(uint16_t operation, int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t plane,
              void* buffer, size_t bytes, int16_t device) {
    // The driver takes a segment and offset rather than a host pointer, so the buffer is given a
    // far address, passed in words 4 and 5, for the length of the call.
    far_address at = far_register(buffer, bytes);
    driver_block[0] = x0;
    driver_block[1] = y0;
    driver_block[2] = x1;
    driver_block[3] = y1;
    driver_block[4] = static_cast<int16_t>(at.offset);
    driver_block[5] = static_cast<int16_t>(at.segment);
    driver_block[6] = plane;
    display_call(operation, device);
    // Lent for this call only, so that any number of buffers may take rows.
    far_unregister(buffer);
}

}  // namespace

void drv_open(int16_t device) {
    // Both records start afresh, since they describe only what was sent since this open. The
    // pattern sent below then makes solid_sent true, while the mode stays -1 until drv_set_mode is
    // called.
    mode_sent = -1;
    solid_sent = false;
    chart_open(driver_block, device, static_cast<uint8_t>(chart_vector), chart_side::display);
    drv_set_pattern(0xFFFF, device);
}

void ptr_open(int16_t device) {
    chart_open(pointer_block, device, static_cast<uint8_t>(chart_vector), chart_side::pointer);
    chart_call(ptr_op_extents, device, chart_side::pointer);
}

int16_t drv_mode_sent() {
    return mode_sent;
}

bool drv_solid_lines_sent() {
    return solid_sent;
}

bool drv_present(int16_t device) {
    return chart_slot_present(device, chart_side::display);
}

void drv_query(int16_t device) {
    display_call(op_query, device);
    // The answers are taken out before anything else is sent: the window call below writes its own
    // parameters over words 0 to 3.
    screen_width = driver_block[0];
    screen_height = driver_block[1];
    picture_width = driver_block[2];
    picture_height = driver_block[3];
    plane_count = driver_block[4];
    packed_pixels = driver_block[6];
    scroll_step_x = driver_block[7];
    scroll_step_y = driver_block[8];
    max_zoom = driver_block[9];
    driver_level = driver_block[10];
    driver_draws_circles = static_cast<int16_t>(driver_block[15] & 1);
    // Packed pixels share a word between them: 4 planes give 16 / 4 = 4 pixels a word. The test on
    // plane_count keeps a zero out of the division.
    pixels_per_word = packed_pixels == 1 && plane_count > 0 ? static_cast<int16_t>(16 / plane_count)
                                                            : int16_t{16};
    // Each plane doubles the colours: 4 planes give 16. clamp_colour and drv_set_palette take
    // their upper limit from this.
    colour_count = static_cast<int16_t>(1 << plane_count);
    four_words(op_set_window, 0, 0, static_cast<int16_t>(picture_width - 1),
               static_cast<int16_t>(picture_height - 1), device);
    one_word(op_enable, 1, device);
}

void ptr_extents(int32_t& x_min, int32_t& y_min, int32_t& x_max, int32_t& y_max, int16_t device) {
    chart_call(ptr_op_extents, device, chart_side::pointer);
    x_min = pointer_result(0);
    y_min = pointer_result(1);
    x_max = pointer_result(2);
    y_max = pointer_result(3);
}

void ptr_read(int32_t& x, int32_t& y, int32_t& buttons, int16_t device) {
    chart_call(ptr_op_read, device, chart_side::pointer);
    x = pointer_result(0);
    y = pointer_result(1);
    // The buttons are in result 3; result 2 is passed over.
    buttons = pointer_result(3);
}

void drv_set_mode(int16_t mode, int16_t device) {
    mode_sent = mode;
    one_word(op_set_mode, mode, device);
}
void drv_set_colour(int16_t colour, int16_t device) {
    one_word(op_set_colour, clamp_colour(colour), device);
}
void drv_set_fill_colour(int16_t colour, int16_t device) {
    one_word(op_set_fill_colour, clamp_colour(colour), device);
}
void drv_set_pattern(uint16_t pattern, int16_t device) {
    solid_sent = pattern == 0xFFFF;
    one_word(op_set_pattern, static_cast<int16_t>(pattern), device);
}
void drv_set_zoom(int16_t zoom_factor, int16_t device) {
    one_word(op_set_zoom, zoom_factor > max_zoom ? max_zoom : zoom_factor, device);
}
void drv_set_view_x(int16_t x, int16_t device) {
    one_word(op_set_view_x, x, device);
}
void drv_set_view_y(int16_t y, int16_t device) {
    one_word(op_set_view_y, y, device);
}
void drv_wait(int16_t value, int16_t device) {
    one_word(op_wait, value, device);
}

// The clear goes out between two bracket operations, 2 before and 1 after, so the order of the
// three sends matters.
void drv_clear(int16_t colour, int16_t device) {
    one_word(op_clear_bracket, 2, device);
    one_word(op_clear, colour, device);
    one_word(op_clear_bracket, 1, device);
}

void drv_plot(int16_t x, int16_t y, int16_t device) {
    // A point outside is dropped, not clamped, since clamping would paint a pixel on the edge that
    // nobody asked for.
    if (x < 0 || y < 0 || x >= picture_width || y >= picture_height) return;
    reach_run(y, x, x);
    driver_block[0] = x;
    driver_block[1] = y;
    display_call(op_plot, device);
}

// Cohen-Sutherland clipping: while an end lies outside, it is moved along the line to an edge it
// is beyond, and its code is taken again. An end beyond a corner may need two rounds. In a picture
// 640 by 480, the line from (-100, 100) to (100, 300) has t = 100 / 200 = 0.5, so its first end
// moves to (0, 200).
void drv_line(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t device) {
    // Held as int because a difference of two 16-bit coordinates may not fit in 16 bits: from
    // -30000 to 30000 is 60000.
    int ax = x0, ay = y0, bx = x1, by = y1;
    int code_a = outcode(ax, ay), code_b = outcode(bx, by);
    if (code_a & code_b) return;
    while (code_a != 0 || code_b != 0) {
        bool first = code_a != 0;
        int code = first ? code_a : code_b;
        int& x = first ? ax : bx;
        int& y = first ? ay : by;
        // The intersection is always computed from the first end towards the
        // second, whichever end moves.
        float dx = static_cast<float>(bx - ax), dy = static_cast<float>(by - ay);
        // The divisions below cannot meet a zero: the ends share no code bit here, so the other
        // end is not beyond this edge and the two coordinates differ.
        if (code & out_top) {
            float t = static_cast<float>(picture_height - 1 - ay) / dy;
            x = ax + static_cast<int>(std::trunc(dx * t + 0.5f));
            y = picture_height - 1;
        } else if (code & out_bottom) {
            float t = static_cast<float>(-ay) / dy;
            x = ax + static_cast<int>(std::trunc(dx * t + 0.5f));
            y = 0;
        } else if (code & out_left) {
            float t = static_cast<float>(-ax) / dx;
            y = ay + static_cast<int>(std::trunc(dy * t + 0.5f));
            x = 0;
        } else {
            float t = static_cast<float>(picture_width - 1 - ax) / dx;
            y = ay + static_cast<int>(std::trunc(dy * t + 0.5f));
            x = picture_width - 1;
        }
        (first ? code_a : code_b) = outcode(x, y);
        // An end moved to one edge may turn out to be beyond another that the other end is beyond
        // too, as when a line passes outside a corner; then nothing is marked or sent.
        if (code_a & code_b) return;
    }
    reach_line(ax, ay, bx, by);
    four_words(op_line, static_cast<int16_t>(ax), static_cast<int16_t>(ay),
               static_cast<int16_t>(bx), static_cast<int16_t>(by), device);
}

// Each corner is pulled to the nearest edge: with a width of 640, x from -20 to 700 becomes 0 to
// 639. A rectangle wholly outside thus shrinks onto an edge and is still sent.
void drv_fill_rect(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t device) {
    auto into = [](int16_t v, int16_t size) {
        return v < 0 ? int16_t{0} : v >= size ? static_cast<int16_t>(size - 1) : v;
    };
    const int16_t a = into(x0, picture_width), b = into(y0, picture_height);
    const int16_t c = into(x1, picture_width), d = into(y1, picture_height);
    reach_rectangle(a, b, c, d);
    four_words(op_fill_rect, a, b, c, d, device);
}

void drv_circle(int16_t x, int16_t y, int16_t radius, int16_t device) {
    driver_block[0] = x;
    driver_block[1] = y;
    driver_block[2] = radius;
    // The circle is not clipped here: the mark and the driver both get the centre and radius as
    // the caller gave them.
    reach_circle(x, y, radius);
    display_call(op_circle, device);
}

void drv_colour_mode(int16_t mode, int16_t colour, int16_t device) {
    driver_block[0] = mode;
    driver_block[1] = colour;
    display_call(op_colour_mode, device);
}

void drv_read_row(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t plane, void* buffer,
                  size_t bytes, int16_t device) {
    row_call(op_read_row, x0, y0, x1, y1, plane, buffer, bytes, device);
}

void drv_write_row(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t plane, void* buffer,
                   size_t bytes, int16_t device) {
    // Marked before the row is sent, with the same corners the driver gets; drv_read_row changes
    // nothing on the page and so marks nothing.
    reach_rectangle(x0, y0, x1, y1);
    row_call(op_write_row, x0, y0, x1, y1, plane, buffer, bytes, device);
}

// Sends the palette in chunks of at most 16 entries, as 2 + 3 * 16 = 50 words fit in the 70 of
// driver_block. With 256 colours, entries 10 to 40 go out as 16 from 10 and 15 from 26. If `last`
// is below `first` after clamping, nothing is sent.
void drv_set_palette(int16_t first, int16_t last, const rgb_entry* palette, int16_t device) {
    int16_t top = static_cast<int16_t>(colour_count - 1);
    // A negative first entry would read before the caller's table.
    if (first < 0) first = 0;
    if (first > top) first = top;
    if (last > top) last = top;
    for (int start = first; start <= last; start += 16) {
        int count = std::min(16, last - start + 1);
        driver_block[0] = static_cast<int16_t>(start);
        driver_block[1] = static_cast<int16_t>(count);
        for (int i = 0; i < count; ++i) {
            // The table is indexed by colour number, so `palette` points at the entry for colour
            // 0, not at the one for `first`.
            const rgb_entry& e = palette[start + i];
            // A component goes into the high byte of its word: 63 is sent as 63 * 256 = 16128.
            driver_block[2 + 3 * i] = static_cast<int16_t>(e.red << 8);
            driver_block[3 + 3 * i] = static_cast<int16_t>(e.green << 8);
            driver_block[4 + 3 * i] = static_cast<int16_t>(e.blue << 8);
        }
        display_call(op_set_palette, device);
    }
}
