/*
 * Turns a rectangle of the picture into PostScript text: a header, an image operator that takes
 * its samples from the lines after it, the rows as hexadecimal digits, and a trailer. The palette
 * is first converted to a table of ink values, so a pixel needs one lookup per ink. Rows come
 * through the shared row buffer of read_picture_row, and each one is crossed by an exclusive-or
 * line on the picture while it is being written.
 */
#include "files/1p_post.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/palette.h"
#include "driver/display_driver.h"
#include "driver/picture_row.h"
#include "files/picture_stream.h"
#include "files/picture_writer.h"
#include "menu/message_box.h"
#include "platform/dos/dos_stream.h"

uint8_t eps_colour_table[256][4];

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";
// Two digits a pixel of the widest row, and the line end.
constexpr int data_line_bytes = 2 * plane_buffer_bytes + 2;

void build_colour_table(int16_t mode) {
    if (mode == eps_colour) {
        for (int i = 0; i < 256; ++i) {
            // Half of what the three inks have in common moves to black. Red 200, green 100, blue
            // 50 gives c 55, m 155, y 205 and k 27, which leaves 28, 128 and 178.
            int c = 255 - palette[i].red, m = 255 - palette[i].green, y = 255 - palette[i].blue;
            int least = c < m ? c : m;
            if (y < least) least = y;
            const int k = static_cast<int>(least * 0.5);
            eps_colour_table[i][0] = static_cast<uint8_t>(c - k);
            eps_colour_table[i][1] = static_cast<uint8_t>(m - k);
            eps_colour_table[i][2] = static_cast<uint8_t>(y - k);
            eps_colour_table[i][3] = static_cast<uint8_t>(k);
        }
    } else {
        for (int i = 0; i < colour_count && i < 256; ++i)
            eps_colour_table[i][3] =
                static_cast<uint8_t>((palette[i].red + palette[i].green + palette[i].blue) / 3);
    }
}

// One line of text and its CR LF.
void put_line(byte_sink& sink, const char* text) {
    sink.write(text, std::strlen(text));
    sink.write("\r\n", 2);
}

// A line is cut at 159 characters, so a very long name cannot overrun the buffer. Percent signs
// meant for the output are doubled in the format.
template <typename... Values>
void put_formatted(byte_sink& sink, const char* format, Values... values) {
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    put_line(sink, text);
}

}  // namespace

bool write_eps(byte_sink& sink, const rect& area, const char* name, int16_t mode) {
    const int w = area.x1 - area.x0 + 1, h = area.y1 - area.y0 + 1;
    build_colour_table(mode);

    put_line(sink, "%!PS-Adobe-2.0 EPSF-1.2");
    put_line(sink, "%%Creator:Zarnik CADD");
    put_line(sink, "%%For:Anyone");
    put_formatted(sink, "%%%%Title:%s", name);
    put_line(sink, "%%CreationDate:today");
    put_line(sink, "%%DocumentProcSets:Zarnik CADD");
    put_line(sink, "%%DocumentSuppliedProcSets:Zarnik CADD");
    put_line(sink, "%%DocumentFonts:Courier");
    put_formatted(sink, "%%%%BoundingBox: %.2f %.2f %.2f %.2f", 36.0, 36.0, 36.0 + w, 36.0 + h);
    put_line(sink, "%%EndComments");
    put_formatted(sink, "%.2f %.2f translate", 36.0, 36.0);
    // The image operators fill the unit square, so this scale makes each pixel one point wide and
    // high.
    put_formatted(sink, "%.2f %.2f scale", static_cast<double>(w), static_cast<double>(h));
    const bool colour = mode == eps_colour;
    if (colour) {
        for (const char* s : {"cstr", "mstr", "ystr", "kstr"})
            put_formatted(sink, "/%s %d string def", s, w);
    } else {
        put_formatted(sink, "/kstr %d string def", w);
    }
    // The positive h puts the first data row at the bottom of the image, so the loop below has to
    // go up from area.y0.
    put_formatted(sink, "%d %d 8 [%d 0 0 %d 0 0]", w, h, w, h);
    if (colour) {
        for (const char* s : {"cstr", "mstr", "ystr", "kstr"})
            put_formatted(sink, "{currentfile %s readhexstring pop}", s);
        // With true, colorimage calls a separate procedure for each of its four inks. Each call
        // fills a string of w bytes, so the data must hold one line per ink and row, in the order
        // c, m, y, k.
        put_line(sink, "true 4 colorimage");
    } else {
        put_line(sink, "{currentfile kstr readhexstring pop} image");
    }

    drv_set_mode(write_xor);
    drv_set_colour(255);
    char line[data_line_bytes];
    for (int y = area.y0; y <= area.y1; ++y) {
        const int16_t row = static_cast<int16_t>(y);
        read_picture_row(row);
        // Drawn only after the row has been read, or the inverted pixels would go into the file.
        drv_line(area.x0, row, area.x1, row);
        bool written = true;
        for (int ink = colour ? 0 : 3; ink < 4 && written; ++ink) {
            int n = 0;
            for (int d = 0; d < w && written; ++d) {
                // Pixels beyond the row buffer are colour index 0.
                const int x = area.x0 + d;
                const int index = x >= 0 && x < plane_buffer_bytes ? row_pixels[x] : 0;
                const uint8_t v = eps_colour_table[index][ink];
                line[n++] = hex_digits[v >> 4];
                line[n++] = hex_digits[v & 15];
                // Keeps two bytes free for the line end. A row of 2048 pixels fills 4096 bytes and
                // CR LF just fits; a 2049th pixel sends the digits out first and starts the buffer
                // again.
                if (n + 2 > data_line_bytes) {
                    written = sink.write(line, static_cast<size_t>(n));
                    n = 0;
                }
            }
            line[n++] = '\r';
            line[n++] = '\n';
            written = written && sink.write(line, static_cast<size_t>(n));
        }
        // The same exclusive-or line a second time restores the row. It comes before the return,
        // so a failed write leaves the picture as it was.
        drv_line(area.x0, row, area.x1, row);
        if (!written) return false;
    }
    put_line(sink, "%%Trailer");
    put_line(sink, "showpage");
    put_line(sink, "%%EOF");
    const uint8_t end_of_job = 4;
    sink.write(&end_of_job, 1);
    return true;
}

// Through a temporary file, so that a failed export keeps the old file; the
// close is checked too, since a small file is written out only then.
void write_eps_file(const rect& area, const char* name, int16_t mode) {
    save_file_through_temporary(
        name, [&](byte_sink& sink) { return write_eps(sink, area, name, mode); }, 406);
}
