/*
 * Carries out the file commands, chosen by number in run_file_command. Most build a full name from
 * a directory string and a name field with build_file_name, then hand it to a loader or writer
 * together with the rectangle concerned. A refused name has already been reported by then, so the
 * callers just skip the work. Undo is told that the picture is saved only after a successful load
 * or save of the whole picture. Names, stamp state and the regions are globals shared with other
 * parts of the program.
 */
#include "files/file_commands.h"

#include <cstring>
#include <string_view>

#include "core/boxes.h"
#include "core/input.h"
#include "core/undo.h"
#include "driver/display_driver.h"
#include "files/1p_post.h"
#include "files/picture_loader.h"
#include "files/picture_writer.h"
#include "files/png_pictures.h"
#include "files/targa_files.h"
#include "imports/rendering_import.h"
#include "imports/slide_import.h"
#include "menu/file_dialog.h"
#include "menu/item_actions.h"
#include "menu/message_box.h"
#include "menu/string_table.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_stream.h"
#include "tools/brush_state.h"
#include "tools/region_tools.h"
#include "tools/tool_state.h"
#include "tools/vector_font.h"

namespace {

enum : int16_t {
    message_cannot_open = 402,
    message_cannot_write = 404,
    message_cannot_finish = 406,
    message_not_dos_name = 407,
    question_clear = 353,
};

// Numbers of strings, not paths: build_file_name looks the directory up at each command, so a
// changed string takes effect at once.
enum : int16_t {
    directory_pictures = 351,
    directory_fonts = 371,
    directory_stamps = 381,
};

// Corners are inclusive: a picture 640 wide ends at x1 = 639.
rect whole_picture() {
    return rect{0, 0, static_cast<int16_t>(picture_width - 1),
                static_cast<int16_t>(picture_height - 1)};
}

rect visible_window() {
    return rect{view_x, view_y, static_cast<int16_t>(view_x + screen_width - 1),
                static_cast<int16_t>(view_y + screen_height - 1)};
}

void done() {
    show_done_box();
    wait_release();
}

// Entry 607 itself gets the extension, so the field shows it afterwards.
void extend_stamp_entry() {
    char* text = writable_string(607);
    if (text != nullptr) add_default_extension(text, "DPI", string_capacity(607) + 1);
}

// The loader is silent about a missing file outside ordinary loads (the title
// and every dab of the stamp brush rely on it): a command that names a file
// to read says so itself.
void tell_when_missing(const char* name) {
    // Opened only to see whether it is there. The caller goes on to the loader either way, as
    // nothing is returned.
    dos_stream* stream = dos_fopen(name, "rb");
    if (stream == nullptr) {
        message_box(message_cannot_open, box_show_extra, name);
        return;
    }
    dos_fclose(stream);
}

// The stamp's colour map and size, read from the file without painting.
void read_stamp_size(const char* name) {
    tell_when_missing(name);
    stamp_in_memory = 0;
    colour_map[0] = -1;
    // Should the loader leave the area untouched, the zero corners give a stamp of 1 by 1, since
    // both corners count: 0 to 31 is 32 pixels.
    rect area{};
    load_picture_file(area, name, load_stamp_map);
    stamp_width = static_cast<int16_t>(area.x1 - area.x0 + 1);
    stamp_height = static_cast<int16_t>(area.y1 - area.y0 + 1);
}

void copy_stamp_file(const char* name) {
    // Clearing first and copying at most one byte less than the array holds keeps the name
    // terminated, even when it is cut.
    std::memset(stamp_file, 0, sizeof stamp_file);
    std::memcpy(stamp_file, name, strnlen(name, sizeof stamp_file - 1));
}

void load_picture(char (&name)[file_name_bytes]) {
    if (!build_file_name(name, directory_pictures, 603, "DPI", message_cannot_open)) return;
    rect area = whole_picture();
    area.x0 = 0;
    area.y0 = 0;
    // A picture loaded whole is the picture as saved; given up, nothing changed.
    if (picture_file_io(1, area, name) == 0 && placement_abandoned == 0) undo_mark_saved();
    // The next save uses the name just loaded.
    const char* loaded = lookup_string(603);
    write_string(604, std::string_view(loaded, strnlen(loaded, file_name_bytes - 1)));
}

// A file to write needs a name before its extension: an empty name field
// would give a hidden ".DPI" that no file menu lists.
bool names_a_file(const char* name, int16_t message) {
    // Called after build_file_name, so an empty field usually arrives as a bare extension and
    // fails on the dot. The zero test catches it where no extension was added, as for PNG.
    const char* file = name + file_part_at(name);
    if (*file != 0 && *file != '.') return true;
    message_box(message, box_show_extra, name);
    return false;
}

void save_picture(char (&name)[file_name_bytes], int16_t name_id, rect area, bool whole) {
    if (!build_file_name(name, directory_pictures, name_id, "DPI", message_cannot_write)) return;
    if (!names_a_file(name, message_cannot_write)) return;
    // A part of the picture written to a file does not make the picture saved, so whole must be
    // true only for the full rectangle.
    if (picture_file_io(2, area, name) == 0 && whole) undo_mark_saved();
}

void targa(char (&name)[file_name_bytes], int16_t mode, rect area) {
    const int16_t message = mode == targa_read ? message_cannot_open : message_cannot_write;
    if (!build_file_name(name, directory_pictures, 792, "TGA", message)) return;
    // Only writing needs this check, because reading a nameless file creates nothing.
    if (mode != targa_read && !names_a_file(name, message)) return;
    targa_file_io(mode, area, name);
}

void eps(char (&name)[file_name_bytes], int16_t name_id, int16_t mode) {
    if (build_file_name(name, directory_pictures, name_id, "EPS", message_cannot_finish) &&
        names_a_file(name, message_cannot_finish))
        write_eps_file(file_region, name, mode);
}

// Save PNG always writes NAME.PNG: the save menu's name reads DEFAULT.DPI
// at first, and a native name must not come to hold a PNG.
bool png_file_name(char (&name)[file_name_bytes], int16_t name_id) {
    if (!build_file_name(name, directory_pictures, name_id, nullptr, message_cannot_write) ||
        !names_a_file(name, message_cannot_write))
        return false;
    // The search for a dot starts at the file part, so one in a directory name is not taken for
    // the extension. SKY.DPI and SKY both become SKY.PNG.
    char* file = name + file_part_at(name);
    char* dot = std::strchr(file, '.');
    char* end = dot != nullptr ? dot : file + std::strlen(file);
    // Five bytes are the dot, three letters and the terminator. The check must come before the
    // copy, as replacing a missing or short extension lengthens the name.
    if (end + 5 > name + file_name_bytes) {
        message_box(message_cannot_write, box_show_extra, lookup_string(name_id));
        return false;
    }
    std::memcpy(end, ".PNG", 5);
    return true;
}

// Each part of a typed name fits DOS: at most eight characters, a dot and
// three more. DOS itself would cut a longer one to another file's name.
bool fits_dos_names(const char* text) {
    size_t start = 0;
    // The loop also visits the terminating zero, so the last part is checked before true is
    // returned. ART\SKY.DPI passes, while LONGPICTURE.DPI fails on its eleven-letter base. Empty
    // parts, as between a colon and a backslash, pass.
    for (size_t i = 0;; ++i) {
        const char c = text[i];
        if (c != 0 && c != '\\' && c != '/' && c != ':') continue;
        const std::string_view part(text + start, i - start);
        // The parent directory would otherwise fail below, as its second dot would count as a dot
        // within the extension.
        if (part != "." && part != "..") {
            const size_t dot = part.find('.');
            const std::string_view base = part.substr(0, dot);
            if (base.size() > 8) return false;
            if (dot != std::string_view::npos) {
                const std::string_view extension = part.substr(dot + 1);
                if (extension.size() > 3 || extension.find('.') != std::string_view::npos)
                    return false;
            }
        }
        if (c == 0) return true;
        start = i + 1;
    }
}

}  // namespace

