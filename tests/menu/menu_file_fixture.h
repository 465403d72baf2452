// Loading a menu file written for the test: the file goes into a fresh
// directory that stands for drive C, on a fresh stand-in machine.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/menu_file.h"
#include "menu/menu_tables.h"
#include "platform/dos/dos_drives.h"
#include "tests/support/test_machine.h"

struct menu_load_result {
    bool loaded = false;
    std::string console;
};

inline menu_load_result load_menu_text(const std::string& text,
                                       const std::vector<std::string>& machine = {}) {
    temporary_directory directory;
    directory.write("PAINT_MN.DAT", text);
    install_test_machine(machine);
    dos_reset(directory.path().c_str());
    menu_load_result result;
    testing::internal::CaptureStdout();
    result.loaded = load_menu_file();
    result.console = testing::internal::GetCapturedStdout();
    return result;
}

// An item record with the given id, kind, action, value, param and flags.
inline std::string item_line(int id, int kind, int action, int value, int param, int flags) {
    return "B " + std::to_string(id) + " " + std::to_string(kind) + " 701 " +
           std::to_string(action) + " 0 0 9 9 15 7 15 8 " + std::to_string(value) + " " +
           std::to_string(param) + " " + std::to_string(flags) + " 0\n";
}

// The item with this id; fails the test when there is none.
inline const menu_item& item_with_id(int16_t id) {
    for (int i = 0; i < menu_item_count; ++i)
        if (menu_items[i].id == id) return menu_items[i];
    ADD_FAILURE() << "no item " << id;
    static const menu_item none{};
    return none;
}

inline const menu_def* menu_with_id(int16_t id) {
    for (int i = 0; i < menu_def_count; ++i)
        if (menu_defs[i].id == id) return &menu_defs[i];
    return nullptr;
}
