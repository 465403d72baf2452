/*
 * Paints one menu item on the display from its record. draw_item takes a copy, maps its colours to
 * what the display can show, and sets replace mode, a solid pattern and the background colour
 * before handing over to the drawer for the item's kind. Drawers rely on that state and may leave
 * mode and pattern changed, because draw_item restores both at the end. on_ink is shared between
 * draw_item, which sets it for each item, and ink, which reads it. On the display y grows upward,
 * so y0 is an item's lower edge.
 */
#include "menu/item_drawing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/palette.h"
#include "core/words.h"
#include "driver/display_driver.h"
#include "menu/item_tracking.h"
#include "menu/menu_runtime.h"
#include "menu/shown_colours.h"
#include "menu/string_table.h"
#include "tools/brush_engine.h"
#include "tools/brush_state.h"
#include "tools/circles.h"
#include "tools/fill_state.h"
#include "tools/label_font.h"

namespace {

void line(int x0, int y0, int x1, int y1) {
    drv_line(word(x0), word(y0), word(x1), word(y1));
}
void fill(int x0, int y0, int x1, int y1) {
    drv_fill_rect(word(x0), word(y0), word(x1), word(y1));
}
// Leaves the fill colour as it was. Drawers therefore fill first and switch to their ink
// afterwards; a later fill needs paint before it.
void colour(int c) {
    drv_set_colour(word(c));
}
// Fills take the drawing colour; the fill colour goes along with it.
void paint(int c) {
    drv_set_colour(word(c));
    drv_set_fill_colour(word(c));
}
void frame(int x0, int y0, int x1, int y1) {
    line(x0, y0, x1, y0);
    line(x1, y0, x1, y1);
    line(x1, y1, x0, y1);
    line(x0, y1, x0, y0);
}

// Corners and centre in display coordinates, kept as int so that drawers can add offsets freely
// and convert only when they call the driver.
struct display_rect {
    int x0, y0, x1, y1, cx, cy;
};

// Adds the menu's offset to the item's corners. An odd sum puts the centre on the upper of the two
// middle pixels: edges 10 and 21 give (10 + 21 + 1) / 2 = 16.
display_rect place(int16_t dx, int16_t dy, const menu_item& item) {
    display_rect r;
    r.x0 = word(item.x0 + dx);
    r.y0 = word(item.y0 + dy);
    r.x1 = word(item.x1 + dx);
    r.y1 = word(item.y1 + dy);
    r.cx = word((r.x0 + r.x1 + 1) / 2);
    r.cy = word((r.y0 + r.y1 + 1) / 2);
    return r;
}

// The ink of an item in force, as the display shows it.
int16_t on_ink = 0;

// Valid only after draw_item has set on_ink for this same item.
int ink(const menu_item& item) {
    return (item.flags & item_on) ? on_ink : item.fg_colour;
}

// Disabled items are drawn dotted in the driver's disabled mode.
void enabled_look(const menu_item& item) {
    if (item.flags & item_enabled) {
        drv_set_pattern(0xFFFF);
    } else {
        drv_set_mode(write_disabled);
        drv_set_pattern(0x5555);
    }
}

// Fills with the colour last given to paint: the background from draw_item, or the picked colour
// for a swatch.
void fill_raised(const display_rect& r, const menu_item& item) {
    fill(r.x0, r.y0, r.x1, r.y1);
    draw_bevel(false, word(r.x0), word(r.y0), word(r.x1), word(r.y1), item.light_colour,
               item.shade_colour);
}

void label(const char* text, int x0, int y0, int x1, int y1, int16_t style) {
    draw_label(text, word(x0), word(y0), word(x1), word(y1), menu_char_width, menu_char_height,
               style);
}

// The caption carries the state: bold when the item is on, dotted when it is disabled. The dots
// come from the label style here, not from the line pattern that enabled_look sets.
void draw_button(const display_rect& r, const menu_item& item) {
    fill_raised(r, item);
    int16_t style = label_centred;
    if (item.flags & item_on) style = static_cast<int16_t>(style | label_bold);
    colour(ink(item));
    if ((item.flags & item_enabled) == 0) {
        drv_set_mode(write_disabled);
        style = static_cast<int16_t>(style | label_dotted);
    }
    label(lookup_string(item.value), r.x0, r.y0, r.x1, r.y1, style);
}

// Start is clamped first because it is the lower bound for end. With length 5, a selection of 8 to
// 9 becomes 5 to 5, and 3 to 1 becomes 3 to 3, so start never ends up past end.
void clamp_selection(int16_t length) {
    clamp_value(int16_t{0}, text_sel_start, length);
    clamp_value(text_sel_start, text_sel_end, length);
}

void draw_text_field(const display_rect& r, const menu_item& item) {
    fill(r.x0, r.y0, r.x1, r.y1);
    colour(item.light_colour);
    frame(r.x0, r.y0, r.x1, r.y1);
    // A text field finds its text by the item's id, while buttons, labels and text rows use its
    // value.
    const char* text = lookup_string(item.id);
    colour(item.fg_colour);
    int y = (r.y0 + r.y1 - menu_char_height) / 2;
    label(text, r.x0 + 3, y, r.x1, r.y1, 0);
    drv_set_pattern(0xFFFF);
    // The selection is shared by whatever field is drawn, so it may be longer than this text; it
    // is cut to fit before it is turned into pixels.
    clamp_selection(word(static_cast<int>(std::strlen(text))));
    drv_set_mode(write_xor);
    paint(item.shade_colour);
    // XOR keeps the letters readable under the bar. With characters 8 wide, a selection of 2 to 4
    // covers x0 + 18 to x0 + 34. When start equals end, both sides fall on the same column and the
    // bar becomes a caret.
    fill(r.x0 + 3 + text_sel_start * menu_char_width - 1, r.y0 + 2,
         r.x0 + 3 + text_sel_end * menu_char_width - 1, r.y1 - 2);
}

// The corner of colour index i's cell, as the range outline and markers use it.
void cell_corner(int16_t x0, int16_t y0, const palette_grid& g, int i, int& x, int& y) {
    // Index 0 lies in the cell at the left of the highest row, and rows run downward from there.
    // In a grid of 4, index 5 is column 1 and 4 - 1 - 1 = 2 rows above y0. The -1 puts the corner
    // on the separator line, not on the cell's colour.
    x = x0 + g.cw * (i % g.n) - 1;
    y = y0 + g.ch * (g.n - i / g.n - 1) - 1;
}

void cell_frame(int x, int y, const palette_grid& g) {
    line(x, y, x, y + g.ch);
    line(x, y, x + g.cw, y);
    line(x, y + g.ch, x + g.cw, y + g.ch);
    line(x + g.cw, y, x + g.cw, y + g.ch);
}

// The order matters: clear to 0, combine the cell indices with OR, draw the separators and the
// range outline in replace mode, and put the XOR markers on last so that they can be lifted off
// again.
void draw_palette(const display_rect& r, const menu_item& item) {
    drv_set_mode(write_replace);
    palette_grid g = palette_grid_of(item);
    // The last cell ends one pixel before its separator would, hence -2. The size comes from whole
    // cells, so a remainder of the item's width stays unused: 130 pixels at 16 cells give 8 each
    // and right = x0 + 126.
    int right = r.x0 + (g.cw << g.s) - 2;
    int top = r.y0 + (g.ch << g.s) - 2;
    paint(0);
    // OR needs zero underneath; anything left from before would mix into the cell indices.
    fill(r.x0 - 1, r.y0 - 1, right + 1, top + 1);
    colour(item.light_colour);
    frame(r.x0 - 2, r.y0 - 2, right + 2, top + 2);
    // Column and row fills combine bitwise into each cell's index.
    drv_set_mode(write_or);
    for (int c = 0; c < g.n; ++c) {
        paint(c);
        fill(r.x0 + c * g.cw, r.y0, r.x0 + c * g.cw + g.cw - 2, top);
    }
    for (int row = 0; row < g.n; ++row) {
        // Rows supply the high bits and columns the low ones. With n = 4, row 0 paints 3 << 2 =
        // 12, which over column 1 gives index 13, the same place cell_corner computes for 13.
        paint((g.n - row - 1) << g.s);
        fill(r.x0, r.y0 + row * g.ch, right, r.y0 + row * g.ch + g.ch - 2);
    }
    drv_set_mode(write_replace);
    colour(item.bg_colour);
    // One separator fewer than there are cells in each direction, each on the pixel the fills left
    // open.
    for (int k = 0; k <= g.n - 2; ++k) {
        line(r.x0, r.y0 + g.ch - 1 + k * g.ch, right, r.y0 + g.ch - 1 + k * g.ch);
        line(r.x0 + g.cw - 1 + k * g.cw, r.y0, r.x0 + g.cw - 1 + k * g.cw, top);
    }
    colour(item.shade_colour);
    int x = 0, y = 0;
    auto x0 = word(r.x0), y0 = word(r.y0);
    // Each cell of the range gets its left and upper edges. An empty range, with first above last,
    // draws nothing.
    for (int i = range_first; i <= range_last; ++i) {
        cell_corner(x0, y0, g, i, x, y);
        line(x, y, x, y + g.ch);
        line(x, y + g.ch, x + g.cw, y + g.ch);
    }
    // x and y still hold the corner of the last cell, whose right and lower edges are added here.
    if (range_first <= range_last) {
        line(x + g.cw, y, x + g.cw, y + g.ch);
        int from = range_last - range_first > 16 ? r.x0 - 1 : r.x0 + g.cw * (range_first % g.n) - 1;
        line(from, y, x + g.cw, y);
    }
    // Both markers must be drawn in XOR, since a pick erases them by drawing them a second time.
    drv_set_mode(write_xor);
    draw_colour_1_marker(x0, y0, g, item);
    draw_colour_2_marker(x0, y0, g, item);
}

// The longer side is the direction of travel. item.value is the knob's offset in pixels, not the
// quantity the slider stands for.
void draw_slider(const display_rect& r, const menu_item& item) {
    fill(r.x0, r.y0, r.x1, r.y1);
    colour(item.fg_colour);
    frame(r.x0, r.y0, r.x1, r.y1);
    int w = r.x1 - r.x0, h = r.y1 - r.y0;
    int kx0, ky0, kx1, ky1;
    if (w < h) {
        kx0 = r.x0 + 2;
        kx1 = r.x1 - 2;
        ky0 = r.y0 + item.value + 2;
        ky1 = ky0 + w - 4;
    } else {
        // The knob is a square of the track's thickness less 4. On a track of 100 by 20, value
        // runs from 0 to 80, and at 80 the knob covers x0 + 82 to x0 + 98, two pixels inside the
        // frame.
        kx0 = r.x0 + item.value + 2;
        kx1 = kx0 + h - 4;
        ky0 = r.y0 + 2;
        ky1 = r.y1 - 2;
    }
    draw_bevel(false, word(kx0), word(ky0), word(kx1), word(ky1), item.light_colour,
               item.shade_colour);
    // A colour slider tells its value, at the end of the track the knob is
    // away from.
    int value = slider_component(item);
    // A negative component means the slider does not set a colour. Upright sliders show no number
    // either.
    if (value < 0 || w < h) return;
    char text[4];
    // The clamp keeps the number to three digits, which with the terminator just fill text.
    std::snprintf(text, sizeof text, "%d", std::clamp(value, 0, 255));
    const int width = static_cast<int>(std::strlen(text)) * menu_char_width;
    // Compares the doubled midpoints of knob and track, which avoids rounding.
    const bool knob_left = kx0 + kx1 < r.x0 + r.x1;
    const int x = knob_left ? r.x1 - 4 - width : r.x0 + 4;
    const int baseline = r.y0 + (h - menu_char_height) / 2 + menu_char_height / 7;
    colour(item.fg_colour);
    draw_label(text, word(x), word(baseline), word(x + width), word(baseline + menu_char_height),
               menu_char_width, menu_char_height, 0);
    drv_set_pattern(0xFFFF);
}

void draw_arrow(const display_rect& r, const menu_item& item) {
    fill_raised(r, item);
    colour(ink(item));
    enabled_look(item);
    // a is half the length of the triangle's base and h half its height from base to tip.
    int a = menu_arrow_size, h = menu_char_height / 2;
    int cx = r.cx, cy = r.cy;
    // The up arrow has its base at cy - h and its tip at cy + h, because y grows upward. Kinds not
    // named here are drawn pointing right.
    switch (item.kind) {
        case kind_arrow_up:
            line(cx - a, cy - h, cx + a, cy - h);
            line(cx - a, cy - h, cx, cy + h);
            line(cx, cy + h, cx + a, cy - h);
            break;
        case kind_arrow_down:
            line(cx - a, cy + h, cx + a, cy + h);
            line(cx - a, cy + h, cx, cy - h);
            line(cx, cy - h, cx + a, cy + h);
            break;
        case kind_arrow_left:
            line(cx + h, cy - a, cx + h, cy + a);
            line(cx + h, cy - a, cx - h, cy);
            line(cx - h, cy, cx + h, cy + a);
            break;
        default:
            line(cx - h, cy - a, cx - h, cy + a);
            line(cx - h, cy - a, cx + h, cy);
            line(cx + h, cy, cx - h, cy + a);
            break;
    }
}

void draw_text_row(const display_rect& r, const menu_item& item) {
    fill_raised(r, item);
    colour(item.fg_colour);
    const char* text = lookup_string(item.value);
    // A leading bar asks for a bold row and is not shown itself.
    if (text[0] == '|')
        label(text + 1, r.x0 + 2, r.y0 + 3, r.x1, r.y1, label_bold);
    else
        label(text, r.x0 + 2, r.y0 + 3, r.x1, r.y1, 0);
}

// The captured fill pattern, centred in the item.
void draw_pattern(const display_rect& r) {
    // A pattern over pattern_side in either direction is left out, so the item shows only its
    // bevel.
    if (pattern_width > pattern_side || pattern_height > pattern_side) return;
    // Half the space left over on each axis. A pattern 8 wide in a span of 40 gives ox = 16 and
    // lands on x0 + 17 to x0 + 24.
    int ox = (r.x1 - pattern_width - r.x0) / 2;
    int oy = (r.y1 - pattern_height - r.y0) / 2;
    for (int row = 0; row < pattern_height; ++row)
        for (int c = 0; c < pattern_width; ++c) {
            colour(pattern_pixels[row * pattern_width + c]);
            drv_plot(word(r.x0 + c + ox + 1), word(r.y0 + row + oy + 1));
        }
}

// The shapes whose preview is subject to the stamp size limit in draw_item.
bool picture_brush(int16_t shape) {
    return shape == 1010 || shape == 1011;
}

}  // namespace

