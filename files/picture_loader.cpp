/*
 * Reads chunked picture files (ILBM, PBM and ZKBM) row by row and puts them on the display, or
 * plots them as a brush stamp. A load by name opens the stream, hands it to the reader and closes
 * it again; read_picture takes the header, the colours and then the rows in file order, since the
 * stream is never stepped back. Each row lands in plane_buffers and is converted, often by way of
 * row_buffer, when file and display differ in packed or planar layout. Both buffers, the palette,
 * plane_count and pixels_per_word are shared state, so one load must end before another starts.
 */
#include "files/picture_loader.h"

#include <array>
#include <bit>
#include <cstring>

#include "core/input.h"
#include "core/palette.h"
#include "driver/display_driver.h"
#include "driver/picture_row.h"
#include "files/byte_order.h"
#include "files/picture_stream.h"
#include "files/picture_writer.h"
#include "files/png_pictures.h"
#include "files/run_length.h"
#include "menu/file_dialog.h"
#include "menu/message_box.h"
#include "platform/dos/dos_stream.h"
#include "tools/brush_state.h"
#include "tools/rubber_band.h"
#include "tools/stamp_mapping.h"

// Palette index drawn for each colour number of a brush file. A -1 in entry 0 asks the next brush
// or stamp-map load to rebuild the map; with another value there the present map is kept.
int16_t colour_map[256];
// Set to 1 when Escape ends the placing. read_picture returns 0 in that case as well, so this is
// what tells an abandoned load from a finished one.
int16_t placement_abandoned = 0;

namespace {

constexpr int bmhd_bytes = 20;
// 256 colours of three bytes each.
constexpr int cmap_capacity = 768;
// Stamps below this size in both directions are also kept in stamp_pixels.
constexpr int small_stamp = 64;

// What the last file held, kept for inspection.
char chunk_id[4];
// Bytes used from the header: width at 0, height at 2, planes at 8, masking at 9, compression at
// 10 and, for ZKBM, the packed flag at 11.
uint8_t bmhd_store[bmhd_bytes];
uint8_t cmap_store[cmap_capacity];
uint32_t cmap_length = 0;
uint32_t form_length = 0;
uint32_t bmhd_length = 0;
uint32_t body_length = 0;

// A bad file: thrown nowhere, just carried back.
struct reader {
    byte_source& source;
    // Stays false until the form type is known, which comes only after the first length has been
    // read.
    bool big_endian = false;

    bool bytes(void* data, size_t count) { return source.read(data, count) == count; }
    // The four bytes are used up even when they do not match; they stay in chunk_id.
    bool id(const char* expected) {
        return bytes(chunk_id, 4) && std::memcmp(chunk_id, expected, 4) == 0;
    }
    bool long_value(uint32_t& value) {
        uint8_t b[4];
        if (!bytes(b, 4)) return false;
        value = get_le32(b);
        if (big_endian) value = swap_long_bytes(value);
        return true;
    }
    bool pass_over(uint32_t count) { return ::pass_over(source, count); }
};

// j must be below 256: colour 255 ends at byte 767, the last of the store.
rgb_entry file_colour(int j) {
    return rgb_entry{cmap_store[3 * j], cmap_store[3 * j + 1], cmap_store[3 * j + 2]};
}

// Gives each of the file's n colours the nearest palette entry between range_first and range_last.
// On a tie the lower index wins, because only a smaller distance replaces the best; a range with
// no usable index gives 0.
void rebuild_colour_map(int n) {
    for (int j = 0; j < n; ++j) {
        const rgb_entry wanted = file_colour(j);
        int16_t best = 0;
        int32_t best_distance = 200000000;
        for (int u = range_first; u <= range_last; ++u) {
            if (u < 0 || u > 255) continue;
            const int32_t d = colour_distance(palette[u], wanted);
            if (d < best_distance) {
                best_distance = d;
                best = static_cast<int16_t>(u);
            }
        }
        colour_map[j] = best;
    }
}

// The title on a display of fewer colours than its picture: every colour
// of the file shows as the nearest of the file's first colour_count, which
// the display then has.
uint8_t nearest_shown[256];

// n colours in the file, at least colour_count of them.
void map_to_the_nearest_shown(int n) {
    // Reads the file's first colour_count colours, hence the need for that many. With 16 shown and
    // 200 in the file, 5 stays 5, 100 becomes the nearest of 0 to 15, and 210, which the file does
    // not define, wraps to 210 % 16 = 2.
    const int shown = colour_count;
    for (int j = 0; j < 256; ++j) {
        if (j < shown || j >= n) {
            nearest_shown[j] = static_cast<uint8_t>(j % shown);
            continue;
        }
        int best = 0;
        int32_t best_distance = colour_distance(file_colour(0), file_colour(j));
        for (int e = 1; e < shown; ++e) {
            const int32_t d = colour_distance(file_colour(e), file_colour(j));
            if (d < best_distance) {
                best = e;
                best_distance = d;
            }
        }
        nearest_shown[j] = static_cast<uint8_t>(best);
    }
}

// Rounds up: 17 pixels at 16 a word take 2 words.
int words_for(int pixels, int per_word) {
    return (pixels + per_word - 1) / per_word;
}

}  // namespace

