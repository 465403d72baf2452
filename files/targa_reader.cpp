#include "files/targa_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/input.h"
#include "core/palette.h"
#include "driver/display_driver.h"
#include "files/byte_order.h"
#include "files/picture_stream.h"
#include "files/picture_writer.h"
#include "files/targa_format.h"
#include "files/targa_palettes.h"
#include "files/targa_row_indexes.h"
#include "menu/message_box.h"
#include "platform/dos/dos_stream.h"
#include "platform/ordered_work.h"
#include "tools/brush_state.h"
#include "tools/row_painting.h"
#include "tools/rubber_band.h"

namespace {

// The pixels of one file as stored, a row at a time: uncoded, or through
// the packet state.
struct targa_pixels {
    byte_source& source;
    int bytes_per_pixel = 3;
    bool coded = false;
    int packet_left = 0;
    bool packet_is_run = false;
    uint8_t value[4] = {};

    bool read_value() {
        return source.read(value, static_cast<size_t>(bytes_per_pixel)) ==
               static_cast<size_t>(bytes_per_pixel);
    }

    // Up to `count` pixels into `out`, as stored; the number that came whole.
    // A packet may run on past the end of a row: files that keep their
    // packets within rows read the same either way.
    int read(uint8_t* out, int count) {
        const size_t size = static_cast<size_t>(bytes_per_pixel);
        if (!coded)
            return static_cast<int>(source.read(out, size * static_cast<size_t>(count)) / size);
        int done = 0;
        while (done < count) {
            if (packet_left == 0) {
                uint8_t packet = 0;
                if (source.read(&packet, 1) != 1) return done;
                packet_left = (packet & 0x7F) + 1;
                packet_is_run = (packet & 0x80) != 0;
                if (packet_is_run && !read_value()) return done;
            }
            const int n = std::min(packet_left, count - done);
            uint8_t* at = out + size * static_cast<size_t>(done);
            if (packet_is_run) {
                for (int k = 0; k < n; ++k)
                    std::memcpy(at + size * static_cast<size_t>(k), value, size);
            } else {
                const size_t got = source.read(at, size * static_cast<size_t>(n)) / size;
                if (got < static_cast<size_t>(n)) return done + static_cast<int>(got);
            }
            packet_left -= n;
            done += n;
        }
        return done;
    }
};

// 15- and 16-bit pixels widened to blue, green and red bytes.
void widen_words(const uint8_t* words, int count, uint8_t* out) {
    for (int k = 0; k < count; ++k, words += 2, out += 3) {
        const unsigned v = get_le16(words);
        const int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        out[0] = static_cast<uint8_t>(b * 8 + b / 4);
        out[1] = static_cast<uint8_t>(g * 8 + g / 4);
        out[2] = static_cast<uint8_t>(r * 8 + r / 4);
    }
}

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

// Picture columns left to right - 1 of row y in `colours`, a plot each.
void plot_colours(const uint8_t* colours, int left, int right, int16_t y) {
    for (int x = left; x < right; ++x) {
        drv_set_colour(colours[x - left]);
        drv_plot(static_cast<int16_t>(x), y);
    }
}

// The same written as row data where the layout allows.
void paint_colours(const uint8_t* colours, int left, int right, int16_t y) {
    if (row_paintable(static_cast<int16_t>(left), static_cast<int16_t>(right - 1), y))
        paint_span_indexes(static_cast<int16_t>(left), y, right - left, colours);
    else
        plot_colours(colours, left, right, y);
}

// Picture columns left to right - 1 of row y, inside the picture, from the
// run's pixels.
void paint_run(const targa_row_indexes& indexes, const rgb_run& run, int left, int right,
               int16_t y) {
    uint8_t colours[plane_buffer_bytes];
    if (row_paintable(static_cast<int16_t>(left), static_cast<int16_t>(right - 1), y)) {
        indexes.map(run, right - left, left, y, colours);
        paint_span_indexes(static_cast<int16_t>(left), y, right - left, colours);
        return;
    }
    for (int x = left; x < right; x += plane_buffer_bytes) {
        const int count = std::min(plane_buffer_bytes, right - x);
        rgb_run part = run;
        part.first += run.step * (x - left);
        indexes.map(part, count, x, y, colours);
        plot_colours(colours, x, x + count, y);
    }
}

// The pixels of one file row that have been read, `read` of them in the
// file's order: file pixel k is column k, or w - 1 - k right to left.
struct file_row {
    const uint8_t* pixels;
    int size;  // bytes a pixel: blue, green, red first
    int w;
    bool right_to_left;
    int read;
    // The columns read, first to end - 1.
    int first() const { return right_to_left ? w - read : 0; }
    int end() const { return right_to_left ? w : read; }
    // The one read last, whose colour the driver keeps.
    int last() const { return right_to_left ? first() : end() - 1; }
    // From column c rightwards.
    rgb_run from(int c) const {
        const int k = right_to_left ? w - 1 - c : c;
        return rgb_run{pixels + static_cast<ptrdiff_t>(k) * size, right_to_left ? -size : size};
    }
    int16_t index(int16_t mode, int c, int16_t x, int16_t y) const {
        const uint8_t* p = from(c).first;
        return targa_pixel_index(mode, p[2], p[1], p[0], x, y);
    }
};

// The picture columns left to right - 1 that a row at the origin's column
// covers on row y of the picture; none (left == right) when it misses.
struct row_span {
    int left = 0, right = 0;
};
row_span span_of(const file_row& row, int16_t origin_x, int16_t y, int width, int height) {
    const int left = std::max(origin_x + row.first(), 0);
    const int right = std::min(origin_x + row.end(), width);
    if (left < right && y >= 0 && y < height) return {left, right};
    return {};
}

// A row at the origin's column, each pixel to one picture pixel.
void paint_row(const targa_row_indexes& indexes, const file_row& row, int16_t origin_x, int16_t y) {
    const int16_t mode = indexes.mode();
    if (origin_x + row.end() - 1 <= INT16_MAX) {
        const row_span span = span_of(row, origin_x, y, picture_width, picture_height);
        if (span.left < span.right)
            paint_run(indexes, row.from(span.left - origin_x), span.left, span.right, y);
    } else {
        // Columns past the 16-bit coordinates wrap as their plots do.
        for (int c = row.first(); c < row.end(); ++c) {
            const int16_t x = static_cast<int16_t>(origin_x + c);
            drv_set_colour(row.index(mode, c, x, y));
            drv_plot(x, y);
        }
    }
    drv_set_colour(row.index(mode, row.last(), static_cast<int16_t>(origin_x + row.last()), y));
}

// File row r scaled by num / den: each pixel to its block, the picture
// columns x0 to x1 - 1 of the rows y0 to y1 - 1, each block pixel
// dithered at its own place.
void paint_scaled_row(const targa_row_indexes& indexes, const file_row& row, int r, int32_t num,
                      int32_t den, const std::vector<int>& column_at,
                      std::vector<uint8_t>& gathered) {
    const int32_t y0 = r * num / den, y1 = (r + 1) * num / den;
    const int32_t x0 = row.first() * num / den, x1 = row.end() * num / den;
    if (y0 >= y1 || x0 >= x1) return;
    for (int32_t x = x0; x < x1; ++x)
        std::memcpy(&gathered[3 * static_cast<size_t>(x)],
                    row.from(column_at[static_cast<size_t>(x)]).first, 3);
    const int left = std::max<int32_t>(x0, 0), right = std::min<int32_t>(x1, picture_width);
    for (int32_t y = y0; y < y1 && y < picture_height && left < right; ++y)
        paint_run(indexes, rgb_run{&gathered[3 * static_cast<size_t>(left)]}, left, right,
                  static_cast<int16_t>(y));
    // The last block of the row in the file's order, at its top right.
    const int c = column_at[static_cast<size_t>(row.right_to_left ? x0 : x1 - 1)];
    drv_set_colour(row.index(indexes.mode(), c, static_cast<int16_t>((c + 1) * num / den - 1),
                             static_cast<int16_t>(y1 - 1)));
}

constexpr size_t targa_read_block_bytes = size_t{64} << 10;

// One helper maps while this thread reads and paints, and this one maps too
// whenever it catches up: as fast as more helpers on a busy machine, and
// without their time spent waiting awake.
constexpr int mapping_threads = 2;

// Rows at the origin's column, read and painted in the file's order on this
// thread while helpers map the rows read to their colours: the rows read
// are the rows painted, a key looked for before each row as ever, and each
// painted once its colours are there. Rows go in groups (items) through a
// ring of slots, each slot holding a row as stored, widened and mapped.
class mapped_rows {
public:
    mapped_rows(const targa_row_indexes& indexes, int w, int h, int size, bool right_to_left,
                bool top_down, int16_t origin_x, int16_t origin_y)
        : indexes_(indexes),
          w_(w),
          h_(h),
          size_(size),
          right_to_left_(right_to_left),
          top_down_(top_down),
          origin_x_(origin_x),
          origin_y_(origin_y),
          width_(picture_width),
          height_(picture_height) {
        // Tens of thousands of pixels an item: far more work than its hand-over.
        per_item_ = std::clamp(16384 / w, 1, 32);
        items_ = (static_cast<size_t>(h) + per_item_ - 1) / per_item_;
        threads_ = work_threads(mapping_threads, items_);
        ring_items_ =
            static_cast<int>(std::min<size_t>(items_, 2 * static_cast<size_t>(threads_) + 2));
        ring_rows_ = ring_items_ * per_item_;
        stored_bytes_ = static_cast<size_t>(w) * size;
        widened_bytes_ = size == 2 ? static_cast<size_t>(w) * 3 : 0;
        slot_bytes_ = stored_bytes_ + widened_bytes_ + static_cast<size_t>(w);
        // Kept from read to read, so that a read finds its pages there.
        static std::vector<uint8_t> storage;
        if (storage.size() < slot_bytes_ * ring_rows_) storage.resize(slot_bytes_ * ring_rows_);
        slots_ = storage.data();
        got_.assign(static_cast<size_t>(ring_rows_), 0);
        item_rows_.assign(static_cast<size_t>(ring_items_), 0);
    }