// Nested lines grow outward from the rectangle while their ends draw in, which slants the corners.
// With bevel_width 3 the line on the edge reaches 2 pixels past each end, and the outermost, 2
// pixels out, has no overhang.
void draw_bevel(bool pressed, int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t lit,
                int16_t shaded) {
    for (int i = 0; i < bevel_width; ++i) {
        int g = bevel_width - i - 1;
        colour(pressed ? lit : shaded);
        line(x0 - g, y0 - i, x1 + g, y0 - i);
        line(x1 + i, y0 - g, x1 + i, y1 + g);
        colour(pressed ? shaded : lit);
        line(x1 + g, y1 + i, x0 - g, y1 + i);
        line(x0 - i, y1 + g, x0 - i, y0 - g);
    }
}

// Drawing, markers and picking all take their geometry from here and so agree on the cells. n must
// stay equal to 1 << s, since s serves as both multiplier and divisor.
palette_grid palette_grid_of(const menu_item& item) {
    palette_grid g;
    g.n = colour_count > 16 ? 16 : 4;
    g.s = colour_count > 16 ? 4 : 2;
    // Shifting drops the remainder, and an item narrower than n gives cells of size 0, which
    // pick_palette checks for.
    g.cw = word((item.x1 - item.x0) >> g.s);
    g.ch = word((item.y1 - item.y0) >> g.s);
    return g;
}