// Splits the packed row in row_buffer into planes: each little-endian word holds q pixels of the
// given bits, the first one lowest, and bit m of a pixel goes to plane m. With 4 bits and q = 4,
// the word 0x0021 sets bit 0 of plane 0 for pixel 0 and bit 1 of plane 1 for pixel 1. All planes
// are cleared first, so the source row must not lie in plane_buffers.
void packed_to_planes(int words, int bits, int q) {
    const uint8_t* in = row_buffer;
    std::memset(plane_buffers, 0, sizeof plane_buffers);
    int position = 0;
    const int limit = plane_buffer_bytes * 8;
    for (int t = 0; t < words && 2 * t + 1 < row_buffer_bytes; ++t) {
        const unsigned word = get_le16(in + 2 * t);
        for (int k = 0; k < q && position < limit; ++k, ++position) {
            const unsigned pixel = word >> (k * bits);
            for (int m = 0; m < bits && m < plane_buffer_count; ++m) {
                if ((pixel >> m) & 1u)
                    plane_buffers[m][position / 8] = static_cast<uint8_t>(
                        plane_buffers[m][position / 8] | (1u << (position % 8)));
            }
        }
    }
}

namespace {

// Byte j of spread_bits[b] is bit j of b: eight pixels of one plane, one a byte.
constexpr auto spread_bits = [] {
    // For example, entry 5 is 0x010001: bytes 0 and 2 are 1.
    std::array<uint64_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b)
        for (unsigned j = 0; j < 8; ++j) table[b] |= uint64_t{(b >> j) & 1u} << (8 * j);
    return table;
}();

// Eight planes to bytes, eight pixels at a time.
void eight_planes_to_bytes(int words) {
    for (int k = 0; k < 2 * words && k < plane_buffer_bytes; ++k) {
        if (8 * k >= row_buffer_bytes) return;
        // A spread value uses only bit 0 of each byte, so shifting it by m puts plane m's bit at
        // bit m of all eight pixels at once.
        uint64_t pixels = 0;
        for (int m = 0; m < plane_buffer_count; ++m)
            pixels |= spread_bits[plane_buffers[m][k]] << m;
        // Here the lowest byte is stored first, so a plain copy puts the pixels in the same order
        // as the loop below.
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(row_buffer + 8 * k, &pixels, 8);
        } else {
            for (int j = 0; j < 8; ++j)
                row_buffer[8 * k + j] = static_cast<uint8_t>(pixels >> (8 * j));
        }
    }
}

}  // namespace

