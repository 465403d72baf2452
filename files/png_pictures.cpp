/*
 * Brings PNG files into the picture loader and writes rectangles out as PNG. A read passes through
 * read_any_picture, which tells the kind by the signature; a PNG is decoded, turned into colour
 * indexes, rebuilt in memory as a native file and given to read_picture, so placement and load
 * modes stay in one place. A save encodes the whole PNG in memory first and only then goes through
 * the temporary file of the picture writer. The global palette and row_pixels are shared with the
 * rest of the program.
 */
#include "files/png_pictures.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/palette.h"
#include "driver/display_driver.h"
#include "driver/picture_row.h"
#include "files/byte_order.h"
#include "files/picture_loader.h"
#include "files/picture_stream.h"
#include "files/picture_writer.h"
#include "files/targa_palettes.h"
#include "files/targa_row_indexes.h"
#include "menu/message_box.h"
#include "platform/png_codec.h"

namespace {

// A PNG is read whole: no larger file is taken.
constexpr size_t png_max_file_bytes = size_t{64} << 20;

// The bytes already read to tell the kind, then the rest of the source.
class prefixed_source final : public byte_source {
public:
    prefixed_source(const uint8_t* head, size_t count, byte_source& rest)
        : head_(head), count_(count), rest_(rest) {}
    // Gives the head first and goes on to the rest within the same call, so a reader sees no short
    // count at the join. With 8 head bytes, a first read of 12 takes 8 from the head and 4 from
    // the rest. The head array and the source must outlive this object.
    size_t read(void* data, size_t count) override {
        auto* out = static_cast<uint8_t*>(data);
        size_t from_head = std::min(count, count_ - at_);
        std::memcpy(out, head_ + at_, from_head);
        at_ += from_head;
        if (from_head == count) return count;
        return from_head + rest_.read(out + from_head, count - from_head);
    }

private:
    const uint8_t* head_;
    size_t count_;
    size_t at_ = 0;
    byte_source& rest_;
};

// The native picture of 8 packed planes, one byte a pixel, stored uncoded,
// that holds these indexes and colours.
std::vector<uint8_t> native_picture(int w, int h, const std::vector<uint8_t>& indexes,
                                    const uint8_t* cmap, int colours) {
    // Rows are padded to an even length, as the native form stores whole words: 5 pixels take 6
    // bytes.
    const size_t rowbytes = static_cast<size_t>((w + 1) / 2 * 2);
    const size_t cmap_bytes = 3 * static_cast<size_t>(std::clamp(colours, 0, 256));
    // The colour map starts at 48 and the BODY header fills the 8 bytes before body_at: with 256
    // colours body_at is 56 + 768 = 824, the full size of the header array.
    const size_t body_at = 56 + cmap_bytes;
    uint8_t header[56 + 3 * 256] = {};
    uint8_t* at = header;
    std::memcpy(at, "FORM", 4);  // its length is not checked by the loader
    std::memcpy(at + 8, "ZKBM", 4);
    std::memcpy(at + 12, "BMHD", 4);
    put_le32(at + 16, 20);
    uint8_t* bmhd = at + 20;
    // The position fields after the size stay zero, so the rebuilt picture carries no offset of
    // its own.
    put_le16(bmhd, static_cast<uint16_t>(w));
    put_le16(bmhd + 2, static_cast<uint16_t>(h));
    bmhd[8] = 8;   // planes
    bmhd[10] = 0;  // stored uncoded
    bmhd[11] = 1;  // packed
    bmhd[14] = 1;
    bmhd[15] = 1;
    std::memcpy(at + 40, "CMAP", 4);
    put_le32(at + 44, static_cast<uint32_t>(cmap_bytes));
    std::memcpy(at + 48, cmap, cmap_bytes);
    std::memcpy(at + body_at - 8, "BODY", 4);
    put_le32(at + body_at - 4, static_cast<uint32_t>(rowbytes * h));
    // Filled with zeros, so the padding byte of an odd-width row is 0; the copies below write only
    // the w real pixels. Rows keep their order, as both formats store the top row first.
    std::vector<uint8_t> file(body_at + rowbytes * h, 0);
    std::copy(header, header + body_at, file.begin());
    for (int row = 0; row < h; ++row)
        std::copy_n(indexes.begin() + static_cast<ptrdiff_t>(row) * w, w,
                    file.begin() + static_cast<ptrdiff_t>(body_at + rowbytes * row));
    return file;
}

// The first `count` palette entries as red, green, blue bytes.
void palette_bytes(uint8_t* out, int count) {
    for (int j = 0; j < count; ++j) {
        out[3 * j] = static_cast<uint8_t>(palette[j].red);
        out[3 * j + 1] = static_cast<uint8_t>(palette[j].green);
        out[3 * j + 2] = static_cast<uint8_t>(palette[j].blue);
    }
}

// The smallest PNG depth that can hold each index: 16 colours fit 4 bits, 17 already need 8.
int bit_depth_for(int colours) {
    if (colours <= 2) return 1;
    if (colours <= 4) return 2;
    if (colours <= 16) return 4;
    return 8;
}

}  // namespace

int16_t read_any_picture(byte_source& source, rect& area, const char* name, int16_t mode) {
    uint8_t head[png_signature_bytes];
    const size_t got = source.read(head, sizeof head);
    if (!has_png_signature(head, got)) {
        // The signature bytes are already consumed and a byte_source cannot go back, so they are
        // put in front of the rest again.
        prefixed_source whole(head, got, source);
        return read_picture(whole, area, name, mode);
    }
    std::vector<uint8_t> file(head, head + got);
    uint8_t block[16384];
    for (;;) {
        const size_t n = source.read(block, sizeof block);
        // Only a read of nothing ends the loop; a short block does not, as a source may give less
        // than asked before its end.
        if (n == 0) break;
        // Tested before the block is added, so the buffer never grows past the limit.
        if (file.size() + n > png_max_file_bytes) {
            message_box(403, box_show_extra, name);
            return -1;
        }
        file.insert(file.end(), block, block + n);
    }
    return read_png_picture(file.data(), file.size(), area, name, mode);
}

