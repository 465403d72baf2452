// The status strip a window shows under the program's screen: two lines in
// the label font, one unit a pixel, with swatches of colours 1 and 2, drawn
// at one pixel per screen pixel and scaled with the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/status_line.h"

inline constexpr int status_strip_height = 24;
inline constexpr uint32_t status_strip_paper = 0xFF202428;
inline constexpr uint32_t status_strip_ink = 0xFFE0E2E8;

// Where things lie in the strip, rows counted from its top.
inline constexpr int status_char_pitch = 6;         // a glyph 5 wide, 1 apart
inline constexpr int status_line_top[2] = {3, 14};  // a glyph's top row (its grid y = 7)
inline constexpr int status_margin = 4;
inline constexpr int status_swatch_width = 12;  // frame included, 8 high from a line's top
inline constexpr int status_swatch_gap = 4;     // between a swatch and its text
inline constexpr int status_colour_gap = 3;     // characters between the two colours

// The strip `width` pixels wide, 0xFFRRGGBB, top row first.
std::vector<uint32_t> render_status_strip(const status_items& items, int width);
// Draws `text` with its glyphs' top row at `top`, from column `left`;
// characters past `width` are left out.
void draw_status_text(std::vector<uint32_t>& strip, int width, int left, int top,
                      const std::string& text);