// The reverse of packed_to_planes, with the layout taken from plane_count and pixels_per_word as
// they stand at the call. With 4 planes and 4 pixels a word, a byte holds two pixels, so pixel 3
// goes to byte 1, shifted left by 4.
void planes_to_packed(int words, int q) {
    std::memset(row_buffer, 0, sizeof row_buffer);
    const int bits = plane_count;
    const int per_byte = pixels_per_word / 2 > 0 ? pixels_per_word / 2 : 1;
    // One byte a pixel: the same bytes as the general loop gives, eight pixels a step.
    if (bits == 8 && per_byte == 1 && q == 16) {
        eight_planes_to_bytes(words);
        return;
    }
    int pixel_index = 0;
    for (int t = 0; t < words && 2 * t + 1 < plane_buffer_bytes; ++t) {
        for (int s = 0; s < q; ++s, ++pixel_index) {
            unsigned pixel = 0;
            for (int m = 0; m < bits && m < plane_buffer_count; ++m) {
                const unsigned word = get_le16(plane_buffers[m] + 2 * t);
                pixel |= ((word >> s) & 1u) << m;
            }
            const int at = pixel_index / per_byte;
            if (at >= row_buffer_bytes) return;
            row_buffer[at] =
                static_cast<uint8_t>(row_buffer[at] | (pixel << ((pixel_index % per_byte) * bits)));
        }
    }
}

namespace {

// One stored row read and dropped, in the file's coding; the row buffer is
// free again once a row has been written.
bool pass_over_stored_row(reader& in, buffered_source& source, int compression, int rowbytes) {
    if (compression == 0) return in.pass_over(static_cast<uint32_t>(rowbytes));
    // The stored length of a run-length row is not known beforehand, so the row has to be decoded
    // to find its end.
    if (compression == 1) return decode_byterun1(source, row_buffer, static_cast<size_t>(rowbytes));
    uint8_t length[2];
    if (!in.bytes(length, 2)) return false;
    const uint16_t c = get_le16(length);
    return c <= row_buffer_bytes && in.pass_over(c);
}

}  // namespace

