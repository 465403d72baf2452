#include "core/undo.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "core/palette.h"
#include "core/undo_code.h"
#include "driver/display_driver.h"
#include "driver/page_reach.h"
#include "files/picture_writer.h"

namespace {

// The palette, the colour range, and the colours Restore brings back.
struct colour_state {
    rgb_entry colours[256];
    int16_t first = 0, last = 0, length = 0;
    rgb_entry restore[256];
};

bool same_entries(const rgb_entry (&a)[256], const rgb_entry (&b)[256]) {
    for (int i = 0; i < 256; ++i) {
        const rgb_entry &p = a[i], &q = b[i];
        if (p.red != q.red || p.green != q.green || p.blue != q.blue) return false;
    }
    return true;
}

// The colours shown: the palette and the range.
bool same_shown_colours(const colour_state& a, const colour_state& b) {
    return a.first == b.first && a.last == b.last && a.length == b.length &&
           same_entries(a.colours, b.colours);
}

colour_state current_colours() {
    colour_state s;
    std::copy(palette, palette + 256, s.colours);
    s.first = range_first;
    s.last = range_last;
    s.length = range_length;
    std::copy(saved_palette, saved_palette + 256, s.restore);
    return s;
}

void put_colours(const colour_state& s) {
    std::copy(s.colours, s.colours + 256, palette);
    range_first = s.first;
    range_last = s.last;
    range_length = s.length;
    put_palette_for_restore(s.restore);
    upload_palette();
}

// The page as the driver stores it: `planes` planes of `rows` rows of
// `words` 16-bit words, so that every layout is kept exactly.
struct page_shape {
    int planes = 0, rows = 0, words = 0, width = 0, pixels_per_word = 1;
    bool operator==(const page_shape&) const = default;
};

page_shape current_shape() {
    page_shape s;
    s.pixels_per_word = pixels_per_word > 0 ? pixels_per_word : 1;
    s.planes = packed_pixels != 0 ? 1 : std::clamp<int>(plane_count, 0, 8);
    s.width = std::max<int>(picture_width, 0);
    s.rows = std::max<int>(picture_height, 0);
    s.words = (s.width + s.pixels_per_word - 1) / s.pixels_per_word;
    return s;
}

struct step_record {
    // Rows and word columns of the page that changed (none when row1 < row0).
    int row0 = 0, row1 = -1, word0 = 0, word1 = -1;
    code_bytes page_code;               // coded XOR of the rectangle, plane after plane
    std::vector<colour_state> colours;  // empty, or the colours before and after
    uint64_t serial = 0;                // names the state the step leads to
    size_t bytes() const {
        return sizeof(step_record) + page_code.capacity() +
               colours.capacity() * sizeof(colour_state);
    }
};

page_shape held_shape;
std::vector<uint16_t> held_page;  // the page at the last step's end
colour_state held_colours;
bool held = false;
std::deque<step_record> steps;
size_t steps_done = 0;  // steps[0 .. steps_done - 1] can be taken back
size_t bytes_held = 0;
// States of the picture are named by serial numbers: the state before the
// oldest step held, the one each step leads to, and the one last saved.
uint64_t next_serial = 1;
uint64_t base_serial = 0;
uint64_t saved_serial = 0;
bool mark_saved_at_step_end = false;

uint64_t current_serial() {
    return steps_done > 0 ? steps[steps_done - 1].serial : base_serial;
}

void end_step() {
    if (!mark_saved_at_step_end) return;
    saved_serial = current_serial();
    mark_saved_at_step_end = false;
}

// Words of room kept from one use to the next: not cleared, and what they
// held is not kept when they grow.
class word_room {
public:
    uint16_t* words(size_t n) {
        if (n > size_) {
            data_.reset();  // the old room goes before the new is taken
            size_ = 0;
            data_.reset(new uint16_t[n]);
            size_ = n;
        }
        return data_.get();
    }

private:
    std::unique_ptr<uint16_t[]> data_;
    size_t size_ = 0;
};

uint16_t* held_row(int plane, int row) {
    return held_page.data() +
           (static_cast<size_t>(plane) * held_shape.rows + row) * held_shape.words;
}

// Rows y0 .. y1 of word columns w0 .. w1 of one plane between the page and
// `data`, row after row, in calls of at most the 64 KiB a far buffer holds.
void transfer(bool to_page, int plane, int y0, int y1, int w0, int w1, uint16_t* data) {
    const page_shape& s = held_shape;
    int x0 = w0 * s.pixels_per_word;
    int x1 = std::min((w1 + 1) * s.pixels_per_word, s.width) - 1;
    size_t row_bytes = static_cast<size_t>(w1 - w0 + 1) * 2;
    int per_call = std::max(1, static_cast<int>(65535 / row_bytes));
    for (int y = y0; y <= y1; y += per_call) {
        int last = std::min(y1, y + per_call - 1);
        uint16_t* at = data + static_cast<size_t>(y - y0) * (w1 - w0 + 1);
        size_t bytes = static_cast<size_t>(last - y + 1) * row_bytes;
        auto a = static_cast<int16_t>(x0), b = static_cast<int16_t>(y);
        auto c = static_cast<int16_t>(x1), d = static_cast<int16_t>(last);
        auto p = static_cast<int16_t>(plane);
        if (to_page)
            drv_write_row(a, b, c, d, p, at, bytes);
        else
            drv_read_row(a, b, c, d, p, at, bytes);
    }
}

void drop_oldest() {
    base_serial = steps.front().serial;
    bytes_held -= steps.front().bytes();
    steps.pop_front();
    if (steps_done > 0) --steps_done;
}

void keep_within_limits() {
    while (steps.size() > static_cast<size_t>(undo_depth_limit)) drop_oldest();
    while (bytes_held > undo_budget_bytes && steps.size() > 1) drop_oldest();
}

// The rectangle of the step and the held copy change places with the page:
// the held copy is XORed with the record, then written back.
bool apply(const step_record& r, bool forward) {
    if (!held || current_shape() != held_shape) {
        undo_reset();
        return false;
    }
    if (r.row1 >= r.row0) {
        const page_shape& s = held_shape;
        int rows = r.row1 - r.row0 + 1, words = r.word1 - r.word0 + 1;
        size_t plane_words = static_cast<size_t>(rows) * words;
        if (!xor_code_fills(r.page_code.data(), r.page_code.size(), plane_words * s.planes * 2))
            return false;
        // The held copy takes the XOR row by row, then gives the page its
        // rows: at once where they are whole, else through a buffer.
        xor_decoder code(r.page_code.data(), r.page_code.size());
        const bool whole_rows = r.word0 == 0 && r.word1 == s.words - 1;
        static word_room room;
        uint16_t* rect = whole_rows ? nullptr : room.words(plane_words);
        for (int p = 0; p < s.planes; ++p) {
            for (int y = 0; y < rows; ++y) {
                uint16_t* row = held_row(p, r.row0 + y) + r.word0;
                code.into(reinterpret_cast<uint8_t*>(row), static_cast<size_t>(words) * 2);
                if (!whole_rows)
                    std::memcpy(rect + static_cast<size_t>(y) * words, row,
                                static_cast<size_t>(words) * 2);
            }
            transfer(true, p, r.row0, r.row1, r.word0, r.word1,
                     whole_rows ? held_row(p, r.row0) : rect);
        }
    }
    if (!r.colours.empty()) {
        held_colours = r.colours[forward ? 1 : 0];
        put_colours(held_colours);
    }
    return true;
}

}  // namespace