int16_t read_png_picture(const uint8_t* data, size_t size, rect& area, const char* name,
                         int16_t mode) {
    png_pixels png;
    std::string error;
    if (!decode_png(data, size, png_max_width, png_max_height, png, error)) {
        message_box(403, box_show_extra, name);
        return -1;
    }
    const int w = png.width, h = png.height;
    const bool stamp = mode == load_as_brush || mode == load_stamp_map;
    std::vector<uint8_t> indexes(static_cast<size_t>(w) * h);
    uint8_t cmap[3 * 256];
    int colours = 0;
    if (png.indexed) {
        colours = static_cast<int>(std::min<size_t>(png.palette.size() / 3, 256));
        std::memcpy(cmap, png.palette.data(), static_cast<size_t>(3 * colours));
        for (size_t i = 0; i < indexes.size(); ++i) {
            uint8_t v = png.pixels[i];
            // The alpha table may be shorter than the palette; indexes beyond it are opaque.
            // Outside the stamp modes transparency is ignored and the index stays as it is.
            if (stamp && v < png.palette_alpha.size() && png.palette_alpha[v] < 128) v = 0;
            indexes[i] = v;
        }
    } else {
        // The Targa reader's palette, given as the picture's colour map; the
        // loader itself decides whether it becomes the palette.
        rgb_entry kept[256];
        // load_targa_palette works on the global palette, so that is set aside, the result copied
        // into cmap, and the old colours put back. Without this, a load that should leave the
        // palette alone would change it.
        std::copy(palette, palette + 256, kept);
        const int16_t palette_mode = choose_targa_palette_mode();
        load_targa_palette(palette_mode);
        colours = 256;
        palette_bytes(cmap, colours);
        std::copy(kept, kept + 256, palette);
        const targa_row_indexes mapping(palette_mode);
        for (int row = 0; row < h; ++row) {
            const size_t at = static_cast<size_t>(row) * w;
            const uint8_t* p = png.pixels.data() + 4 * at;
            uint8_t* out = indexes.data() + at;
            // The pixels are 4 bytes each, with red, green and blue at 0, 1 and 2. The row number
            // counts from the bottom: in a picture 100 high, row 0 maps as 99 and the last row as
            // 0, which fixes the dither at the lower left corner.
            mapping.map(rgb_run{p, 4, 0, 1, 2}, w, 0, h - 1 - row, out);
            // Done after the mapping, which fills the whole of `out` and would overwrite the
            // zeros.
            if (stamp)
                for (int x = 0; x < w; ++x)
                    if (p[4 * x + 3] < 128) out[x] = 0;
        }
    }
    png.pixels = {};
    const std::vector<uint8_t> native = native_picture(w, h, indexes, cmap, colours);
    // The source only points into `native`, which must stay alive until read_picture returns.
    memory_source source(native.data(), native.size());
    return read_picture(source, area, name, mode);
}

bool write_png_picture(const rect& area, std::vector<uint8_t>& out) {
    const int w = area.x1 - area.x0 + 1, h = area.y1 - area.y0 + 1;
    const int colours = std::clamp<int>(colour_count, 1, 256);
    if (w < 1 || h < 1) return false;
    // The part of each row on the picture; the rest is colour 0.
    const int width = std::min<int>(picture_width, plane_buffer_bytes);
    // `from` and `to` bound the columns that lie on the picture. On a picture 320 wide, x0 = -3
    // with w = 10 gives 3 to 10, and x0 = 315 gives 0 to 5. Clamping `to` from below by `from`
    // leaves an empty span when the rectangle misses the picture.
    const int from = std::clamp(0 - area.x0, 0, w);
    const int to = std::clamp(width - area.x0, from, w);
    // Fills exactly w indexes for one PNG row. Row 0 is the top, which is y1 because y grows
    // upwards.
    auto row_of = [&](int row, uint8_t* indexes) {
        const int y = area.y1 - row;
        if (y < 0 || y >= picture_height || from == to) {
            std::memset(indexes, 0, static_cast<size_t>(w));
            return;
        }
        // Fills the shared row_pixels, so the copy must come before another row is read.
        read_picture_row(static_cast<int16_t>(y));
        std::memset(indexes, 0, static_cast<size_t>(from));
        std::memcpy(indexes + from, row_pixels + area.x0 + from, static_cast<size_t>(to - from));
        std::memset(indexes + to, 0, static_cast<size_t>(w - to));
    };
    uint8_t entries[3 * 256];
    palette_bytes(entries, colours);
    std::string error;
    return encode_indexed_png(w, h, bit_depth_for(colours), row_of, entries, colours, out, error);
}

int16_t save_png_file(const rect& area, const char* name) {
    std::vector<uint8_t> png;
    // Encoded completely before a file is opened, so a failure here leaves the target untouched.
    if (!write_png_picture(area, png)) {
        message_box(404, box_show_extra, name);
        return -1;
    }
    const int16_t result = save_file_through_temporary(
        name, [&png](byte_sink& sink) { return sink.write(png.data(), png.size()); });
    // As a native save: Restore brings back the colours saved.
    if (result == 0)
        for (int j = 0; j < colour_count && j < 256; ++j) saved_palette[j] = palette[j];
    return result;
}
