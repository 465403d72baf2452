#include "core/program_entry.h"

#include <cstdio>

#include "core/command_line.h"
#include "core/input.h"
#include "driver/display_driver.h"
#include "driver/picture_row.h"

// FIXME: temporary entry while the start-up is assembled.
int16_t chart_vector = 0x7A;

int program_main(int, char**) {
    point_row_buffers();
    drv_open();
    if (!drv_present()) {
        std::printf("NO CHART DRIVER AT INTERRUPT %02X\n", static_cast<unsigned>(chart_vector));
        return 1;
    }
    ptr_open();
    drv_query();
    drv_clear(0);
    drv_set_mode(write_replace);
    drv_set_colour(15);
    drv_line(0, 0, static_cast<int16_t>(picture_width - 1),
             static_cast<int16_t>(picture_height - 1));
    for (;;) poll_input(mode_picture);
}