    // Reads the rows until the file or a row ends short (false) or a key
    // comes (true), painting each.
    bool read(targa_pixels& in) {
        ordered_work work(items_, threads_, [this](size_t k) { map_item(k); });
        size_t painted = 0, readied = 0;
        int rows = 0;
        bool whole = true;
        for (; rows < h_; ++rows) {
            if (key_waiting()) break;
            const size_t k = static_cast<size_t>(rows / per_item_);
            // The item whose slots this one takes is painted first.
            while (k >= painted + static_cast<size_t>(ring_items_)) paint_item(work, painted++);
            const int got = in.read(stored(rows), w_);
            got_[static_cast<size_t>(rows % ring_rows_)] = got;
            if (got < w_) {
                whole = false;
                if (got > 0) ++rows;
                break;
            }
            if ((rows + 1) % per_item_ == 0 || rows + 1 == h_) {
                item_rows_[k % static_cast<size_t>(ring_items_)] =
                    rows + 1 - static_cast<int>(k) * per_item_;
                work.ready(readied = k + 1);
                while (painted < readied && work.done(painted)) paint_item(work, painted++);
            }
        }
        if (static_cast<size_t>(rows) > readied * per_item_) {
            item_rows_[readied % static_cast<size_t>(ring_items_)] =
                rows - static_cast<int>(readied) * per_item_;
            work.ready(++readied);
        }
        while (painted < readied) paint_item(work, painted++);
        return whole;
    }

private:
    uint8_t* stored(int i) const {
        return slots_ + slot_bytes_ * static_cast<size_t>(i % ring_rows_);
    }
    uint8_t* colours(int i) const { return stored(i) + stored_bytes_ + widened_bytes_; }
    int16_t y_of(int i) const {
        return static_cast<int16_t>(origin_y_ + (top_down_ ? h_ - 1 - i : i));
    }
    file_row row_of(int i) const {
        const int got = got_[static_cast<size_t>(i % ring_rows_)];
        if (size_ == 2) return file_row{stored(i) + stored_bytes_, 3, w_, right_to_left_, got};
        return file_row{stored(i), size_, w_, right_to_left_, got};
    }
    int rows_of(size_t k) const { return item_rows_[k % static_cast<size_t>(ring_items_)]; }

