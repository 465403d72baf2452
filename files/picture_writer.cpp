/*
 * Writes a rectangle of the picture as a native file, and runs the writing of whole files.
 * write_picture sends headers, palette and coded rows to a sink, leaving two lengths at zero and
 * going back to fill them in, so the sink must support tell and seek. save_picture_file hands it
 * to save_file_through_temporary, which opens and ends the stream and shows the messages. The row
 * and plane buffers are shared globals, so two pictures cannot be written at once.
 */
#include "files/picture_writer.h"

#include <cstdio>
#include <cstring>
#include <functional>

#include "core/palette.h"
#include "driver/display_driver.h"
#include "driver/picture_row.h"
#include "files/byte_order.h"
#include "files/picture_stream.h"
#include "files/run_length.h"
#include "menu/file_dialog.h"
#include "menu/message_box.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_save.h"
#include "platform/dos/dos_stream.h"

uint8_t row_buffer[row_buffer_bytes];
rgb_entry saved_palette[256];

namespace {

// 12 bytes for FORM, its length and type, 28 for BMHD with its header, and 8 each for the CMAP and
// BODY headers: 12 + 28 + 8 + 8 = 56.
constexpr int32_t header_bytes = 56;  // FORM .. BMHD, CMAP and BODY headers
bool write_bytes(byte_sink& sink, const void* data, size_t count) {
    return sink.write(data, count);
}

bool write_id(byte_sink& sink, const char* id) {
    return sink.write(id, 4);
}

bool write_long(byte_sink& sink, uint32_t value) {
    uint8_t bytes[4];
    put_le32(bytes, value);
    return sink.write(bytes, 4);
}

}  // namespace

// After a false return the sink may hold part of a picture with its lengths still zero, so the
// caller must discard what was written.
bool write_picture(byte_sink& sink, const rect& area, int16_t save_mode) {
    const int16_t x0 = area.x0, y0 = area.y0;
    const int w = area.x1 - area.x0 + 1;
    const int h = area.y1 - area.y0 + 1;
    const bool bytes_mode = save_mode == save_byte_pixels;
    const int planes = bytes_mode ? 8 : plane_count;
    const int ppw = bytes_mode ? 2 : pixels_per_word;
    const bool packed = packed_pixels == 1 || bytes_mode;
    const int rows_per_line = packed ? 1 : planes;
    // Pixels are rounded up to whole 16-bit words: at 2 pixels a word, 5 pixels take 3 words or 6
    // bytes; at 16 a word, 20 pixels take 4 bytes.
    const int rowbytes = (w + ppw - 1) / ppw * 2;
    const int n = colour_count;
    // Checked before the first write: a row must fit a plane buffer, and the colours must fit cmap
    // and saved_palette.
    if (w < 1 || h < 1 || rowbytes > plane_buffer_bytes || n < 1 || n > 256) return false;

    std::memset(plane_buffers, 0, sizeof plane_buffers);
    std::memset(row_buffer, 0, sizeof row_buffer);

    uint8_t bmhd[20] = {};
    put_le16(bmhd + 0, static_cast<uint16_t>(w));
    put_le16(bmhd + 2, static_cast<uint16_t>(h));
    put_le16(bmhd + 4, static_cast<uint16_t>(x0));
    put_le16(bmhd + 6, static_cast<uint16_t>(y0));
    bmhd[8] = static_cast<uint8_t>(planes);
    bmhd[9] = 0;   // masking
    bmhd[10] = 2;  // compression: native run-length code
    bmhd[11] = packed ? 1 : 0;
    put_le16(bmhd + 12, 0);  // transparent colour
    bmhd[14] = 1;            // aspect 1:1
    bmhd[15] = 1;
    put_le16(bmhd + 16, static_cast<uint16_t>(picture_width));
    put_le16(bmhd + 18, static_cast<uint16_t>(picture_height));

    // A position that cannot be told would put the lengths in the wrong place.
    const int32_t form_at = sink.tell();
    if (form_at < 0 || !write_id(sink, "FORM") || !write_long(sink, 0) || !write_id(sink, "ZKBM") ||
        !write_id(sink, "BMHD") || !write_long(sink, 20) || !write_bytes(sink, bmhd, 20))
        return false;

    uint8_t cmap[3 * 256];
    for (int j = 0; j < n; ++j) {
        cmap[3 * j] = static_cast<uint8_t>(palette[j].red);
        cmap[3 * j + 1] = static_cast<uint8_t>(palette[j].green);
        cmap[3 * j + 2] = static_cast<uint8_t>(palette[j].blue);
        saved_palette[j] = palette[j];
    }
    if (!write_id(sink, "CMAP") || !write_long(sink, static_cast<uint32_t>(3 * n)) ||
        !write_bytes(sink, cmap, static_cast<size_t>(3 * n)) || !write_id(sink, "BODY"))
        return false;
    // The coded size is known only after the last row, so the place of the length is remembered
    // and filled in later.
    const int32_t body_length_at = sink.tell();
    if (body_length_at < 0 || !write_long(sink, 0)) return false;

    uint32_t body_length = 0;
    const int16_t x1 = static_cast<int16_t>(x0 + w - 1);
    // y grows upwards, so the top row of the rectangle is stored first.
    for (int y = y0 + h - 1; y >= y0; --y) {
        const int16_t row = static_cast<int16_t>(y);
        // In a planar layout each plane's part of the line is coded as a row of its own: 4 planes
        // give 4 coded rows a line, a packed layout gives one.
        for (int p = 0; p < rows_per_line; ++p) {
            uint8_t* plane = plane_buffers[p];
            if (bytes_mode) {
                read_picture_row(row);
                // The byte right of an odd-width rectangle rides along.
                int from = x0 < 0 ? 0 : x0;
                int count =
                    plane_buffer_bytes - from < rowbytes ? plane_buffer_bytes - from : rowbytes;
                // A rectangle starting beyond the buffer's end gives a negative count, which the
                // cast to size_t would turn into a huge copy.
                if (count < 0) count = 0;
                std::memmove(plane, row_pixels + from, static_cast<size_t>(count));
                std::memset(plane + count, 0, static_cast<size_t>(rowbytes - count));
            } else {
                drv_read_row(x0, row, x1, row, static_cast<int16_t>(p), plane, plane_buffer_bytes);
            }
            int16_t c = pack_row(plane, row_buffer, static_cast<int16_t>(rowbytes));
            uint8_t length[2];
            put_le16(length, static_cast<uint16_t>(c));
            if (!write_bytes(sink, length, 2) ||
                !write_bytes(sink, row_buffer, static_cast<size_t>(c)))
                return false;
            // The 2 is the length word stored before each coded row; it belongs to the body's
            // length.
            body_length += static_cast<uint32_t>(c) + 2;
        }
    }

    const int32_t end = sink.tell();
    // The body length goes in first, then the FORM length. With 16 colours and a body of 1000
    // bytes the latter is 56 + 48 + 1000 = 1104. The last seek puts the sink back behind the
    // picture.
    if (end < 0 || !sink.seek(body_length_at) || !write_long(sink, body_length) ||
        !sink.seek(form_at + 4) ||
        !write_long(sink, static_cast<uint32_t>(header_bytes + 3 * n) + body_length) ||
        !sink.seek(end))
        return false;
    return true;
}

