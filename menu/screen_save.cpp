/*
 * Copies a screen rectangle through the display driver into numbered buffers and later paints it
 * back. save_screen works out the size, claims a slot for each piece and returns the slots as a
 * bit mask, which the caller hands to restore_screen or release_save_mask, since the slots stay
 * busy until then. Restoring works the sizes out afresh from the saved rectangle, so the display's
 * plane and word layout must be the same both times.
 */
#include "menu/screen_save.h"

#include <cstdio>

#include "driver/display_driver.h"
#include "menu/menu_tables.h"

int16_t save_slots_busy = 0;
rect save_rects[8];

namespace {

struct save_layout {
    int32_t planes;
    int32_t bytes_per_row;
    int32_t bytes_per_plane;
};

save_layout layout_of(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    save_layout l;
    l.planes = packed_pixels != 0 ? 1 : plane_count;
    int32_t per_word = pixels_per_word > 0 ? pixels_per_word : 1;
    // Whole words of two bytes: columns 0 to 47 at 16 pixels a word give 3 words, so 6 bytes a
    // row.
    l.bytes_per_row = ((int32_t{x1} - x0 + 1) / per_word) * 2;
    l.bytes_per_plane = l.bytes_per_row * (int32_t{y1} - y0 + 1);
    return l;
}

// Planes follow one another at an even offset, as the driver copies words.
int32_t plane_stride(const save_layout& l) {
    return l.bytes_per_plane & ~int32_t{1};
}

}  // namespace

int16_t take_save_slot() {
    for (int16_t n = 0; n < save_buffer_count && n < save_buffer_slots; ++n) {
        if (save_slots_busy & (1 << n)) continue;
        save_slots_busy = static_cast<int16_t>(save_slots_busy | (1 << n));
        return n;
    }
    std::printf("-- not enough temporary arrays! --\a\n");
    std::fflush(stdout);
    return -1;
}

void free_save_slot(int16_t slot) {
    if (slot < 0 || slot >= save_buffer_slots) return;
    save_slots_busy = static_cast<int16_t>(save_slots_busy & ~(1 << slot));
}

int16_t save_screen(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    drv_set_pattern(0xFFFF);
    // Widening both ends to 16-pixel edges keeps the division in layout_of exact at 2, 4 or 16
    // pixels a word: columns 5 to 40 become 0 to 47.
    x0 = static_cast<int16_t>(x0 & ~0xF);
    x1 = static_cast<int16_t>(x1 | 0xF);
    if (x1 < x0 || y1 < y0) return 0;
    save_layout l = layout_of(x0, y0, x1, y1);
    if (l.planes < 1 || l.bytes_per_row < 1) return 0;
    int32_t buffer = static_cast<int32_t>(save_buffer_bytes);
    if (l.planes * l.bytes_per_plane > buffer) {
        // Rows that fit one buffer with all their planes: 4 planes of 80 bytes a row in 16000
        // bytes give 50, so from y0 = 10 the split is at 59. The first call then needs one slot,
        // and the second splits again if it must.
        int32_t rows = buffer / (l.planes * l.bytes_per_row);
        // Not even one row fits: the menu is shown over an unsaved screen.
        if (rows < 1) return 0;
        auto split = static_cast<int16_t>(y0 + rows - 1);
        int16_t first = save_screen(x0, y0, x1, split);
        int16_t second = first == 0 ? 0 : save_screen(x0, static_cast<int16_t>(split + 1), x1, y1);
        // Half an area is no use: a menu over it would leave the other half
        // on the picture.
        if (second == 0) {
            // A second call that failed has already given back its own slots, so only those of the
            // first are left to free.
            release_save_mask(first);
            return 0;
        }
        return static_cast<int16_t>(first | second);
    }
    int16_t slot = take_save_slot();
    if (slot < 0) return 0;
    uint8_t* buffer_start = save_buffers[slot];
    for (int32_t plane = 0; plane < l.planes; ++plane) {
        uint8_t* at = buffer_start + plane * plane_stride(l);
        drv_read_row(x0, y0, x1, y1, static_cast<int16_t>(plane), at,
                     static_cast<size_t>(l.bytes_per_plane));
    }
    save_rects[slot] = rect{x0, y0, x1, y1};
    return static_cast<int16_t>(1 << slot);
}

void restore_screen(int16_t save_mask) {
    for (int16_t slot = 0; slot < save_buffer_slots; ++slot) {
        if ((save_mask & (1 << slot)) == 0) continue;
        const rect& r = save_rects[slot];
        if (save_buffers[slot] != nullptr) {
            save_layout l = layout_of(r.x0, r.y0, r.x1, r.y1);
            for (int32_t plane = 0; plane < l.planes; ++plane) {
                uint8_t* at = save_buffers[slot] + plane * plane_stride(l);
                drv_write_row(r.x0, r.y0, r.x1, r.y1, static_cast<int16_t>(plane), at,
                              static_cast<size_t>(l.bytes_per_plane));
            }
        }
        // Freed even when there was no buffer to write from, so no slot of the mask stays busy.
        free_save_slot(slot);
    }
}

void release_save_mask(int16_t save_mask) {
    for (int16_t slot = 0; slot < save_buffer_slots; ++slot)
        if (save_mask & (1 << slot)) free_save_slot(slot);
}