// Expects XOR mode set by the caller. To erase a marker, call this before colour_1 changes, with
// the same item colours it was drawn in.
void draw_colour_1_marker(int16_t x0, int16_t y0, const palette_grid& g, const menu_item& item) {
    int x = 0, y = 0;
    cell_corner(x0, y0, g, colour_1, x, y);
    colour(item.fg_colour);
    cell_frame(x, y, g);
    palette_grid inner = g;
    // The second frame starts 2 pixels in and is 4 smaller, so it sits evenly inside the first.
    inner.cw = word(g.cw - 4);
    inner.ch = word(g.ch - 4);
    cell_frame(x + 2, y + 2, inner);
}

// The diagonal cross sets it apart from the double frame of colour_1, even when both mark the same
// cell. The rules for mode and order are the same.
void draw_colour_2_marker(int16_t x0, int16_t y0, const palette_grid& g, const menu_item& item) {
    int x = 0, y = 0;
    cell_corner(x0, y0, g, colour_2, x, y);
    colour(item.light_colour);
    cell_frame(x, y, g);
    line(x + 1, y + 1, x + g.cw - 1, y + g.ch - 1);
    line(x + 1, y + g.ch - 1, x + g.cw - 1, y + 1);
}

// Must match what the drawers really paint outside the rectangle; a change to a bevel or frame
// there needs the same change here. With bevel_width 3, a button reaches 2 pixels out and a
// slider's knob 1.
int16_t item_reach(const menu_item& item) {
    const int bevel = bevel_width > 1 ? bevel_width - 1 : 0;
    switch (item.kind) {
        case kind_button:
        case kind_button_alike:
        case kind_brush_button:
        case kind_colour_1_swatch:
        case kind_colour_2_swatch:
        case kind_brush_preview:
        case kind_spray_preview:
        case kind_pattern_preview:
        case kind_text_row:
        case kind_arrow_up:
        case kind_arrow_down:
        case kind_arrow_left:
        case kind_arrow_right:
            return word(bevel);
        case kind_palette:
            return 2;
        case kind_slider:
            // The knob's bevel, two pixels inside the slider's frame.
            return word(bevel > 2 ? bevel - 2 : 0);
        default:
            return 0;
    }
}