    // On any thread: the colours of the item's rows.
    void map_item(size_t k) const {
        for (int j = 0; j < rows_of(k); ++j) {
            const int i = static_cast<int>(k) * per_item_ + j;
            if (size_ == 2)
                widen_words(stored(i), got_[static_cast<size_t>(i % ring_rows_)],
                            stored(i) + stored_bytes_);
            const file_row row = row_of(i);
            const int16_t y = y_of(i);
            const row_span span = span_of(row, origin_x_, y, width_, height_);
            if (span.left < span.right)
                indexes_.map(row.from(span.left - origin_x_), span.right - span.left, span.left, y,
                             colours(i));
        }
    }

    // On this thread, once the item's colours are there: as paint_row.
    void paint_item(ordered_work& work, size_t k) const {
        work.finish(k);
        for (int j = 0; j < rows_of(k); ++j) {
            const int i = static_cast<int>(k) * per_item_ + j;
            const file_row row = row_of(i);
            const int16_t y = y_of(i);
            const row_span span = span_of(row, origin_x_, y, width_, height_);
            if (span.left < span.right) paint_colours(colours(i), span.left, span.right, y);
            drv_set_colour(row.index(indexes_.mode(), row.last(),
                                     static_cast<int16_t>(origin_x_ + row.last()), y));
        }
    }

