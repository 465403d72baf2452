// Every test starts from the program's state as the process began: the
// shared state of all subsystems is copied once before the first test and
// put back before each one, so that no case depends on the ones before it
// and the binaries pass whole and shuffled.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/colour_cycling.h"
#include "core/command_line.h"
#include "core/cursor.h"
#include "core/input.h"
#include "core/main_loop.h"
#include "core/palette.h"
#include "driver/chart_gate.h"
#include "driver/display_driver.h"
#include "driver/picture_row.h"
#include "files/1p_post.h"
#include "files/ordered_dither.h"
#include "files/picture_loader.h"
#include "files/picture_writer.h"
#include "files/run_length.h"
#include "files/targa_format.h"
#include "menu/file_dialog.h"
#include "menu/item_actions.h"
#include "menu/menu_runtime.h"
#include "menu/menu_tables.h"
#include "menu/screen_save.h"
#include "tools/brush_state.h"
#include "tools/fill_state.h"
#include "tools/region_tools.h"
#include "tools/rubber_band.h"
#include "tools/tool_state.h"

namespace {

// One variable's address, size and saved bytes. The address is used until the last test has
// started, so a listed variable must live for the whole run.
struct state_block {
    void* at;
    size_t bytes;
    // Empty until the test program starts, and from then on exactly `bytes` long, which the copy
    // back relies on.
    std::vector<unsigned char> initial;
};

// The parameters are references, so `&state` is the variable itself and `sizeof state` its full
// size: an array counts with all its elements instead of decaying to a pointer. Where the variable
// is itself a pointer, the pointer is covered but not what it points to.
template <typename... T>
std::vector<state_block> blocks(T&... state) {
    return {state_block{&state, sizeof state, {}}...};
}

// The list is built on the first call and the same vector is handed out by reference afterwards,
// so the bytes stored in it at program start are still there at each test start. A new global that
// tests can change has to join one of these groups, or its value carries over from one test into
// the next.
std::vector<state_block>& program_state() {
    static std::vector<state_block> all = [] {
        std::vector<state_block> b;
        auto add = [&b](std::vector<state_block> more) {
            for (auto& m : more) b.push_back(std::move(m));
        };
        add(blocks(cycle_delay, cycle_tick, cycle_phase, cycle_held_top, chart_vector));
        add(blocks(cursor_size, cursor_pattern, xor_colour, xor_colour_2, cursor_contrast_toggle,
                   cursor_contrast_count));
        add(blocks(pointer_x, pointer_y, pointer_buttons, event_button, shift_state, key_code,
                   key_pending, view_x, view_y, zoom, scroll_margin, tablet_x_min, tablet_y_min,
                   tablet_x_max, tablet_y_max, tablet_scale, tablet_x_offset, tablet_y_offset,
                   pointer_origin_x, pointer_origin_y, cursor_shown, cursor_drawn_x, cursor_drawn_y,
                   move_count, held_keys, held_key_count));
        add(blocks(quit_requested, pending_file_command));
        add(blocks(palette, display_palette, range_first, range_last, range_length));
        add(blocks(driver_block, pointer_block));
        add(blocks(screen_width, screen_height, picture_width, picture_height, plane_count,
                   packed_pixels, pixels_per_word, colour_count, scroll_step_x, scroll_step_y,
                   max_zoom, driver_level, driver_draws_circles));
        add(blocks(plane_buffers, row_pixels, byte_rows, last_row_read));
        add(blocks(file_entries, file_entry_flags, file_entry_count, file_first_row, listed_dir,
                   listed_mask, listing_current, listing_shows_drives, dialog_answer));
        add(blocks(active_text_field, text_sel_start, text_sel_end, keep_menu_image));
        add(blocks(menu_items, menu_item_count, menu_defs, menu_def_count, menu_refs,
                   menu_ref_count, string_table, string_count, string_pool, string_pool_fill,
                   interface_colours, interface_top, bevel_width, menu_arrow_size, menu_char_width,
                   menu_char_height, save_slots_busy, save_rects));
        add(blocks(colour_1, colour_2, line_style, brush_shape, brush_size, spray_radius,
                   spray_density, drawing_flags, stamp_orientation, stamp_file, stamp_width,
                   stamp_height, stamp_scaled, stamp_scaled_width, stamp_scaled_height,
                   stamp_spacing_count, stamp_in_memory, stamp_pixels));
        // The seed stack's points are the scratch of one fill: its count is enough.
        add(blocks(gradient, gradient_jitter, pattern_width, pattern_height, pattern_pixels,
                   fill_stack_count, fillable_colours, clip_file));
        add(blocks(current_tool, previous_tool, figure, file_region, clip_rect, text_buffer,
                   text_flags, char_width, char_height, preview_code, preview_corners));
        add(blocks(colour_map, placement_abandoned, row_buffer, saved_palette, run_coder));
        add(blocks(last_targa_header, dither_thresholds, dither_levels, eps_colour_table));
        return b;
    }();
    return all;
}

// A listener reaches plain TEST cases as well as fixtures. googletest fires the test start event
// before it constructs the fixture, so nothing a SetUp sets is overwritten by the restore.
class state_restorer : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override {
        for (state_block& b : program_state()) {
            // This runs after static initialisation and before the first test, so the copies hold
            // the values the initialisers left.
            auto* p = static_cast<unsigned char*>(b.at);
            b.initial.assign(p, p + b.bytes);
        }
    }
    void OnTestStart(const ::testing::TestInfo&) override {
        // The save buffers are the program's own allocations.
        release_save_buffers();
        // Raw bytes go back without constructors or destructors running, so a listed variable must
        // not own memory through its members. The buffers are released first because this copy
        // also resets save_slots_busy and save_rects.
        for (const state_block& b : program_state()) std::memcpy(b.at, b.initial.data(), b.bytes);
    }
};

// Initialising this constant registers the listener before main, so linking this object file into
// a test binary is enough. The listener list takes ownership of the object, hence the bare `new`.
const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new state_restorer);
    return true;
}();

}  // namespace
