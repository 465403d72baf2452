#include "files/targa_reader.h"

#include <algorithm>

#include "core/input.h"
#include "core/palette.h"
#include "driver/display_driver.h"
#include "files/byte_order.h"
#include "files/picture_stream.h"
#include "files/picture_writer.h"
#include "files/targa_format.h"
#include "files/targa_palettes.h"
#include "menu/message_box.h"
#include "platform/dos/dos_stream.h"
#include "tools/brush_state.h"
#include "tools/row_painting.h"
#include "tools/rubber_band.h"

namespace {

// The pixel stream of one file: uncoded, or through the packet state.
struct targa_pixels {
    byte_source& source;
    int bytes_per_pixel = 3;
    bool coded = false;
    int packet_left = 0;
    bool packet_is_run = false;
    uint8_t value[4] = {};
    int red = 0, green = 0, blue = 0;

    bool read_value() {
        return source.read(value, static_cast<size_t>(bytes_per_pixel)) ==
               static_cast<size_t>(bytes_per_pixel);
    }

    // A packet may run on past the end of a row: files that keep their
    // packets within rows read the same either way.
    bool next() {
        if (coded) {
            if (packet_left == 0) {
                uint8_t packet = 0;
                if (source.read(&packet, 1) != 1) return false;
                packet_left = (packet & 0x7F) + 1;
                packet_is_run = (packet & 0x80) != 0;
                if (packet_is_run && !read_value()) return false;
            }
            --packet_left;
            if (!packet_is_run && !read_value()) return false;
        } else if (!read_value()) {
            return false;
        }
        if (bytes_per_pixel == 2) {
            const unsigned v = get_le16(value);
            const int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
            red = r * 8 + r / 4;
            green = g * 8 + g / 4;
            blue = b * 8 + b / 4;
        } else {
            blue = value[0];
            green = value[1];
            red = value[2];
        }
        return true;
    }
};

int bytes_for_bits(int bits) {
    switch (bits) {
        case 15:
        case 16:
            return 2;
        case 24:
            return 3;
        case 32:
            return 4;
        default:
            return 0;
    }
}

int16_t bad_file(const char* name) {
    message_box(403, box_show_extra, name);
    return -1;
}

}  // namespace

int16_t read_targa(byte_source& source, rect& area, const char* name) {
    uint8_t bytes[targa_header_bytes];
    if (source.read(bytes, sizeof bytes) != sizeof bytes) return bad_file(name);
    targa_header& header = last_targa_header;
    parse_targa_header(bytes, header);
    if (!pass_over(source, header.id_length)) return bad_file(name);
    if (header.colour_map_type != 0) {
        const int entry = bytes_for_bits(header.colour_map_entry_bits);
        if (entry == 0 || !pass_over(source, uint32_t{header.colour_map_length} * entry))
            return bad_file(name);
    }
    targa_pixels in{source};
    in.bytes_per_pixel = bytes_for_bits(header.bits_per_pixel);
    int type = header.image_type;
    if (type > targa_coded_offset) {
        in.coded = true;
        type -= targa_coded_offset;
    }
    const int w = header.width, h = header.height;
    // An empty picture has nothing to scale or place.
    if (in.bytes_per_pixel == 0 || type != targa_true_colour || w == 0 || h == 0)
        return bad_file(name);

    const bool scaled = (drawing_flags & flag_targa_fit) != 0;
    int32_t num = 1, den = 1;
    int16_t origin_x = 0, origin_y = 0;
    if (scaled) {
        // screen_height / h < screen_width / w, compared without rounding.
        if (int32_t{screen_height} * w < int32_t{screen_width} * h) {
            num = screen_height;
            den = h;
        } else {
            num = screen_width;
            den = w;
        }
    } else if (w < screen_width / zoom - scroll_margin &&
               h < screen_height / zoom - scroll_margin) {
        rect box{static_cast<int16_t>(pointer_x - w / 2), static_cast<int16_t>(pointer_y - h / 2),
                 static_cast<int16_t>(pointer_x + w / 2), static_cast<int16_t>(pointer_y + h / 2)};
        key_code = 0;
        drag_figure(box.x0, box.y0, box.x1, box.y1, figure_box);
        if (key_code == 27) {
            key_code = 0;
            return 0;
        }
        area = box;
        origin_x = box.x0;
        origin_y = box.y0;
    }

    const int16_t mode = choose_targa_palette_mode();
    load_targa_palette(mode);
    for (int j = 0; j < colour_count && j < 256; ++j) saved_palette[j] = palette[j];
    if (colour_count > 0) drv_set_palette(0, static_cast<int16_t>(colour_count - 1), palette);
    drv_set_mode(write_replace);

    const bool right_to_left = (header.descriptor & targa_right_to_left) != 0;
    const bool top_down = (header.descriptor & targa_top_down) != 0;
    for (int i = 0; i < h; ++i) {
        if (key_waiting()) break;
        const int r = top_down ? h - 1 - i : i;
        const int16_t row_y = static_cast<int16_t>(origin_y + r);
        if (!scaled && origin_x + w <= picture_width &&
            row_paintable(origin_x, static_cast<int16_t>(origin_x + w - 1), row_y)) {
            // A row inside the picture is written whole, as its plots leave it.
            int j = 0;
            for (; j < w && in.next(); ++j) {
                const int c = right_to_left ? w - 1 - j : j;
                span_colours[c] = targa_pixel_index(mode, in.red, in.green, in.blue,
                                                    static_cast<int16_t>(origin_x + c), row_y);
            }
            const int first = right_to_left ? w - j : 0;
            if (right_to_left) std::copy(span_colours + first, span_colours + w, span_colours);
            paint_span_colours(static_cast<int16_t>(origin_x + first), row_y, j);
            if (right_to_left && j > 0) drv_set_colour(span_colours[0]);
            if (j < w) return bad_file(name);
            continue;
        }
        for (int j = 0; j < w; ++j) {
            const int c = right_to_left ? w - 1 - j : j;
            if (!in.next()) return bad_file(name);
            if (scaled) {
                const int32_t bx0 = c * num / den, bx1 = (c + 1) * num / den;
                const int32_t by0 = r * num / den, by1 = (r + 1) * num / den;
                for (int32_t y = by0; y < by1; ++y) {
                    for (int32_t x = bx0; x < bx1; ++x) {
                        const int16_t px = static_cast<int16_t>(x), py = static_cast<int16_t>(y);
                        drv_set_colour(targa_pixel_index(mode, in.red, in.green, in.blue, px, py));
                        drv_plot(px, py);
                    }
                }
            } else {
                const int16_t px = static_cast<int16_t>(origin_x + c);
                const int16_t py = static_cast<int16_t>(origin_y + r);
                drv_set_colour(targa_pixel_index(mode, in.red, in.green, in.blue, px, py));
                drv_plot(px, py);
            }
        }
    }
    return 0;
}

int16_t read_targa_file(rect& area, const char* name) {
    dos_stream* stream = dos_fopen(name, "rb", dos_stream_buffer_max);
    if (stream == nullptr) {
        message_box(402, box_show_extra, name);
        return -1;
    }
    stream_source source(stream);
    const int16_t result = read_targa(source, area, name);
    if (dos_fclose(stream) != 0 && result == 0) return bad_file(name);
    return result;
}