    const targa_row_indexes& indexes_;
    int w_, h_, size_;
    bool right_to_left_, top_down_;
    int16_t origin_x_, origin_y_;
    int width_, height_;
    int per_item_ = 1;
    size_t items_ = 0;
    int threads_ = 1;
    int ring_items_ = 1, ring_rows_ = 1;
    size_t stored_bytes_ = 0, widened_bytes_ = 0, slot_bytes_ = 0;
    uint8_t* slots_ = nullptr;
    std::vector<int> got_;        // pixels read of the row in each slot
    std::vector<int> item_rows_;  // rows read of the item in each ring place
};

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
    const int bytes_per_pixel = bytes_for_bits(header.bits_per_pixel);
    int type = header.image_type;
    const bool coded = type > targa_coded_offset;
    if (coded) type -= targa_coded_offset;
    const int w = header.width, h = header.height;
    // An empty picture has nothing to scale or place.
    if (bytes_per_pixel == 0 || type != targa_true_colour || w == 0 || h == 0)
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

    // Packets of a few bytes each are read from a block read ahead.
    buffered_source ahead(source);
    targa_pixels in{coded ? static_cast<byte_source&>(ahead) : source, bytes_per_pixel, coded};
    const targa_row_indexes indexes(mode);
    const bool right_to_left = (header.descriptor & targa_right_to_left) != 0;
    const bool top_down = (header.descriptor & targa_top_down) != 0;
    std::vector<uint8_t> stored(static_cast<size_t>(w) * bytes_per_pixel);
    std::vector<uint8_t> widened(bytes_per_pixel == 2 ? static_cast<size_t>(w) * 3 : 0);
    // Scaled, the file column whose block holds each picture column.
    std::vector<int> column_at(scaled ? static_cast<size_t>(int32_t{w} * num / den) : 0);
    for (int c = 0; scaled && c < w; ++c)
        for (int32_t x = c * num / den; x < (c + 1) * num / den; ++x)
            column_at[static_cast<size_t>(x)] = c;
    std::vector<uint8_t> gathered(3 * column_at.size());

    if (!scaled && origin_x + w - 1 <= INT16_MAX) {
        mapped_rows rows(indexes, w, h, bytes_per_pixel, right_to_left, top_down, origin_x,
                         origin_y);
        return rows.read(in) ? 0 : bad_file(name);
    }
    for (int i = 0; i < h; ++i) {
        if (key_waiting()) break;
        const int r = top_down ? h - 1 - i : i;
        const int got = in.read(stored.data(), w);
        file_row row{stored.data(), bytes_per_pixel, w, right_to_left, got};
        if (bytes_per_pixel == 2) {
            widen_words(stored.data(), got, widened.data());
            row.pixels = widened.data();
            row.size = 3;
        }
        if (got > 0 && !scaled)
            paint_row(indexes, row, origin_x, static_cast<int16_t>(origin_y + r));
        else if (got > 0)
            paint_scaled_row(indexes, row, r, num, den, column_at, gathered);
        if (got < w) return bad_file(name);
    }
    return 0;
}

int16_t read_targa_file(rect& area, const char* name) {
    dos_stream* stream = dos_fopen(name, "rb", dos_stream_buffer_max);
    if (stream == nullptr) {
        message_box(402, box_show_extra, name);
        return -1;
    }
    stream_source file(stream);
    // Large blocks straight from the file: a few service calls, not one
    // for each stream buffer.
    buffered_source source(file, targa_read_block_bytes);
    const int16_t result = read_targa(source, area, name);
    if (dos_fclose(stream) != 0 && result == 0) return bad_file(name);
    return result;
}
