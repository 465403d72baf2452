#include "core/main_loop.h"

#include "core/input.h"
#include "core/undo.h"
#include "files/file_commands.h"
#include "menu/item_actions.h"
#include "menu/menu_runtime.h"
#include "menu/menu_tables.h"
#include "menu/message_box.h"
#include "tools/tool_dispatcher.h"
#include "tools/tool_state.h"

namespace {

constexpr int16_t key_ctrl_y = 25;
constexpr int16_t key_ctrl_z = 26;

}  // namespace

int16_t quit_requested = 0;
int16_t pending_file_command = 0;

void handle_hot_key() {
    int16_t k = key_code;
    if (k < 128 && k >= 'a' && k <= 'z') {
        k = static_cast<int16_t>(k - 32);
        key_code = k;
    }
    // Ctrl+Z and Ctrl+Y: control keys are never hot keys, so no menu file takes them.
    if (k == key_ctrl_z || k == key_ctrl_y) {
        run_file_command(k == key_ctrl_z ? command_undo : command_redo);
        return;
    }
    if (k < 30) return;
    int16_t menu = 0;
    for (int i = 0; i < menu_def_count; ++i)
        if (menu_defs[i].hot_key == k) menu = menu_defs[i].id;
    int16_t item = 0;
    if (menu == 0) {
        for (int i = 0; i < menu_item_count; ++i)
            if (menu_items[i].hot_key == k && (menu_items[i].flags & item_enabled))
                item = static_cast<int16_t>(i);
    }
    if (menu != 0) show_menu(menu);
    if (item != 0) {
        int16_t done = 0;
        int16_t next_menu = -1;
        run_item_action(done, next_menu, menu_items[item]);
        if (next_menu != -1) show_menu(next_menu);
    }
}

void main_loop() {
    quit_requested = 0;
    undo_reset();
    do {
        int16_t event = wait_event(mode_picture);
        // One event and the file command it queued are one step of undo.
        undo_step_begin();
        if (event == event_pointer) {
            switch (pointer_buttons) {
                case 1:
                    show_menu(200);
                    break;
                case 2:
                case 4:
                    // An Esc that closed a menu must not end the tool's
                    // rubber band before it has begun.
                    key_code = 0;
                    run_tool(current_tool);
                    break;
                case 3:
                    show_menu(209);
                    break;
                default:
                    break;
            }
        } else if (event == event_key) {
            handle_hot_key();
        } else if (event == event_close) {
            // As the quit item: quit unless the question is declined. The
            // request is taken as it is asked about: only a new one while the
            // question shows answers it.
            take_close_request();
            if (ask_to_quit(box_question | box_close_answers) == 0) quit_requested = 1;
        }
        if (pending_file_command != 0) {
            run_file_command(pending_file_command);
            pending_file_command = 0;
        }
        undo_step_end();
    } while (quit_requested == 0);
}