void draw_item(int16_t dx, int16_t dy, menu_item item) {
    // The colours as the display shows them: the same unless it has fewer
    // than the interface's. The palette's markers are erased by index under
    // XOR, and its cells show the picture's own entries: it keeps its own.
    on_ink = word(item.fg_colour - 2);
    if (item.kind != kind_palette) {
        on_ink = shown_apart(on_ink, item.bg_colour);
        item.fg_colour = shown_apart(item.fg_colour, item.bg_colour);
        item.light_colour = shown_colour(item.light_colour);
        item.shade_colour = shown_colour(item.shade_colour);
        // Replaced last, because both shown_apart calls above compare against the item's own
        // background index.
        item.bg_colour = shown_colour(item.bg_colour);
    }
    display_rect r = place(dx, dy, item);
    drv_set_mode(write_replace);
    drv_set_pattern(0xFFFF);
    // Sets line and fill colour alike, so the first fill in a drawer paints background unless the
    // drawer paints another colour first.
    paint(item.bg_colour);
    switch (item.kind) {
        case kind_frame:
            fill(r.x0, r.y0, r.x1, r.y1);
            colour(item.fg_colour);
            frame(r.x0, r.y0, r.x1, r.y1);
            break;
        case kind_inner_frame:
            fill(r.x0, r.y0, r.x1, r.y1);
            colour(item.fg_colour);
            frame(r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1);
            break;
        case kind_button:
        case kind_button_alike:
            draw_button(r, item);
            break;
        case kind_brush_button:
            fill_raised(r, item);
            colour(ink(item));
            enabled_look(item);
            // A stamp larger than the button would paint past the menu.
            dab_whole_brush(word(r.cx), word(r.cy), item.param,
                            word(std::min(r.x1 - r.x0, r.y1 - r.y0) - 7));
            break;
        case kind_label:
            fill(r.x0, r.y0, r.x1, r.y1);
            colour(item.fg_colour);
            label(lookup_string(item.value), r.x0, r.y0, r.x1, r.y1, label_centred);
            break;
        case kind_text_field:
            draw_text_field(r, item);
            break;
        case kind_palette:
            draw_palette(r, item);
            break;
        case kind_slider:
            draw_slider(r, item);
            break;
        case kind_colour_1_swatch:
        case kind_colour_2_swatch:
            // Replaces the background set above, so that fill_raised fills the swatch with the
            // chosen colour itself.
            paint(item.kind == kind_colour_1_swatch ? colour_1 : colour_2);
            fill_raised(r, item);
            break;
        case kind_brush_preview:
            fill_raised(r, item);
            colour(ink(item));
            drv_set_pattern(0xFFFF);
            // Leaves an empty raised box when a stamp is over 64 pixels in either direction.
            if (picture_brush(brush_shape) && (stamp_width > 64 || stamp_height > 64)) break;
            // A stretched stamp is shown no larger than the stamps shown as
            // they are, for the same reason.
            dab_whole_brush(word(r.cx), word(r.cy), brush_shape, 64);
            break;
        case kind_spray_preview:
            fill_raised(r, item);
            colour(ink(item));
            // Shown at half scale: a spray radius of 30 gives a circle of radius 15.
            draw_circle(word(r.cx), word(r.cy), word(spray_radius / 2), circle_outline);
            break;
        case kind_pattern_preview:
            draw_bevel(false, word(r.x0), word(r.y0), word(r.x1), word(r.y1), item.light_colour,
                       item.shade_colour);
            draw_pattern(r);
            break;
        case kind_text_row:
            draw_text_row(r, item);
            break;
        case kind_arrow_up:
        case kind_arrow_down:
        case kind_arrow_left:
        case kind_arrow_right:
            draw_arrow(r, item);
            break;
        default:
            break;
    }
    // Text fields and palettes finish in XOR, and disabled items in the disabled mode with a
    // dotted pattern. Without this, whatever is drawn next would inherit that.
    drv_set_mode(write_replace);
    drv_set_pattern(0xFFFF);
}