void undo_reset() {
    base_serial = next_serial++;
    saved_serial = base_serial;
    mark_saved_at_step_end = false;
    steps.clear();
    steps_done = 0;
    bytes_held = 0;
    held_shape = current_shape();
    const page_shape& s = held_shape;
    held_page.assign(static_cast<size_t>(s.planes) * s.rows * s.words, 0);
    held_page.shrink_to_fit();
    if (s.rows > 0 && s.words > 0)
        for (int p = 0; p < s.planes; ++p)
            transfer(false, p, 0, s.rows - 1, 0, s.words - 1, held_row(p, 0));
    held_colours = current_colours();
    held = true;
    drv_forget_page_reach();
}

namespace {

// out = page ^ held and the held words take the page's, four words at a
// time; out may be the page's words.
void take_and_xor(uint16_t* out, const uint16_t* page_words, uint16_t* held_words, int n) {
    int k = 0;
    for (uint64_t x = 0, y = 0; k + 4 <= n; k += 4) {
        std::memcpy(&x, page_words + k, 8);
        std::memcpy(&y, held_words + k, 8);
        std::memcpy(held_words + k, &x, 8);
        x ^= y;
        std::memcpy(out + k, &x, 8);
    }
    for (; k < n; ++k) {
        const uint16_t x = page_words[k];
        out[k] = static_cast<uint16_t>(x ^ held_words[k]);
        held_words[k] = x;
    }
}

// The first word below `end` where the rows differ, `end` if none; four
// words at a time.
int first_difference(const uint16_t* a, const uint16_t* b, int end) {
    int k = 0;
    for (; k + 4 <= end; k += 4) {
        uint64_t x = 0, y = 0;
        std::memcpy(&x, a + k, 8);
        std::memcpy(&y, b + k, 8);
        if (x != y) break;
    }
    while (k < end && a[k] == b[k]) ++k;
    return k;
}

// The last word from `begin` on where the rows differ, begin - 1 if none.
int last_difference(const uint16_t* a, const uint16_t* b, int begin, int end) {
    int k = end;
    for (; k - 4 >= begin; k -= 4) {
        uint64_t x = 0, y = 0;
        std::memcpy(&x, a + k - 4, 8);
        std::memcpy(&y, b + k - 4, 8);
        if (x != y) break;
    }
    while (k > begin && a[k - 1] == b[k - 1]) --k;
    return k - 1;
}

// The rows and word columns the driver may have written since the page was
// last held, gone through as bands of rows that one read each takes in.
struct page_bands {
    bool whole = false;
    int first_row = 0, last_row = -1;
    size_t capacity = 0;  // words of the largest band

