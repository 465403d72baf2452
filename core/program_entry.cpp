#include "core/program_entry.h"

#include <cstdio>

#include "core/command_line.h"
#include "driver/display_driver.h"
#include "driver/picture_row.h"
#include "platform/bios_keyboard.h"

int16_t chart_vector = 0x7A;

bool read_vector_option(int, char**) { return true; }
void read_picture_option(int, char**) {}

int program_main(int argc, char** argv) {
    if (!read_vector_option(argc, argv)) return 0;
    point_row_buffers();
    drv_open();
    if (!drv_present()) {
        std::printf("NO CHART DRIVER AT INTERRUPT %02X\n", chart_vector);
        return 1;
    }
    ptr_open();
    drv_query();
    drv_clear(0);
    drv_set_mode(write_replace);
    drv_set_colour(15);
    drv_line(0, 0, static_cast<int16_t>(picture_width - 1), static_cast<int16_t>(picture_height - 1));
    for (;;) {
        int32_t x, y, b;
        ptr_read(x, y, b);
        if (bios_key_waiting()) bios_read_key();
    }
}
