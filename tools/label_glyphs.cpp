// The strokes of the label font. Each glyph is written as moves (M) and
// pen-down strokes (P) to grid points x y, from the pen's start at (0, 1);
// the table is packed into the font's index and stroke bytes when compiled.
#include "tools/label_font.h"

namespace {

// One character's strokes as text. assemble_font looks entries up by code, so their order in the
// table does not matter, but a code may appear only once.
struct glyph_source {
    int code;
    const char* strokes;
};

// The first digit of a group is x, the second y. '1' moves to (1, 6), draws its flag to (2, 7) and
// its stem down to (2, 1), then moves to (1, 1) for the base. A glyph that opens with P draws from
// the pen's start, as '/' does from (0, 1) to (4, 7). The space holds a lone move because a code
// without strokes is shown as the box.
constexpr glyph_source glyph_sources[] = {
    {0, "P40 P47 P07 P00"},  // the box of codes without a glyph
    {' ', "M01"},
    {'!', "M23 P27 M21 P22"},
    {'"', "M17 P15 M37 P35"},
    {'#', "M12 P16 M32 P36 M03 P43 M05 P45"},
    {'$', "M45 P36 P16 P05 P14 P34 P43 P32 P12 P03 M27 P21"},
    {'%', "P47 M06 P07 P17 P16 P06 M32 P31 P41 P42 P32"},
    {'&', "M41 P14 P15 P06 P17 P27 P36 P35 P03 P02 P11 P21 P43"},
    {'\'', "M27 P25"},
    {'(', "M37 P26 P22 P31"},
    {')', "M17 P26 P22 P11"},
    {'*', "M22 P26 M03 P45 M05 P43"},
    {'+', "M22 P26 M04 P44"},
    {',', "M22 P21 P10"},
    {'-', "M04 P44"},
    {'.', "M21 P22"},
    {'/', "P47"},
    {'0', "M03 P05 P17 P37 P45 P43 P31 P11 P03"},
    {'1', "M16 P27 P21 M11 P31"},
    {'2', "M06 P17 P37 P46 P45 P34 P13 P02 P01 P41"},
    {'3', "M06 P17 P37 P46 P45 P34 P24 M34 P43 P42 P31 P11 P02"},
    {'4', "M31 P37 P03 P43"},
    {'5', "M47 P07 P05 P35 P44 P42 P31 P11 P02"},
    {'6', "M46 P37 P17 P06 P02 P11 P31 P42 P43 P34 P04"},
    {'7', "M07 P47 P46 P21"},
    {'8', "M14 P05 P06 P17 P37 P46 P45 P34 P14 P03 P02 P11 P31 P42 P43 P34"},
    {'9', "M02 P11 P31 P42 P46 P37 P17 P06 P05 P14 P44"},
    {':', "M22 P23 M25 P26"},
    {';', "M25 P26 M23 P21 P10"},
    {'<', "M46 P14 P42"},
    {'=', "M03 P43 M05 P45"},
    {'>', "M06 P34 P02"},
    {'?', "M06 P17 P37 P46 P45 P34 P24 P23 M21 P22"},
    {'@', "M31 P11 P02 P06 P17 P37 P46 P43 P23 P25 P45"},
    {'A', "P27 P41 M14 P34"},
    {'B', "P07 P37 P46 P45 P34 P04 M34 P43 P42 P31 P01"},
    {'C', "M46 P37 P17 P06 P02 P11 P31 P42"},
    {'D', "P07 P37 P46 P42 P31 P01"},
    {'E', "M47 P07 P01 P41 M04 P34"},
    {'F', "P07 P47 M04 P34"},
    {'G', "M46 P37 P17 P06 P02 P11 P31 P42 P44 P24"},
    {'H', "P07 M04 P44 M47 P41"},
    {'I', "M11 P31 M21 P27 M17 P37"},
    {'J', "M03 P02 P11 P31 P42 P47 P27"},
    {'K', "P07 M47 P03 M14 P41"},
    {'L', "M07 P01 P41"},
    {'M', "P07 P25 P47 P41 M25 P23"},
    {'N', "P07 P41 P47"},
    {'O', "M02 P06 P17 P37 P46 P42 P31 P11 P02"},
    {'P', "P07 P37 P46 P45 P34 P04"},
    {'Q', "M02 P06 P17 P37 P46 P42 P31 P11 P02 M23 P40"},
    {'R', "P07 P37 P46 P45 P34 P04 M24 P41"},
    {'S', "M46 P37 P17 P06 P05 P14 P34 P43 P42 P31 P11 P02"},
    {'T', "M21 P27 M07 P47"},
    {'U', "M07 P02 P11 P31 P42 P47"},
    {'V', "M07 P21 P47"},
    {'W', "M07 P02 P11 P23 P31 P42 P47"},
    {'X', "P47 M07 P41"},
    {'Y', "M07 P24 P47 M24 P21"},
    {'Z', "M07 P47 P01 P41"},
    {'[', "M37 P17 P11 P31"},
    {'\\', "M07 P41"},
    {']', "M17 P37 P31 P11"},
    {'^', "M05 P27 P45"},
    {'_', "M00 P40"},
    {'`', "M17 P26"},
    {'a', "M15 P35 P44 P41 M43 P13 P02 P11 P31 P42"},
    {'b', "P07 M04 P15 P35 P44 P42 P31 P11 P02"},
    {'c', "M44 P35 P15 P04 P02 P11 P31 P42"},
    {'d', "M47 P41 M44 P35 P15 P04 P02 P11 P31 P42"},
    {'e', "M03 P43 P44 P35 P15 P04 P02 P11 P31 P42"},
    {'f', "M21 P26 P37 P47 M15 P35"},
    {'g', "M45 P41 P30 P10 P01 M44 P35 P15 P04 P03 P12 P32 P43"},
    {'h', "P07 M04 P15 P35 P44 P41"},
    {'i', "M15 P25 P21 M11 P31 M26 P27"},
    {'j', "M10 P20 P31 P35 P25 M36 P37"},
    {'k', "P07 M45 P03 M24 P41"},
    {'l', "M17 P27 P22 P31 P41"},
    {'m', "P05 M04 P15 P24 P21 M24 P35 P44 P41"},
    {'n', "P05 M04 P15 P35 P44 P41"},
    {'o', "M02 P04 P15 P35 P44 P42 P31 P11 P02"},
    {'p', "M00 P05 M04 P15 P35 P44 P43 P32 P12 P03"},
    {'q', "M40 P45 M44 P35 P15 P04 P03 P12 P32 P43"},
    {'r', "P05 M04 P15 P35 P44"},
    {'s', "M44 P35 P15 P04 P13 P33 P42 P31 P11 P02"},
    {'t', "M16 P12 P21 P31 P42 M05 P35"},
    {'u', "M05 P02 P11 P31 P42 M45 P41"},
    {'v', "M05 P03 P21 P43 P45"},
    {'w', "M05 P02 P11 P23 P31 P42 P45"},
    {'x', "P45 M05 P41"},
    {'y', "M05 P03 P12 P32 P43 M45 P41 P30 P10 P01"},
    {'z', "M05 P45 P01 P41"},
    {'{', "M37 P26 P25 P14 P23 P22 P31"},
    {'|', "M20 P27"},
    {'}', "M17 P26 P25 P34 P23 P22 P11"},
    {'~', "M05 P16 P25 P34 P45"},
};

// Not constexpr: reaching it while compiling the font stops the build.
void malformed_glyph_source() {}

// Three bits hold a coordinate, hence 0 to 7. The text's terminator fails the test too, so a group
// cut short stops the build before anything past the end is read.
constexpr int digit(char c) {
    if (c < '0' || c > '7') malformed_glyph_source();
    return c - '0';
}

// Appends one glyph's strokes; returns the new end.
constexpr int append_strokes(const char* text, label_font_data& font, int at) {
    for (int i = 0; text[i] != '\0';) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        // The room is tested before the byte is stored, so too many strokes stop the build here
        // and not at the final count.
        if ((text[i] != 'P' && text[i] != 'M') || at >= label_stroke_bytes)
            malformed_glyph_source();
        int x = digit(text[i + 1]), y = digit(text[i + 2]);
        // P47 packs to 0x80 | 4 << 3 | 7 = 0xA7, and M23 to 2 << 3 | 3 = 0x13. draw_glyph takes
        // the bytes apart with the same shifts and masks.
        font.strokes[at++] =
            static_cast<uint8_t>((text[i] == 'P' ? label_pen_down : 0) | x << 3 | y);
        i += 3;
    }
    return at;
}

constexpr label_font_data assemble_font() {
    label_font_data font{};
    int at = 0;
    for (int code = 0; code < label_glyph_count; ++code) {
        // Codes are laid down in ascending order without gaps, so the start of one is the end of
        // the one before. The box's four strokes give index[0] = 0 and index[1] = 4; codes 1 to 31
        // have none and stay at 4, and the space takes byte 4, so index[33] = 5. Code 127 has no
        // strokes, and its entry closes the range of '~'.
        font.index[code] = static_cast<uint16_t>(at);
        int found = 0;
        for (const glyph_source& g : glyph_sources) {
            if (g.code != code) continue;
            at = append_strokes(g.strokes, font, at);
            ++found;
        }
        // Two entries for one code would run together into a single glyph.
        if (found > 1) malformed_glyph_source();
    }
    // The total must match exactly: a stroke added to or taken from the table needs
    // label_stroke_bytes changed with it.
    if (at != label_stroke_bytes) malformed_glyph_source();
    return font;
}

}  // namespace

// constinit demands that the font be built during compilation. The checks depend on that, since
// malformed_glyph_source does nothing when called at run time.
constinit const label_font_data label_font = assemble_font();
