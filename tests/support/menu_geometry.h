// Where the items of the loaded menu tables show up on the screen, worked
// out from the menu file's numbers and the placement rule, never by the
// placement code under test: a menu opens centred on the pointer and is
// pulled back inside the screen (the view at 0, 0), right and top first,
// then left and bottom.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "menu/menu_file.h"
#include "menu/menu_tables.h"
#include "platform/dos/dos_drives.h"
#include "tests/support/test_machine.h"

// The menu file of `drive_c` loaded in this process on a fresh machine of
// these options, so that the tables tell where the items show up; what the
// loader prints is swallowed.
inline void load_menus_in_process(const temporary_directory& drive_c,
                                  const std::vector<std::string>& machine = {}) {
    install_test_machine(machine);
    dos_reset(drive_c.path().c_str());
    testing::internal::CaptureStdout();
    load_menu_file();
    testing::internal::GetCapturedStdout();
}

// An item's rectangle in picture coordinates, y up.
struct item_place {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The item of `menu_id` opened with the pointer at screen pixel
// (anchor_x, anchor_y), top row 0, on a screen of screen_w by screen_h.
inline item_place place_of_item(int16_t menu_id, int16_t item_id, int anchor_x, int anchor_y,
                                int screen_w, int screen_h) {
    const menu_def* menu = nullptr;
    for (int i = 0; i < menu_def_count; ++i)
        if (menu_defs[i].id == menu_id) menu = &menu_defs[i];
    EXPECT_NE(menu, nullptr) << menu_id;
    if (menu == nullptr) return {};
    int x0 = 32767, y0 = 32767, x1 = -32768, y1 = -32768;
    for (int k = 0; k < menu->item_count; ++k) {
        const menu_item& item = menu_items[find_item(menu_refs[menu->first_ref + k])];
        x0 = std::min<int>(x0, item.x0);
        y0 = std::min<int>(y0, item.y0);
        x1 = std::max<int>(x1, item.x1);
        y1 = std::max<int>(y1, item.y1);
    }
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    const int left = std::max(std::min(anchor_x - w / 2, screen_w - w), 0);
    const int bottom = std::max(std::min(screen_h - 1 - anchor_y - h / 2, screen_h - h), 0);
    const menu_item& item = menu_items[find_item(item_id)];
    return {item.x0 + left - x0, item.y0 + bottom - y0, item.x1 + left - x0, item.y1 + bottom - y0};
}