// Returns 0 when the load ends normally, is abandoned with Escape or is cut short by a key, and -1
// after the bad-file box. On entry area gives the wanted corner; once the picture is placed it
// holds the full rectangle, including parts outside the picture.
int16_t read_picture(byte_source& file, rect& area, const char* name, int16_t mode) {
    // Read alone to its end: the run-length code takes a byte at a time.
    buffered_source source(file);
    reader in{source};
    // A brush load changes these two globals for its own use; bad_file and the end of the function
    // put them back.
    const int16_t entry_planes = plane_count, entry_ppw = pixels_per_word;
    bool switched = false;
    auto bad_file = [&]() -> int16_t {
        if (switched) {
            plane_count = entry_planes;
            pixels_per_word = entry_ppw;
        }
        message_box(403, box_show_extra, name);
        return -1;
    };

    // Planes the file lacks are still read when its rows are packed, so they must be zero: a
    // 4-plane file packed for 8 planes takes bits 4 to 7 from here.
    std::memset(plane_buffers, 0, sizeof plane_buffers);
    std::memset(row_buffer, 0, sizeof row_buffer);

    if (!in.id("FORM") || !in.long_value(form_length)) return bad_file();
    if (!in.bytes(chunk_id, 4)) return bad_file();
    bool ilbm = false;
    // "PBM " is the chunky ILBM of PC paint programs: one byte a pixel, rows
    // of even length, numbers and chunks as in an ILBM.
    bool chunky = false;
    if (std::memcmp(chunk_id, "ILBM", 4) == 0) {
        ilbm = true;
    } else if (std::memcmp(chunk_id, "PBM ", 4) == 0) {
        ilbm = true;
        chunky = true;
    } else if (std::memcmp(chunk_id, "ZKBM", 4) != 0) {
        return bad_file();
    }
    // From here on the numbers of ILBM and PBM files are swapped, while those of ZKBM stay
    // little-endian.
    in.big_endian = ilbm;
    // The form length was read little-endian before the type was known.
    if (ilbm) form_length = swap_long_bytes(form_length);
    if (!in.id("BMHD") || !in.long_value(bmhd_length) || !in.bytes(bmhd_store, bmhd_bytes))
        return bad_file();

    // 0 is plain rows and 2 is rows with a byte count in front; other values are read as ByteRun1.
    const int compression = bmhd_store[10] == 0 ? 0 : bmhd_store[10] == 2 ? 2 : 1;
    const int planes = bmhd_store[8];
    // A palette file may be a colour map alone: no planes, 0 x 0, no body.
    const bool colours_only = mode == load_palette_only;
    if (!colours_only && (planes < 1 || planes > 8 || (chunky && planes != 8))) return bad_file();
    const bool packed = chunky || (!ilbm && bmhd_store[11] == 1);
    // ILBM planes hold the leftmost pixel in the top bit, the plane buffers hold it in bit 0.
    const bool reversed_bits = ilbm && !chunky;
    uint16_t w16 = get_le16(bmhd_store), h16 = get_le16(bmhd_store + 2);
    if (ilbm) {
        w16 = swap_word_bytes(w16);
        h16 = swap_word_bytes(h16);
    }
    const int w = w16, h = h16;
    // A palette load reads no rows: a plane count past 16 gives no row shape.
    const int file_ppw = packed && planes > 0 && planes <= 16 ? 16 / planes : 16;
    // Stored rows fill whole words: 101 pixels of 8 planes, packed two a word, take 51 words or
    // 102 bytes.
    const int file_rowbytes = words_for(w, file_ppw) * 2;
    // Rows that would not fit the plane buffers are refused outright.
    if (!colours_only &&
        (w < 1 || h < 1 || w > 32767 || h > 32767 || file_rowbytes > plane_buffer_bytes))
        return bad_file();

    int16_t x0 = area.x0, y0 = area.y0;
    // Only a picture that leaves the margin free at the current zoom is placed by hand; a larger
    // one goes to the corner given in area.
    if (mode == load_interactive && w < screen_width / zoom - scroll_margin &&
        h < screen_height / zoom - scroll_margin) {
        rect box{static_cast<int16_t>(pointer_x - w / 2), static_cast<int16_t>(pointer_y - h / 2),
                 static_cast<int16_t>(pointer_x + w / 2), static_cast<int16_t>(pointer_y + h / 2)};
        drag_figure(box.x0, box.y0, box.x1, box.y1, figure_box);
        if (key_code == 27) {
            key_code = 0;
            placement_abandoned = 1;
            return 0;
        }
        // Only the corner is taken from the box. Its size is not the picture's: for w = 100 it
        // spans 101 columns, from -50 to +50.
        x0 = box.x0;
        y0 = box.y0;
    }
    if (mode == load_centred) {
        x0 = static_cast<int16_t>(screen_width / 2 - w / 2);
        y0 = static_cast<int16_t>(screen_height / 2 - h / 2);
    }

    // Either count can fall to zero or below when the corner lies past the edge; the visible test
    // before the row loop covers that.
    int vis_w = x0 + w > picture_width ? picture_width - x0 : w;
    int vis_h = y0 + h > picture_height ? picture_height - y0 : h;
    area = rect{x0, y0, static_cast<int16_t>(x0 + w - 1), static_cast<int16_t>(y0 + h - 1)};

    const bool stamp = mode == load_as_brush;
    const bool small = w < small_stamp && h < small_stamp;
    if (stamp) {
        // A stamp is not clipped here, because the plotting loop goes through all w pixels of a
        // row. With 8 planes and 2 pixels a word, each pixel takes one byte, so that loop can
        // index the row by column.
        vis_w = w;
        vis_h = h;
        stamp_width = static_cast<int16_t>(w);
        stamp_height = static_cast<int16_t>(h);
        plane_count = 8;
        pixels_per_word = 2;
        switched = true;
    }
    // Read after the switch above, so that a stamp's own layout counts.
    const int ppw = pixels_per_word;
    // A display row can be longer than the stored one: 1000 pixels take 126 bytes in a stored
    // plane but 1000 bytes at one byte a pixel. It is measured before the left skip, since the
    // skipped words are converted too.
    const int display_rowbytes = vis_w > 0 ? words_for(vis_w, ppw) * 2 : 0;
    if (!colours_only && display_rowbytes > plane_buffer_bytes) return bad_file();
    int skip = 0;
    int16_t write_x = x0;
    if (x0 < 0 && !stamp) {
        // A row's start is moved by whole words, so the skip is counted in words: x0 = -20 at 2
        // pixels a word skips 10 words and leaves 20 columns fewer.
        skip = words_for(-x0, ppw);
        vis_w -= skip * ppw;
        write_x = 0;
    }

    // The palette.
    if (!in.id("CMAP") || !in.long_value(cmap_length)) return bad_file();
    const uint32_t kept = cmap_length < cmap_capacity ? cmap_length : cmap_capacity;
    // Colours past the 256th are passed over.
    if (!in.bytes(cmap_store, kept) || !in.pass_over(cmap_length - kept)) return bad_file();
    // IFF chunks of odd length are followed by a pad byte that the length does not count.
    if (ilbm && (cmap_length & 1u) != 0 && !in.pass_over(1)) return bad_file();
    const int n = static_cast<int>(kept / 3);
    // These modes take over the file's colours. A brush leaves the palette alone and is fitted to
    // it through colour_map.
    if (mode == load_interactive || mode == load_centred || mode == load_palette_only) {
        for (int j = 0; j < n; ++j) {
            palette[j] = file_colour(j);
            saved_palette[j] = palette[j];
        }
        // A display of 16 colours gets only entries 0 to 15 of a 256-colour file, though palette
        // holds them all.
        const int top = n < colour_count ? n : colour_count;
        if (top > 0) drv_set_palette(0, static_cast<int16_t>(top - 1), palette);
    } else if ((mode == load_as_brush || mode == load_stamp_map) && colour_map[0] == -1) {
        rebuild_colour_map(n);
    }
    // Both modes need only the colours, so the rest of the file is left unread.
    if (mode == load_palette_only || mode == load_stamp_map) return 0;
    // The title's picture, a native one of a byte a pixel, on a display of
    // fewer colours: its pixels keep their look rather than their low bits.
    const bool to_nearest = mode == load_centred && !ilbm && packed && planes == 8 &&
                            colour_count < 256 && n >= colour_count;
    if (to_nearest) map_to_the_nearest_shown(n);

    // Chunks an ILBM file may hold before its body.
    if (!in.bytes(chunk_id, 4)) return bad_file();
    // Each turn passes over one chunk with its pad byte and reads the next id, so the loop ends at
    // BODY or as a bad file when the data runs out. ZKBM gets no such search: its BODY must follow
    // the colours directly.
    while (ilbm && std::memcmp(chunk_id, "BODY", 4) != 0) {
        uint32_t length = 0;
        if (!in.long_value(length) || !in.pass_over(length) ||
            ((length & 1u) != 0 && !in.pass_over(1)) || !in.bytes(chunk_id, 4))
            return bad_file();
    }
    if (std::memcmp(chunk_id, "BODY", 4) != 0 || !in.long_value(body_length)) return bad_file();

    drv_set_mode(write_replace);
    // A planar file writes just its own planes to a planar display. Without this fill, 4 planes on
    // a 256-colour display would leave the old picture's bits in planes 4 to 7.
    if (mode == load_interactive && (1 << planes) < colour_count && vis_w > 0 && vis_h > 0) {
        drv_set_pattern(0xFFFF);
        drv_set_colour(0);
        // Over the columns the rows are written to, which start at 0 after a
        // left skip.
        drv_fill_rect(write_x, y0, static_cast<int16_t>(write_x + vis_w - 1),
                      static_cast<int16_t>(y0 + vis_h - 1));
    }

    const int stored_rows = packed ? 1 : planes;
    // Brushes and stencils carry a mask plane after the planes of each row
    // (masking 1); it is no picture data and is passed over.
    const bool mask_plane = ilbm && bmhd_store[9] == 1;
    const bool visible = vis_w > 0 && vis_h > 0;
    for (int j = 0; visible && j < vis_h; ++j) {
        // A waiting key stops the load; the rows drawn so far stay and the result is still 0.
        if (key_waiting()) break;
        // The first stored row gets the highest y: with y0 = 10 and 5 rows, y runs from 14 down to
        // 10.
        const int y = y0 + vis_h - 1 - j;
        const int16_t row = static_cast<int16_t>(y);
        for (int i = 0; i < stored_rows; ++i) {
            uint8_t* plane = plane_buffers[i];
            if (compression == 0) {
                if (!in.bytes(plane, static_cast<size_t>(file_rowbytes))) return bad_file();
                if (reversed_bits)
                    for (int b = 0; b < file_rowbytes; ++b) plane[b] = reverse_byte_bits(plane[b]);
            } else if (compression == 1) {
                // Decoded into row_buffer first, then copied to the plane with its bits turned
                // round where the file needs it.
                if (!decode_byterun1(source, row_buffer, static_cast<size_t>(file_rowbytes)))
                    return bad_file();
                for (int b = 0; b < file_rowbytes; ++b)
                    plane[b] = reversed_bits ? reverse_byte_bits(row_buffer[b]) : row_buffer[b];
            } else {
                uint8_t length[2];
                if (!in.bytes(length, 2)) return bad_file();
                const uint16_t c = get_le16(length);
                // A code longer than the row buffer, or one that decodes past the
                // plane buffer, makes the file bad.
                if (c > row_buffer_bytes || !in.bytes(row_buffer, c)) return bad_file();
                bool overran = false;
                unpack_row(plane, row_buffer, static_cast<int16_t>(c), plane_buffer_bytes, overran);
                if (overran) return bad_file();
            }

            if (to_nearest)
                for (int b = 0; b < file_rowbytes; ++b) plane[b] = nearest_shown[plane[b]];
            const int16_t right = static_cast<int16_t>(write_x + vis_w - 1);
            // The bytes left in the buffer behind the skipped words, which bounds what the row
            // writer may take.
            const size_t room = static_cast<size_t>(plane_buffer_bytes - 2 * skip);
            if (packed_pixels == 1 || stamp) {
                const uint8_t* from = nullptr;
                if (packed) {
                    if (plane_count <= 4 && planes == 8 && !stamp) {
                        // Packs four byte pixels into one word, keeping the low four bits of each:
                        // 1, 2, 3, 4 become 0x4321. Going forward in place works because the
                        // writing position never passes the reading position.
                        for (int t = 0; t < display_rowbytes / 2; ++t) {
                            const uint8_t* p = plane + 4 * t;
                            const unsigned word = (p[0] % 16u) + (p[1] % 16u) * 16u +
                                                  (p[2] % 16u) * 256u + (p[3] % 16u) * 4096u;
                            put_le16(plane + 2 * t, static_cast<uint16_t>(word));
                        }
                    } else if (plane_count == 8 && planes < 5) {
                        // Spreads two pixels a byte to one a byte: 0x21 becomes 1, 2. It runs from
                        // the end because byte b fills bytes 2b and 2b + 1, and going forward
                        // would overwrite bytes not yet read.
                        for (int b = display_rowbytes / 2 - 1; b >= 0; --b) {
                            const uint8_t v = plane[b];
                            plane[2 * b] = static_cast<uint8_t>(v & 0x0F);
                            plane[2 * b + 1] = static_cast<uint8_t>(v >> 4);
                        }
                    }
                    if (stamp) {
                        std::memcpy(row_buffer, plane, plane_buffer_bytes);
                        from = row_buffer;
                    } else if (y >= 0) {
                        // Rows with a negative y are read but not written, which keeps the stream
                        // in step with the row count.
                        drv_write_row(write_x, row, right, row, static_cast<int16_t>(i),
                                      plane + 2 * skip, room);
                    }
                } else if (i == planes - 1) {
                    // The width includes the skipped columns, since the skip is applied to the
                    // packed row afterwards.
                    planes_to_packed(words_for(vis_w + skip * ppw, 16), 16);
                    if (stamp) {
                        from = row_buffer;
                    } else if (y >= 0) {
                        // A packed display takes its rows as plane 0.
                        drv_write_row(write_x, row, right, row, 0, row_buffer + 2 * skip, room);
                    }
                }
                if (from != nullptr) {
                    const int v_row = h - 1 - j;
                    for (int k = 0; k < w; ++k) {
                        const int v = from[k];
                        // The test is on the file's own colour number, before mapping: pixels
                        // equal to colour_2 are see-through and are neither plotted nor stored.
                        if (v == colour_2) continue;
                        const int16_t c = colour_map[v];
                        drv_set_colour(c);
                        plot_stamp_pixel(x0, y0, static_cast<int16_t>(k),
                                         static_cast<int16_t>(v_row));
                        // Stores the mapped colour, not the file's number, so a later change to
                        // colour_map does not alter it.
                        if (small) stamp_pixels[v_row * w + k] = static_cast<uint8_t>(c);
                    }
                }
            } else if (packed) {
                // The row has to leave the plane buffers first, because packed_to_planes reads
                // row_buffer and clears all planes.
                std::memcpy(row_buffer, plane, static_cast<size_t>(file_rowbytes));
                packed_to_planes(file_rowbytes / 2, planes, file_ppw);
                for (int k = 0; k < plane_count && y >= 0; ++k)
                    drv_write_row(write_x, row, right, row, static_cast<int16_t>(k),
                                  plane_buffers[k] + 2 * skip, room);
            } else if (i < plane_count && y >= 0) {
                drv_write_row(write_x, row, right, row, static_cast<int16_t>(i), plane + 2 * skip,
                              room);
            }
        }
        if (mask_plane && !pass_over_stored_row(in, source, compression, file_rowbytes))
            return bad_file();
    }

    if (stamp) {
        plane_count = entry_planes;
        pixels_per_word = entry_ppw;
        // Tells users of the stamp whether stamp_pixels holds it.
        stamp_in_memory = small ? 1 : 0;
    }
    return 0;
}

// When the file cannot be opened, area is zeroed and the result is -1; only an interactive load
// shows a box for it. The stream is closed whether the reading succeeds or fails.
int16_t load_picture_file(rect& area, const char* name, int16_t mode) {
    placement_abandoned = 0;
    dos_stream* stream = dos_fopen(name, "rb", dos_stream_buffer_max);
    if (stream == nullptr) {
        area = rect{};
        if (mode == load_interactive) message_box(402, box_show_extra, name);
        return -1;
    }
    stream_source source(stream);
    int16_t result = read_any_picture(source, area, name, mode);
    dos_fclose(stream);
    return result;
}

// Operation 1 loads and 2 saves; other values return -1 without opening a file. The default
// extension is added to name in place, so the caller's buffer needs room for it.
int16_t picture_file_io(int16_t operation, rect& area, char* name) {
    add_default_extension(name, "DPI");
    if (operation == 1) return load_picture_file(area, name, load_interactive);
    if (operation == 2) {
        int16_t result = save_picture_file(area, name, save_display_layout);
        // Cleared after a failed save as well as a good one.
        listing_current = 0;
        return result;
    }
    return -1;
}
