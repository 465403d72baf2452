#include "core/program_entry.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/colour_cycling.h"
#include "core/command_line.h"
#include "core/critical_error.h"
#include "core/cursor.h"
#include "core/input.h"
#include "core/main_loop.h"
#include "core/palette.h"
#include "driver/display_driver.h"
#include "driver/picture_row.h"
#include "files/picture_loader.h"
#include "files/picture_writer.h"
#include "menu/file_dialog.h"
#include "menu/menu_file.h"
#include "menu/menu_runtime.h"
#include "menu/menu_tables.h"
#include "menu/string_table.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/dos/dos_clock.h"
#include "platform/dos/dos_critical_error.h"
#include "tools/brush_state.h"
#include "tools/label_font.h"
#include "tools/vector_font.h"

namespace {

constexpr char title_text[] = "Zarnik Paint 9.0";
constexpr char copyright_text[] = "Copyright (c) Zarnik Software. All rights reserved.";
constexpr char title_picture[] = "PAINT.DPI";
constexpr uint32_t title_seconds = 10;

int critical_error_gate(uint16_t device_error, uint16_t error_code) {
    return on_critical_error(device_error, error_code);
}

// The -R pictures. Keys that ended the title would stop their loads at once
// (a waiting key stops a load), leaving only the palette; they are held back
// for the main loop and stored again afterwards, ahead of any typed during
// the loads, so that the main loop reads them all in the order typed.
void load_pictures_of_the_command_line(int argc, char** argv) {
    if (!has_picture_option(argc, argv)) return;
    uint16_t held[32];
    int count = 0;
    auto take_waiting_keys = [&] {
        for (int n = 0; n < 16 && bios_key_waiting(nullptr); ++n) held[count++] = bios_read_key();
    };
    take_waiting_keys();
    read_picture_option(argc, argv);
    take_waiting_keys();
    // A full buffer drops the latest keys, as the keyboard would have.
    for (int i = 0; i < count; ++i) bios_push_key(held[i]);
}

// A screen smaller than the installation's menus would show them cut and
// place them off its edge: refused in one line, as a page smaller than the
// screen is.
bool menus_fit_the_screen() {
    int16_t width = 0, height = 0;
    menus_need(width, height);
    if (screen_width >= width && screen_height >= height) return true;
    std::fprintf(stderr,
                 "zpaint: the screen %dx%d is smaller than the menus of PAINT_MN.DAT need "
                 "(at least %dx%d)\n",
                 screen_width, screen_height, width, height);
    return false;
}

}  // namespace

// Returns false when no chart driver answers at the vector.
bool init_display() {
    point_row_buffers();
    drv_open();
    if (!drv_present()) {
        std::printf("NO CHART DRIVER AT INTERRUPT %02X\n", static_cast<unsigned>(chart_vector));
        return false;
    }
    ptr_open();
    drv_query();
    build_default_palette();
    drv_clear(0);
    drv_set_pattern(static_cast<uint16_t>(line_style));
    setup_pointer_mapping();
    brush_size = 10;
    if (screen_width > 1023) cursor_size = static_cast<int16_t>(cursor_size + cursor_size / 3);
    if (colour_count > 16) {
        range_last = static_cast<int16_t>(colour_count - 1);
        range_length = static_cast<int16_t>(range_last - range_first + 1);
        xor_colour_2 = 15;
        xor_colour = 79;
    }
    scroll_margin = scroll_step_x;
    cursor_shown = 0;
    view_x = 0;
    view_y = 0;
    zoom = 1;
    follow_pointer(true);
    return true;
}

void show_title() {
    char name[80];
    rect area{};
    std::snprintf(name, sizeof name, "%s", title_picture);
    load_picture_file(area, name, load_palette_only);

    write_string(606, "DEFAULT");
    char font[80];
    std::snprintf(font, sizeof font, "%s", lookup_string(606));
    load_font(font);

    drv_set_colour(15);
    drv_set_mode(write_replace);
    drv_set_pattern(0xFFFF);
    int16_t cw = static_cast<int16_t>(screen_width / 80);
    int16_t ch = static_cast<int16_t>(screen_height / 25);
    draw_label(title_text, 0, static_cast<int16_t>(std::trunc(3.25 * ch)), screen_width,
               static_cast<int16_t>(4 * ch), static_cast<int16_t>(std::trunc(1.5 * cw)),
               static_cast<int16_t>(std::trunc(1.5 * ch)), 18);
    draw_label(copyright_text, 0, static_cast<int16_t>(ch / 2), screen_width, ch, cw, ch, 2);

    area = rect{};
    std::snprintf(name, sizeof name, "%s", title_picture);
    load_picture_file(area, name, load_centred);

    // The key that ends the wait stays in the buffer for the main loop.
    while (dos_clock_ms() / 1000 < title_seconds && !key_awaited()) {
    }

    for (int i = 0; i < 16; ++i) palette[i] = interface_colours[i];
    drv_set_palette(0, static_cast<int16_t>(colour_count - 1), palette);
    drv_set_colour(0);
    drv_set_mode(write_replace);
    drv_set_pattern(0xFFFF);
    drv_fill_rect(0, 0, 15, 15);
    drv_clear(0);
    keep_palette_for_restore();
}

int program_main(int argc, char** argv) {
    dos_set_critical_handler(critical_error_gate);
    if (!read_vector_option(argc, argv)) return 0;
    if (!init_display()) return 1;
    if (!load_menu_file()) return 0;
    if (!menus_fit_the_screen()) {
        release_save_buffers();
        return 2;
    }
    show_title();
    load_pictures_of_the_command_line(argc, argv);
    file_dialog(4, 0, 0);
    main_loop();
    release_save_buffers();
    return 0;
}