bool build_file_name(char (&out)[file_name_bytes], int16_t directory_id, int16_t name_id,
                     const char* extension, int16_t message) {
    // The two strings are joined as they stand, so the directory has to bring its own separator.
    // Only the typed name is held to the DOS lengths.
    const char* directory = lookup_string(directory_id);
    const char* file = lookup_string(name_id);
    if (!fits_dos_names(file)) {
        message_box(message_not_dos_name, box_show_extra, file);
        return false;
    }
    const size_t a = std::strlen(directory), b = std::strlen(file);
    size_t total = a + b;
    // A dot in a typed directory does not count as an extension. A null extension means the name
    // is used exactly as typed.
    const bool extend =
        extension != nullptr && std::strchr(file + file_part_at(file), '.') == nullptr;
    if (extend) total += 1 + std::strlen(extension);
    if (total + 1 > sizeof out) {
        message_box(message, box_show_extra, file);
        return false;
    }
    std::memcpy(out, directory, a);
    std::memcpy(out + a, file, b + 1);
    if (extend) add_default_extension(out, extension, file_name_bytes);
    return true;
}

void run_file_command(int16_t code) {
    char name[file_name_bytes] = {};
    switch (code) {
        case 3000:
            load_picture(name);
            done();
            break;
        case 3001:
            save_picture(name, 604, whole_picture(), true);
            done();
            break;
        case 3002:
            save_picture(name, 604, visible_window(), false);
            done();
            break;
        case 3004:
            if (build_file_name(name, directory_fonts, 606, nullptr, message_cannot_open))
                load_font(name);
            wait_release();
            break;
        case 3005:
            previous_tool = 2010;
            // Must come before build_file_name, which reads entry 607 again and is given no
            // extension to add.
            extend_stamp_entry();
            if (build_file_name(name, directory_stamps, 607, nullptr, message_cannot_open)) {
                std::memset(clip_file, 0, sizeof clip_file);
                std::memcpy(clip_file, name, strnlen(name, sizeof clip_file - 1));
                // When the clip has the same name as the current stamp file, the stamp's size and
                // colour map are read again. With another name the stamp stays as it is.
                if (std::strcmp(clip_file, stamp_file) == 0) {
                    read_stamp_size(name);
                    stamp_scaled = 0;
                }
            }
            wait_release();
            break;
        case 3006:
            if (build_file_name(name, directory_pictures, 604, "DPI", message_cannot_write))
                dos_delete(name);  // a failure is silent
            // Reset even when the name was refused or the deletion failed.
            listing_current = 0;
            wait_release();
            break;
        case 3015:
            // Only the answer 0 clears the picture.
            if (message_box(question_clear, box_question, nullptr) == 0) drv_clear(colour_2);
            break;
        case 3022:
            targa(name, targa_plain, file_region);
            done();
            break;
        case 3023:
            targa(name, targa_half_size, file_region);
            done();
            break;
        case 3026:
            targa(name, targa_smoothed, file_region);
            done();
            break;
        case 3027:
            // Reading goes to the visible window, while the three Targa writing commands take
            // file_region.
            targa(name, targa_read, visible_window());
            done();
            break;
        case 3024:
            if (build_file_name(name, directory_pictures, 793, "SLD", message_cannot_open))
                import_slide(name);
            done();
            break;
        case 3025:
            if (build_file_name(name, directory_pictures, 795, "RND", message_cannot_open))
                import_rendering(name);
            done();
            break;
        case 3028:
            previous_tool = 2010;
            // Cleared before the name is checked, so a refused name also drops the stamp in
            // memory, though stamp_file and the size keep their values.
            stamp_in_memory = 0;
            extend_stamp_entry();
            if (build_file_name(name, directory_stamps, 607, nullptr, message_cannot_open)) {
                read_stamp_size(name);
                copy_stamp_file(name);
            }
            wait_release();
            stamp_scaled = 0;
            break;
        case 3029:
            eps(name, 832, eps_grey);
            done();
            break;
        case 3040:
            // A file of two by two pixels, so whole is false and undo still counts the picture as
            // unsaved.
            save_picture(name, 836, rect{0, 0, 1, 1}, false);
            done();
            break;
        case 3041:
            if (build_file_name(name, directory_pictures, 840, nullptr, message_cannot_open)) {
                // The loader wants an area to fill in, but nothing here uses it afterwards.
                rect area{};
                tell_when_missing(name);
                load_picture_file(area, name, load_palette_only);
            }
            done();
            break;
        case 3049:
            eps(name, 863, eps_colour);
            done();
            break;
        case 3050: {
            // The position is noted once, and the loop polls until the pointer leaves it, a button
            // goes down or a key is waiting. No wait for release follows, unlike in most other
            // commands.
            const int16_t x = pointer_x, y = pointer_y;
            while (pointer_buttons == 0 && !key_pending && pointer_x == x && pointer_y == y)
                poll_input(mode_picture);
            break;
        }
        case command_png_region:
        case command_png_picture: {
            const bool whole = code == command_png_picture;
            // The test of whole stands last on purpose: a region is written too, but does not mark
            // the picture saved. The full picture shares entry 604 with the ordinary save, the
            // region shares entry 792 with Targa.
            if (png_file_name(name, whole ? 604 : 792) &&
                save_png_file(whole ? whole_picture() : file_region, name) == 0 && whole)
                undo_mark_saved();
            done();
            break;
        }
        case command_undo:
        case command_redo:
            // The sliders and swatches show colour 1 as it now is.
            if (code == command_undo ? undo_step() : redo_step()) refresh_live_items();
            wait_release();
            break;
        default:
            break;
    }
}
