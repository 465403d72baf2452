/*
 * Sets up the display and the pointer, then writes their far entries into one static byte image
 * and points the configured interrupt vector at that image. Installing again clears and refills
 * the same image.
 */
#include "platform/chart/chart_driver.h"

#include <array>

#include "platform/chart/chart_display.h"
#include "platform/chart/chart_pointer.h"
#include "platform/far_memory.h"
#include "platform/interrupt_vectors.h"

namespace {

constexpr uint16_t display_table = 0x80;
// Ten 4-byte slots from 0x80 end at 0xA7, so the two tables touch without overlapping.
constexpr uint16_t pointer_table = 0xA8;
constexpr size_t slots_per_table = 10;

std::array<unsigned char, pointer_table + 4 * slots_per_table> resident{};

// Stores the offset before the segment, low byte first: segment 0x1234, offset 0x5678 becomes 78
// 56 34 12.
void put_entry(uint16_t at, far_address entry) {
    resident[at] = static_cast<unsigned char>(entry.offset);
    resident[at + 1u] = static_cast<unsigned char>(entry.offset >> 8);
    resident[at + 2u] = static_cast<unsigned char>(entry.segment);
    resident[at + 3u] = static_cast<unsigned char>(entry.segment >> 8);
}

}  // namespace

void chart_driver_install(const machine_options& options) {
    chart_display_configure(options);
    chart_pointer_configure(options.screen_width, options.screen_height, options.page_width,
                            options.page_height);
    resident.fill(0);  // every slot but device 0 stays empty
    put_entry(display_table, far_register_routine(chart_display_entry));
    put_entry(pointer_table, far_register_routine(chart_pointer_entry));
    dos_set_vector(options.chart_vector, far_register(resident.data(), resident.size()));
}
