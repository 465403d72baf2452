/*
 * Runs one conversion from start to finish: starts the display and the menu file, reads the input
 * into the picture, then writes the whole picture out in the chosen format. A listener keeps the
 * first message shown on the way, and that text serves both as a sign of failure and as the
 * returned reason. Reading and writing share the picture, the drawing flags and first_message, so
 * the steps depend on this order and on one job running at a time.
 */
#include "files/file_conversion.h"

#include <cstring>

#include "core/critical_error.h"
#include "core/input.h"
#include "core/program_entry.h"
#include "driver/display_driver.h"
#include "files/1p_post.h"
#include "files/file_commands.h"
#include "files/picture_loader.h"
#include "files/png_pictures.h"
#include "files/targa_files.h"
#include "files/targa_writer.h"
#include "imports/rendering_import.h"
#include "imports/slide_import.h"
#include "menu/menu_file.h"
#include "menu/message_box.h"
#include "platform/dos/dos_critical_error.h"
#include "tools/brush_state.h"
#include "tools/tool_state.h"

namespace {

// The first box the program showed: the reason a conversion failed.
std::string first_message;

// The second line is joined with one blank, so "A" and "B" give "A B"; a null, empty or two-blank
// second line adds nothing.
void remember_message(const char* first_line, const char* second_line) {
    if (!first_message.empty()) return;
    first_message = first_line;
    if (second_line != nullptr && second_line[0] != 0 && std::strcmp(second_line, "  ") != 0) {
        first_message += ' ';
        first_message += second_line;
    }
}

int critical_error_gate(uint16_t device_error, uint16_t error_code) {
    return on_critical_error(device_error, error_code);
}

// A negative setting leaves the flag as it stands, 0 clears it and other values set it.
void set_flag(uint16_t flag, int setting) {
    if (setting < 0) return;
    drawing_flags =
        static_cast<int16_t>(setting != 0 ? (drawing_flags | flag) : (drawing_flags & ~flag));
}

std::string failure(const char* otherwise) {
    return first_message.empty() ? std::string(otherwise) : first_message;
}

}  // namespace

std::string convert_file(const conversion_job& job) {
    // The text of an earlier call would otherwise make this one fail.
    first_message.clear();
    set_message_listener(remember_message);
    dos_set_critical_handler(critical_error_gate);
    if (!init_display()) return "no chart driver answers";
    if (!load_menu_file()) return "the installation's menu file PAINT_MN.DAT is missing";
    show_title();
    // Set after the menu file is loaded, because loading it sets these flags too and would undo
    // the job's choice.
    set_flag(flag_targa_load, job.targa_colour);
    set_flag(flag_targa_fit, job.targa_fit);

    char name[file_name_bytes] = {};
    std::strncpy(name, job.input, sizeof name - 1);
    const rect whole{0, 0, static_cast<int16_t>(picture_width - 1),
                     static_cast<int16_t>(picture_height - 1)};
    bool read = false;
    switch (job.reader) {
        case conversion_reader::picture: {
            // A copy, because the loader writes the rectangle it placed back into its argument.
            rect area = whole;
            read = picture_file_io(1, area, name) == 0;
            break;
        }
        case conversion_reader::targa: {
            // Both corners are inclusive: a view at 0, 0 on a 640 x 480 screen gives 0, 0 to 639,
            // 479.
            rect area{view_x, view_y, static_cast<int16_t>(view_x + screen_width - 1),
                      static_cast<int16_t>(view_y + screen_height - 1)};
            read = targa_file_io(targa_read, area, name) == 0;
            break;
        }
        case conversion_reader::slide:
            read = import_slide(name);
            break;
        case conversion_reader::rendering:
            read = import_rendering(name);
            break;
    }
    // A message shown during start-up stops the job here too, even when the read itself succeeded.
    if (!read || !first_message.empty()) return failure("not a file of a kind this command reads");

    std::memset(name, 0, sizeof name);
    std::strncpy(name, job.output, sizeof name - 1);
    rect area = whole;
    bool written = false;
    switch (job.writer) {
        case conversion_writer::native:
            written = picture_file_io(2, area, name) == 0;
            break;
        case conversion_writer::png:
            written = save_png_file(whole, name) == 0;
            break;
        case conversion_writer::targa_plain:
            written = targa_file_io(targa_plain, area, name) == 0;
            break;
        case conversion_writer::targa_half:
            written = targa_file_io(targa_half_size, area, name) == 0;
            break;
        case conversion_writer::targa_smoothed:
            written = targa_file_io(targa_smoothed, area, name) == 0;
            break;
        case conversion_writer::eps_grey:
        case conversion_writer::eps_colour:
            write_eps_file(whole, name,
                           job.writer == conversion_writer::eps_grey ? eps_grey : eps_colour);
            // No result is taken from the EPS writer, so only a message can mark this case as
            // failed.
            written = true;
            break;
    }
    if (!written || !first_message.empty()) return failure("the output could not be written");
    return {};
}