// Calls `write` at most once, and not at all when the stream cannot be opened. The callback only
// writes to the sink; opening, closing and messages stay here, so it must not show a failure
// message of its own.
int16_t save_file_through_temporary(const char* name, const std::function<bool(byte_sink&)>& write,
                                    int16_t write_failure) {
    listing_current = 0;
    // A device has no old contents to keep: it is written as it stands.
    if (dos_names_device(name)) {
        dos_stream* device = dos_fopen(name, "wb", dos_stream_buffer_max);
        if (device == nullptr) {
            message_box(write_failure, box_show_extra, name);
            return -1;
        }
        stream_sink sink(device);
        const bool written = write(sink);
        // Closed even after a failed write, to release the stream. The result counts because
        // buffered bytes may reach the device only now.
        const bool closed = dos_fclose(device) == 0;
        if (written && closed) return 0;
        message_box(written ? 406 : write_failure, box_show_extra, name);
        return -1;
    }
    dos_stream* stream = dos_begin_save(name);
    if (stream == nullptr) {
        message_box(write_failure, box_show_extra, name);
        return -1;
    }
    stream_sink sink(stream);
    // Success or failure, the outcome goes on to dos_end_save, which must end the save that
    // dos_begin_save started.
    const bool written = write(sink);
    // A target that cannot be written (read-only, a directory, a name the
    // host refuses) is a file that cannot be opened, and keeps what it held.
    switch (dos_end_save(stream, written)) {
        case dos_save_end::placed:
            return 0;
        case dos_save_end::not_closed:
            message_box(406, box_show_extra, name);
            return -1;
        default:
            message_box(write_failure, box_show_extra, name);
            return -1;
    }
}

int16_t save_picture_file(const rect& area, const char* name, int16_t save_mode) {
    return save_file_through_temporary(
        name, [&](byte_sink& sink) { return write_picture(sink, area, save_mode); });
}

void keep_palette_for_restore() {
    for (int j = 0; j < 256; ++j) saved_palette[j] = palette[j];
}

void put_palette_for_restore(const rgb_entry (&colours)[256]) {
    for (int j = 0; j < 256; ++j) saved_palette[j] = colours[j];
}

// For C:\ART\A.DPI the last separator is at 6, so the result is 7. Without a separator it is 0;
// after a trailing one it is the index of the terminating zero.
size_t file_part_at(const char* name) {
    size_t at = 0;
    for (size_t i = 0; name[i] != 0; ++i)
        if (name[i] == '\\' || name[i] == ':' || name[i] == '/') at = i + 1;
    return at;
}

void add_default_extension(char* name, const char* extension, int room) {
    if (std::strchr(name + file_part_at(name), '.') != nullptr) return;
    size_t length = std::strlen(name);
    size_t extra = std::strlen(extension);
    // Counts the dot and the terminating zero: PIC with DPI needs 3 + 1 + 3 + 1 = 8 bytes. In 80
    // bytes a name of up to 75 characters can take a three-letter extension.
    if (length + 1 + extra + 1 > static_cast<size_t>(room)) return;
    name[length] = '.';
    std::memcpy(name + length + 1, extension, extra + 1);
}