    // The word columns of row y that may have been written; lo > hi when none.
    void columns(const page_shape& s, int y, int& lo, int& hi) const {
        lo = 0;
        hi = s.words - 1;
        if (whole) return;
        column_run c = drv_columns_reached(y);
        if (c.empty()) {
            hi = -1;
            return;
        }
        lo = std::clamp(c.first / s.pixels_per_word, 0, s.words - 1);
        hi = std::clamp(c.last / s.pixels_per_word, 0, s.words - 1);
    }

    // Calls f(y0, y1, w0, w1) for bands within rows y_from .. y_to and words
    // w_from .. w_to. A band grows while the words it reads beyond those
    // written stay a few per row: a read costs about as much as that.
    template <typename F>
    void each(const page_shape& s, int y_from, int y_to, int w_from, int w_to, F f) const {
        constexpr size_t spare_words_per_row = 16;
        auto written = [&](int y, int& lo, int& hi) {
            columns(s, y, lo, hi);
            lo = std::max(lo, w_from);
            hi = std::min(hi, w_to);
            return lo <= hi;
        };
        const int end = std::min(last_row, y_to);
        for (int y = std::max(first_row, y_from); y <= end; ++y) {
            int lo = 0, hi = -1;
            if (!written(y, lo, hi)) continue;
            const int y0 = y;
            size_t needed = static_cast<size_t>(hi - lo + 1);
            for (int l = 0, h = -1; y < end && written(y + 1, l, h); ++y) {
                const int nl = std::min(lo, l), nh = std::max(hi, h);
                const size_t band_rows = static_cast<size_t>(y + 2 - y0);
                const size_t area = band_rows * static_cast<size_t>(nh - nl + 1);
                const size_t wanted = needed + static_cast<size_t>(h - l + 1);
                if (area > capacity || area > wanted + spare_words_per_row * band_rows) break;
                lo = nl;
                hi = nh;
                needed = wanted;
            }
            f(y0, y, lo, hi);
        }
    }
};

// The words of a row that differ from the held copy, from the first to the
// last, and where their XOR was put aside (left_on_page if it was not).
struct changed_row {
    int plane, y, w0, width;
    size_t from;
};
constexpr size_t left_on_page = SIZE_MAX;

// Codes the XOR of the changed rows, in order: from `aside` where it was
// put aside, else read again from the page in bands of consecutive rows
// that fit `room` (`capacity` words), where each row's words become its
// XOR as the held copy takes them. `place(row)` is where the row's XOR
// starts in the coded string.
template <typename Place>
void code_changed_rows(const std::vector<changed_row>& changed, const uint16_t* aside,
                       size_t capacity, uint16_t* room, Place place, xor_coder& code) {
    auto put = [&](const changed_row& c, const uint16_t* xors) {
        code.zeros(place(c) - code.taken());
        code.bytes(reinterpret_cast<const uint8_t*>(xors), static_cast<size_t>(c.width) * 2);
    };
    for (size_t i = 0; i < changed.size();) {
        const changed_row& c = changed[i];
        if (c.from != left_on_page) {
            put(c, aside + c.from);
            ++i;
            continue;
        }
        // Rows join the band while the words it reads beyond theirs stay few.
        int lo = c.w0, hi = c.w0 + c.width - 1;
        size_t j = i + 1, needed = static_cast<size_t>(c.width);
        for (; j < changed.size(); ++j) {
            const changed_row& d = changed[j];
            if (d.from != left_on_page || d.plane != c.plane || d.y != changed[j - 1].y + 1) break;
            const int nl = std::min(lo, d.w0), nh = std::max(hi, d.w0 + d.width - 1);
            const size_t band_rows = j - i + 1;
            const size_t area = band_rows * static_cast<size_t>(nh - nl + 1);
            if (area > capacity || area > needed + d.width + 16 * band_rows) break;
            lo = nl;
            hi = nh;
            needed += static_cast<size_t>(d.width);
        }
        const int width = hi - lo + 1;
        transfer(false, c.plane, c.y, changed[j - 1].y, lo, hi, room);
        for (; i < j; ++i) {
            const changed_row& e = changed[i];
            uint16_t* now = room + static_cast<size_t>(e.y - c.y) * width + (e.w0 - lo);
            take_and_xor(now, now, held_row(e.plane, e.y) + e.w0, e.width);
            put(e, now);
        }
    }
}

page_bands bands_reached(const page_shape& s) {
    page_bands b;
    b.whole = drv_whole_page_reached();
    b.first_row = b.whole ? 0 : std::max<int>(drv_first_row_reached(), 0);
    b.last_row = b.whole ? s.rows - 1 : std::min<int>(drv_last_row_reached(), s.rows - 1);
    b.capacity = std::max<size_t>(8192, static_cast<size_t>(s.words));
    return b;
}

}  // namespace

