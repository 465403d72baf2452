// Vector fonts (*.DFT) and text laid along a baseline with them.
//
// A DFT file, all values little-endian: two header words (kept, unused); N,
// 32 bits, of which the low 16 count the glyph words at the end; H, the
// design height (the cell's height and width are H font units); 128 index
// words, the word offset of each character's glyph among the glyph words or
// negative for none; then the N glyph words. A glyph is a header word (the
// advance in its high byte, the glyph's words with the header in its low
// byte) and point words: bit 15 pen down, x in bits 7-12 and y in bits 0-5
// as 6-bit two's complement. y grows upward, the baseline is y = 1, and the
// pen starts each glyph at (0, 1).
#pragma once

#include <cstdint>

class byte_source;

inline constexpr int font_index_entries = 128;

// The loaded font; font_glyphs is nullptr while none is.
extern int16_t font_header[2];
extern int16_t font_height;
extern int16_t font_index[font_index_entries];
extern uint16_t* font_glyphs;
// Glyph words the file held (a short file is accepted): no glyph reaches past them.
extern int32_t font_glyph_words;

// Loads the font `name` (upper-cased, and ".DFT" added when it has no dot,
// in place; at least 80 bytes of room). 0 on success, -1 after a message
// (402 cannot open, 403 cannot read or no design height, 405 no memory);
// the old font is gone either way.
int16_t load_font(char* name);

// The file's contents after it is open: the reading steps of load_font.
int16_t read_font(byte_source& source, const char* name);

void release_font();

// The text along the baseline (x0, y0)-(x1, y1) in cells of w by h pixels;
// flags bit 1 underlines (with a brush only), bit 4 slants. brush 0 draws
// plain lines, any other shape dabs that brush. x1 becomes the x reached
// after the last character, or x0 + 2 for an empty text or no font.
void draw_text_along(const char* text, int16_t& x0, int16_t& y0, int16_t& x1, int16_t& y1,
                     int16_t w, int16_t h, int16_t flags, int16_t brush);