void undo_step_begin() {
    if (!held || current_shape() != held_shape) undo_reset();
}

void undo_step_end() {
    if (!held || current_shape() != held_shape) {
        undo_reset();
        end_step();
        return;
    }
    const page_shape& s = held_shape;
    step_record r;
    r.row0 = s.rows;
    r.word0 = s.words;
    // Only where the driver was sent something since the page was last held
    // can it differ; there, compare in bands small enough to stay in the
    // nearest cache, so that the comparison needs no second copy of the
    // page, and note the words of each row from its first difference to its
    // last. Their XORs are put aside while they fit a small buffer, as the
    // held copy takes the page's words; a large change is read again from
    // the page to be coded, rather than put in fresh memory as large. The
    // buffers are kept from one event to the next. A page of one plane
    // whose first changed row changed from its first word to its last is
    // coded as it is compared: the rectangle can be no wider, and its rows
    // follow in order.
    std::optional<xor_coder> coded_at_once;
    static std::vector<uint16_t> rows;
    static std::vector<changed_row> changed;
    static std::vector<uint16_t> aside(size_t{1} << 16);
    size_t aside_used = 0;
    bool aside_full = false;
    changed.clear();
    const page_bands bands = bands_reached(s);
    if (rows.size() < bands.capacity) rows.resize(bands.capacity);
    for (int p = 0; p < s.planes; ++p) {
        bands.each(s, 0, s.rows - 1, 0, s.words - 1, [&](int y0, int y1, int w0, int w1) {
            const int width = w1 - w0 + 1;
            const size_t row_bytes = static_cast<size_t>(width) * 2;
            transfer(false, p, y0, y1, w0, w1, rows.data());
            for (int y = y0; y <= y1; ++y) {
                const uint16_t* now = rows.data() + static_cast<size_t>(y - y0) * width;
                const uint16_t* was = held_row(p, y) + w0;
                if (std::memcmp(now, was, row_bytes) == 0) continue;
                const int first = first_difference(now, was, width);
                const int last = last_difference(now, was, first, width);
                r.row0 = std::min(r.row0, y);
                r.row1 = std::max(r.row1, y);
                r.word0 = std::min(r.word0, w0 + first);
                r.word1 = std::max(r.word1, w0 + last);
                const int n = last - first + 1;
                if (changed.empty() && !coded_at_once && s.planes == 1 && w0 + first == 0 &&
                    w0 + last == s.words - 1)
                    coded_at_once.emplace(static_cast<size_t>(s.rows - y) * s.words * 2,
                                          r.page_code);
                if (coded_at_once) {
                    uint16_t* xors = rows.data() + static_cast<size_t>(y - y0) * width + first;
                    take_and_xor(xors, xors, held_row(p, y) + w0 + first, n);
                    coded_at_once->zeros((static_cast<size_t>(y - r.row0) * s.words + w0 + first) *
                                             2 -
                                         coded_at_once->taken());
                    coded_at_once->bytes(reinterpret_cast<const uint8_t*>(xors),
                                         static_cast<size_t>(n) * 2);
                    continue;
                }
                aside_full = aside_full || aside.size() - aside_used < static_cast<size_t>(n);
                if (aside_full) {
                    changed.push_back({p, y, w0 + first, n, left_on_page});
                    continue;
                }
                changed.push_back({p, y, w0 + first, n, aside_used});
                take_and_xor(aside.data() + aside_used, now + first, held_row(p, y) + w0 + first,
                             n);
                aside_used += static_cast<size_t>(n);
            }
        });
    }
    colour_state colours = current_colours();
    const bool shown_changed = !same_shown_colours(colours, held_colours);
    const bool colours_changed =
        shown_changed || !same_entries(colours.restore, held_colours.restore);
    if (r.row1 < r.row0 && !shown_changed) {
        // A save changes only what Restore brings back: no step the user
        // would see taken back, but the colours of the steps to come.
        held_colours = colours;
        drv_forget_page_reach();
        end_step();
        return;
    }

    if (r.row1 >= r.row0) {
        // The XOR of the rectangle, zero but in the rows that differ; no
        // word outside the rectangle differs.
        const int height = r.row1 - r.row0 + 1, words = r.word1 - r.word0 + 1;
        const size_t plane_words = static_cast<size_t>(height) * words;
        if (coded_at_once) {
            coded_at_once->finish(plane_words * 2);
            r.page_code.shrink_to_fit();
        } else {
            xor_coder code(plane_words * s.planes * 2, r.page_code);
            code_changed_rows(
                changed, aside.data(), bands.capacity, rows.data(),
                [&](const changed_row& c) {
                    return (c.plane * plane_words + static_cast<size_t>(c.y - r.row0) * words +
                            static_cast<size_t>(c.w0 - r.word0)) *
                           2;
                },
                code);
            code.finish();
            r.page_code.shrink_to_fit();
        }
    } else {
        r.row0 = 0;
        r.row1 = -1;
    }
    drv_forget_page_reach();
    if (colours_changed) {
        r.colours = {held_colours, colours};
        held_colours = colours;
    }
    // A new change after undoing drops the steps that could be done again.
    while (steps.size() > steps_done) {
        bytes_held -= steps.back().bytes();
        steps.pop_back();
    }
    r.serial = next_serial++;
    bytes_held += r.bytes();
    steps.push_back(std::move(r));
    steps_done = steps.size();
    keep_within_limits();
    end_step();
}

bool undo_step() {
    if (steps_done == 0) return false;
    if (!apply(steps[steps_done - 1], false)) return false;
    --steps_done;
    return true;
}

bool redo_step() {
    if (steps_done >= steps.size()) return false;
    if (!apply(steps[steps_done], true)) return false;
    ++steps_done;
    return true;
}

int undo_steps_held() {
    return static_cast<int>(steps_done);
}

int redo_steps_held() {
    return static_cast<int>(steps.size() - steps_done);
}

size_t undo_bytes_held() {
    return bytes_held;
}

bool picture_has_unsaved_changes() {
    return current_serial() != saved_serial;
}

void undo_mark_saved() {
    mark_saved_at_step_end = true;
}
