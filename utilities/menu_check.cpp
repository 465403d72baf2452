// menu_check FILE [HELP]: checks a menu definition file against what the
// program needs from it: every menu, item and string it refers to by id,
// the room of the strings it writes, the table capacities, the items of
// every menu, that every menu fits on the screen and in the save buffers at
// 640 by 480 and 1024 by 768, and that the buffers suffice for every menu
// that can be shown over others (nested menus, their switches and hot keys,
// questions and notices), and that the file menus' masks fit 8.3. With a
// help file it also checks that every item of the menus that acts has a
// topic that the help viewer finds, that the page lines fit the help page,
// and that every topic belongs to an item.
// Prints one line per shortfall; exit status 1 when there is any, 2 when a
// file cannot be read.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/palette.h"
#include "driver/display_driver.h"
#include "driver/picture_row.h"
#include "menu/help_viewer.h"
#include "menu/item_actions.h"
#include "menu/item_drawing.h"
#include "menu/item_tracking.h"
#include "menu/menu_file.h"
#include "menu/menu_runtime.h"
#include "menu/menu_tables.h"
#include "menu/shown_colours.h"
#include "menu/string_table.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/chart/chart_driver.h"
#include "platform/dos/dos_drives.h"
#include "platform/far_memory.h"
#include "platform/interrupt_vectors.h"
#include "platform/machine.h"
#include "platform/presenter.h"

namespace {

int shortfalls = 0;

void report(const std::string& line) {
    std::printf("%s\n", line.c_str());
    ++shortfalls;
}

// ---------------------------------------------------------------- counting
// The records as the loader reads them, counted without its table limits.
struct record_counts {
    int items = 0, menus = 0, refs = 0, strings = 0, fields = 0;
    long pool = 0;
};

class token_reader {
public:
    explicit token_reader(std::string text) : text_(std::move(text)) {}
    bool at_end() {
        skip_blanks();
        return pos_ >= text_.size();
    }
    std::string word() {
        skip_blanks();
        std::string w;
        while (pos_ < text_.size() && !std::isspace(byte()) && w.size() < 127) w += text_[pos_++];
        return w;
    }
    int non_blank() {
        skip_blanks();
        return pos_ < text_.size() ? text_[pos_++] : -1;
    }
    void unget() {
        if (pos_ > 0) --pos_;
    }
    bool number(long& value) {
        skip_blanks();
        size_t start = pos_;
        if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) ++pos_;
        size_t digits = pos_;
        while (pos_ < text_.size() && std::isdigit(byte())) ++pos_;
        if (pos_ == digits) {
            pos_ = start;
            return false;
        }
        value = std::strtol(text_.c_str() + start, nullptr, 10);
        return true;
    }
    // The rest of the line as a 90-byte line read keeps it: at most 89
    // characters, the new-line included.
    size_t rest_of_line() {
        size_t n = 0;
        bool newline = false;
        while (pos_ < text_.size() && n < 89) {
            ++n;
            if (text_[pos_++] == '\n') {
                newline = true;
                break;
            }
        }
        (void)newline;
        return n;
    }
    void skip_line() {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
        if (pos_ < text_.size()) ++pos_;
    }
    int line() const {
        int n = 1;
        for (size_t i = 0; i < pos_ && i < text_.size(); ++i) n += text_[i] == '\n';
        return n;
    }

private:
    unsigned char byte() const { return static_cast<unsigned char>(text_[pos_]); }
    void skip_blanks() {
        while (pos_ < text_.size() && std::isspace(byte())) ++pos_;
    }
    std::string text_;
    size_t pos_ = 0;
};

void read_hot_key(token_reader& in) {
    std::string form = in.word();
    long scan = 0;
    if (!form.empty() && std::toupper(static_cast<unsigned char>(form[0])) == 'S')
        in.number(scan);
    else
        in.non_blank();
}

record_counts count_records(const std::string& text) {
    record_counts c;
    token_reader in(text);
    while (!in.at_end()) {
        std::string token = in.word();
        char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(token[0])));
        long n = 0;
        if (letter == '#' || letter == ';') {
            in.skip_line();
        } else if (letter == 'B') {
            if (!in.number(n)) {
                report("line " + std::to_string(in.line()) + ": item id expected");
                continue;
            }
            int ch = in.non_blank();
            if (ch == '(') {
                read_hot_key(in);
                in.non_blank();
            } else {
                in.unget();
            }
            long fields[15] = {};
            bool whole = true;
            for (long& f : fields) whole = whole && in.number(f);
            if (!whole) {
                report("line " + std::to_string(in.line()) + ": item " + std::to_string(n) +
                       " has fewer than 15 numbers");
                continue;
            }
            ++c.items;
            if (fields[0] == kind_text_field) {
                ++c.fields;
                c.pool += (fields[11] > 0 ? fields[11] : 0) + 1;
            }
        } else if (letter == 'M') {
            if (!in.number(n)) continue;
            ++c.menus;
            for (;;) {
                int ch = in.non_blank();
                if (ch < 0 || ch == ']') break;
                if (ch == '[') continue;
                if (ch == '(') {
                    read_hot_key(in);
                    do ch = in.non_blank();
                    while (ch >= 0 && ch != ')');
                    continue;
                }
                in.unget();
                long id = 0;
                if (!in.number(id)) {
                    report("line " + std::to_string(in.line()) + ": menu " + std::to_string(n) +
                           " lists something that is no item id");
                    break;
                }
                ++c.refs;
            }
        } else if (letter == 'S') {
            if (!in.number(n)) continue;
            in.non_blank();
            in.unget();
            size_t read = in.rest_of_line();
            ++c.strings;
            c.pool += static_cast<long>(read > 0 ? read - 1 : 0) + 1;
        } else if (letter == 'C') {
            long v[4] = {};
            for (long& x : v) in.number(x);
            if (v[0] < 0 || v[0] > 255)
                report("colour record with index " + std::to_string(v[0]) + " outside 0..255");
        } else {
            report("line " + std::to_string(in.line()) + ": \"" + token + "\" starts no record");
        }
    }
    return c;
}

void check_capacities(const record_counts& c) {
    auto over = [](const char* what, long count, long capacity) {
        if (count > capacity)
            report(std::string(what) + ": " + std::to_string(count) + " of " +
                   std::to_string(capacity));
    };
    over("items", c.items, menu_item_capacity);
    over("menus", c.menus, menu_def_capacity);
    over("menu item lists", c.refs, menu_ref_capacity);
    over("strings with the text-field buffers", c.strings + c.fields, string_table_capacity);
    over("string pool bytes with the text-field buffers", c.pool, string_pool_bytes - 1);
}

// ---------------------------------------------------------------- loading
void install_display(int width, int height, const std::string& layout = "packed8") {
    std::string screen = "--screen=" + std::to_string(width) + "x" + std::to_string(height);
    std::string error;
    install_machine({screen, "--layout=" + layout}, error);
    point_row_buffers();
    drv_open();
    ptr_open();
    drv_query();
}

bool has_item(int16_t id) {
    return menu_item_count > 0 && menu_items[find_item(id)].id == id;
}

const menu_def* menu_of(int16_t id) {
    for (int i = 0; i < menu_def_count; ++i)
        if (menu_defs[i].id == id) return &menu_defs[i];
    return nullptr;
}

bool has_string(int16_t id) {
    return writable_string(id) != nullptr;
}

struct menu_size {
    int w = 0, h = 0;
};

menu_size size_of(const menu_def& m) {
    int x0 = 32767, y0 = 32767, x1 = -32768, y1 = -32768;
    for (int k = 0; k < m.item_count; ++k) {
        int16_t id = menu_refs[m.first_ref + k];
        if (!has_item(id)) continue;
        const menu_item& item = menu_items[find_item(id)];
        x0 = std::min<int>(x0, item.x0);
        y0 = std::min<int>(y0, item.y0);
        x1 = std::max<int>(x1, item.x1);
        y1 = std::max<int>(y1, item.y1);
    }
    if (x1 < x0) return {};
    return {x1 - x0 + 1, y1 - y0 + 1};
}

// What the menu draws, bevels outside its items included: what is saved.
menu_size drawn_size_of(const menu_def& m) {
    if (size_of(m).w == 0) return {};
    rect box = menu_drawn_box(m);
    return {box.x1 - box.x0 + 1, box.y1 - box.y0 + 1};
}

// Save buffers a menu takes at the worst placement: widened to whole words
// at both ends, then split by rows.
int buffers_for(const menu_size& s) {
    if (s.w == 0) return 0;
    int planes = packed_pixels ? 1 : plane_count;
    int width = ((s.w + 30) / 16) * 16;
    int row_bytes = width / pixels_per_word * 2;
    int rows = static_cast<int>(save_buffer_bytes) / (planes * row_bytes);
    if (rows < 1) return save_buffer_slots + 1;
    return (s.h + rows - 1) / rows;
}

struct room {
    int16_t first, last, characters;
};
constexpr room rooms[] = {
    {304, 316, 40}, {318, 318, 0},  {327, 328, 40}, {351, 351, 63}, {352, 354, 0},
    {371, 371, 63}, {381, 381, 63}, {391, 395, 13}, {398, 398, 0},  {402, 408, 0},
    {410, 422, 0},  {603, 604, 12}, {606, 607, 12}, {792, 793, 12}, {795, 795, 12},
    {832, 832, 12}, {836, 836, 12}, {840, 840, 12}, {863, 863, 12},
};

// The program writes these texts itself: what they hold in the file is room.
bool written_by_program(int16_t id) {
    for (const room& r : rooms)
        if (r.first <= id && id <= r.last) return true;
    return false;
}

// The file menus' masks (strings 360 to 369): each a DOS pattern that fits
// 8.3, or the menu lists nothing for it.
void check_masks() {
    for (int16_t id = 360; id <= 369; ++id) {
        if (!has_string(id)) continue;
        std::string text = lookup_string(id);
        for (char& c : text)
            if (c == ',' || c == '\t') c = ' ';
        std::istringstream words(text);
        std::string mask;
        while (words >> mask) {
            const size_t dot = mask.find('.');
            const bool fits = dot == std::string::npos
                                  ? mask.size() <= 8
                                  : dot <= 8 && mask.size() - dot - 1 <= 3 &&
                                        mask.find('.', dot + 1) == std::string::npos;
            if (!fits)
                report("string " + std::to_string(id) + ": mask \"" + mask + "\" does not fit 8.3");
        }
    }
}

void check_required() {
    check_masks();
    for (int id : {200, 209, 220, 221, 226, 230, 232, 236, 240, 247})
        if (menu_of(static_cast<int16_t>(id)) == nullptr)
            report("menu " + std::to_string(id) + " is missing");
    for (int id : {699, 814, 861, 862, 723, 724, 725, 726, 727, 728, 729})
        if (!has_item(static_cast<int16_t>(id)))
            report("item " + std::to_string(id) + " is missing");
    for (const room& r : rooms) {
        for (int16_t id = r.first; id <= r.last; ++id) {
            if (!has_string(id)) {
                report("string " + std::to_string(id) + " is missing");
            } else if (string_capacity(id) < r.characters) {
                report("string " + std::to_string(id) + " holds " +
                       std::to_string(string_capacity(id)) + " characters, needs " +
                       std::to_string(r.characters));
            }
        }
    }
}

void check_items() {
    for (int i = 0; i < menu_item_count; ++i) {
        const menu_item& item = menu_items[i];
        std::string name = "item " + std::to_string(item.id);
        if (item.kind < 601 || item.kind > 623)
            report(name + ": unknown kind " + std::to_string(item.kind));
        bool labelled = item.kind == kind_button || item.kind == kind_button_alike ||
                        item.kind == kind_label || item.kind == kind_text_row;
        if (labelled && !has_string(item.value))
            report(name + ": label string " + std::to_string(item.value) + " is missing");
        if ((item.flags & item_exclusive) && item.group == 0)
            report(name + ": exclusive in group 0, which every ungrouped item shares");
        if ((item.action == action_switch_menu || item.action == action_nested_menu) &&
            menu_of(item.param) == nullptr)
            report(name + ": opens menu " + std::to_string(item.param) + ", which is missing");
        if (item.kind == kind_text_field && item.value < 1)
            report(name + ": a text field without room");
    }
}

void check_menu_lists() {
    for (int i = 0; i < menu_def_count; ++i) {
        const menu_def& m = menu_defs[i];
        std::string name = "menu " + std::to_string(m.id);
        int fields = 0;
        for (int k = 0; k < m.item_count; ++k) {
            int16_t id = menu_refs[m.first_ref + k];
            if (!has_item(id)) {
                report(name + ": item " + std::to_string(id) + " is missing");
                continue;
            }
            fields += menu_items[find_item(id)].kind == kind_text_field;
        }
        if (fields > 1)
            report(name + ": " + std::to_string(fields) +
                   " text fields, only the last can be typed into");
    }
}

void check_menu_sizes(const char* display) {
    for (int i = 0; i < menu_def_count; ++i) {
        const menu_def& m = menu_defs[i];
        std::string name = "menu " + std::to_string(m.id);
        menu_size s = size_of(m);
        if (s.w > screen_width || s.h > screen_height)
            report(name + ": " + std::to_string(s.w) + " x " + std::to_string(s.h) +
                   " does not fit the screen at " + display);
        int own = buffers_for(drawn_size_of(m));
        if (own > save_buffer_slots)
            report(name + ": needs " + std::to_string(own) + " save buffers at " + display);
    }
}

// A left-aligned text longer than its row shows only its end, so the user
// reads half a sentence; centred labels are squeezed to fit instead.
void check_text_rows(const char* display) {
    for (int i = 0; i < menu_item_count; ++i) {
        const menu_item& item = menu_items[i];
        if (item.kind != kind_text_row) continue;
        if (written_by_program(item.value) || !has_string(item.value)) continue;
        std::string text = lookup_string(item.value);
        if (!text.empty() && text[0] == '|') text.erase(0, 1);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        // Drawn from two pixels in.
        const int room = item.x1 - item.x0 - 1;
        const int wanted = static_cast<int>(text.size()) * menu_char_width;
        if (wanted > room)
            report("item " + std::to_string(item.id) + ": \"" + text + "\" needs " +
                   std::to_string(wanted) + " pixels, has " + std::to_string(room) + " at " +
                   display + ": it shows cut");
    }
}

// ------------------------------------------------------------- colours
// Whether an item draws text or lines in its ink over its fill.
bool draws_ink(const menu_item& item) {
    switch (item.kind) {
        case kind_frame:
        case kind_inner_frame:
        case kind_button:
        case kind_button_alike:
        case kind_brush_button:
        case kind_label:
        case kind_text_field:
        case kind_brush_preview:
        case kind_spray_preview:
        case kind_text_row:
        case kind_arrow_up:
        case kind_arrow_down:
        case kind_arrow_left:
        case kind_arrow_right:
            return true;
        default:
            return false;
    }
}

// The colour of a display entry while a menu without a palette is up.
rgb_entry entry_colour(const rgb_entry* shown_entries, int16_t entry) {
    if (entry >= colour_count) entry = static_cast<int16_t>(colour_count - 1);
    if (entry < 0) entry = 0;
    return entry <= interface_top ? shown_entries[entry] : palette[entry];
}

struct alike_pair {
    int16_t item, ink, fill;
    std::string layouts;
};
std::vector<alike_pair> alike_pairs;

// Every item's ink (and the ink it has while in force) against its fill,
// as this display shows them.
void check_colour_pairs(const char* layout) {
    rgb_entry shown_entries[16];
    for (int i = 0; i < 16; ++i) shown_entries[i] = interface_colours[i];
    choose_shown_colours(shown_entries);
    note_shown_colours(shown_entries);
    for (int i = 0; i < menu_item_count; ++i) {
        const menu_item& item = menu_items[i];
        if (!draws_ink(item)) continue;
        const bool can_be_on = (item.flags & (item_on | item_sticky | item_exclusive)) != 0;
        for (int16_t ink : {item.fg_colour, static_cast<int16_t>(item.fg_colour - 2)}) {
            if (ink != item.fg_colour && !can_be_on) continue;
            const rgb_entry a = entry_colour(shown_entries, shown_apart(ink, item.bg_colour));
            const rgb_entry b = entry_colour(shown_entries, shown_colour(item.bg_colour));
            if (a.red != b.red || a.green != b.green || a.blue != b.blue) continue;
            bool told = false;
            for (alike_pair& p : alike_pairs)
                if (p.item == item.id && p.ink == ink) {
                    if (p.layouts.find(layout) == std::string::npos)
                        p.layouts += std::string(", ") + layout;
                    told = true;
                }
            if (!told) alike_pairs.push_back({item.id, ink, item.bg_colour, layout});
        }
    }
}

void report_alike_pairs() {
    for (const alike_pair& p : alike_pairs)
        report("item " + std::to_string(p.item) + ": ink " + std::to_string(p.ink) + " on fill " +
               std::to_string(p.fill) + " shows alike on " + p.layouts);
}

// Bytes of 128 and above: the label font draws none of them.
void check_high_bytes(const std::string& text, const char* what) {
    int line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') ++line;
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 128) continue;
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X", byte);
        report(std::string(what) + " line " + std::to_string(line) + ": byte " + hex +
               " (128 or above), which the menus cannot show");
        while (i < text.size() && text[i] != '\n') ++i;
        --i;
    }
}

// ---------------------------------------------------------------- help
// The topics of a help file as the viewer pages them: a topic starts at a
// line whose first two characters are H and a blank, comments are left
// out, and lines are cut at their first control character.
constexpr int help_line_room = 128;
constexpr int help_page_lines = 13;
constexpr size_t help_title_characters = 30;
constexpr size_t help_line_characters = 40;

struct help_topic {
    int16_t id = 0;
    int line = 0;  // of its H line
    std::string title;
};

bool starts_topic(const std::string& line) {
    return line.size() >= 2 && line[0] == 'H' && line[1] == ' ';
}

// "H519", "h 519", "h519": meant as a topic, found by the viewer never.
bool looks_like_topic(const std::string& line) {
    if (line.empty() || (line[0] != 'H' && line[0] != 'h') || starts_topic(line)) return false;
    size_t at = 1;
    if (at < line.size() && line[at] == ' ') ++at;
    return at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]));
}

// The file's lines as the viewer's 128-byte buffer reads them: a longer
// line comes as several.
struct help_line {
    std::string text;
    int number;  // in the file
};

std::vector<help_line> help_lines(const std::string& file) {
    std::vector<help_line> lines;
    std::string text;
    for (size_t i = 0; i < file.size(); ++i)
        if (!(file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n')) text += file[i];
    int number = 1;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        size_t length = (end == std::string::npos ? text.size() : end + 1) - pos;
        length = std::min<size_t>(length, help_line_room - 1);
        std::string chunk = text.substr(pos, length);
        pos += length;
        bool line_ends = chunk.back() == '\n';
        if (line_ends) chunk.pop_back();
        lines.push_back({chunk, number});
        if (line_ends) ++number;
    }
    return lines;
}

std::string visible_part(const std::string& line) {
    size_t n = 0;
    while (n < line.size() && static_cast<unsigned char>(line[n]) >= 32 && line[n] != 127) ++n;
    return line.substr(0, n);
}

std::vector<help_topic> check_help_file(const std::string& file) {
    std::vector<help_topic> topics;
    std::set<int> seen;
    std::vector<help_line> lines = help_lines(file);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (looks_like_topic(lines[i].text))
            report("help line " + std::to_string(lines[i].number) + ": \"" +
                   visible_part(lines[i].text) +
                   "\" starts no topic: the viewer finds only H, a blank and the number");
        if (!starts_topic(lines[i].text)) continue;
        const int at = lines[i].number;
        std::string where = "help line " + std::to_string(at) + ": ";
        long id = 0;
        token_reader number(lines[i].text.substr(2));
        if (!number.number(id)) {
            report(where + "an H line without an item id");
            continue;
        }
        help_topic topic{static_cast<int16_t>(id), at, {}};
        if (!seen.insert(topic.id).second)
            report(where + "topic " + std::to_string(id) + " again; only the first shows");
        int page = 0;
        for (size_t k = i + 1; k < lines.size() && !starts_topic(visible_part(lines[k].text));
             ++k) {
            const std::string& line = lines[k].text;
            std::string shown = visible_part(line);
            if (!shown.empty() && shown[0] == ';') continue;
            if (!shown.empty() && shown[0] == '|') shown = " ";
            std::string here = "help line " + std::to_string(lines[k].number) + ": ";
            if (++page == help_page_lines + 1)
                report(here + "topic " + std::to_string(id) + " has more than " +
                       std::to_string(help_page_lines) + " page lines; the rest does not show");
            if (shown.size() < line.size() && shown[0] != ' ')
                report(here + "a control character cuts the line");
            size_t room = page == 1 ? help_title_characters : help_line_characters;
            if (page <= help_page_lines && shown.size() > room)
                report(here + (page == 1 ? "a title of " : "") + std::to_string(shown.size()) +
                       " characters; only " + std::to_string(room) + " show");
            if (page == 1) topic.title = shown.substr(0, room);
        }
        topics.push_back(topic);
    }
    return topics;
}

// Whether Alt with a click on the item can show anything but an empty page.
bool item_acts(const menu_item& item) {
    switch (item.action) {
        case action_quit:
        case action_switch_menu:
        case action_nested_menu:
        case action_refresh:
        case action_tool:
        case action_brush:
        case action_drawing_option:
        case action_stamp_option:
        case action_file_command:
        case action_value_command:
        case action_page_back:
        case action_page_forward:
        case action_pick_row:
        case action_close:
            return true;
        default:
            break;
    }
    return item.kind == kind_text_field || item.kind == kind_palette || item.kind == kind_slider ||
           item.track == track_text || item.track == track_palette || item.track == track_slider;
}

// Runs the viewer for every item of the menus that acts.
void check_help_topics(const std::vector<help_topic>& topics) {
    std::map<int16_t, const help_topic*> first;
    for (const help_topic& t : topics) first.emplace(t.id, &t);
    for (const help_topic& t : topics)
        if (!has_item(t.id))
            report("help line " + std::to_string(t.line) + ": topic " + std::to_string(t.id) +
                   ", but there is no item " + std::to_string(t.id));
    std::set<int16_t> done;
    for (int i = 0; i < menu_def_count; ++i) {
        const menu_def& m = menu_defs[i];
        for (int k = 0; k < m.item_count; ++k) {
            int16_t id = menu_refs[m.first_ref + k];
            if (!has_item(id) || !item_acts(menu_items[find_item(id)])) continue;
            if (!done.insert(id).second) continue;
            auto found = first.find(id);
            if (found == first.end()) {
                report("item " + std::to_string(id) + " of menu " + std::to_string(m.id) +
                       " has no help topic");
                continue;
            }
            show_help(id);
            std::string expected =
                found->second->title.substr(0, static_cast<size_t>(string_capacity(304)));
            if (expected != lookup_string(304))
                report("help line " + std::to_string(found->second->line) +
                       ": the help viewer does not find topic " + std::to_string(id) +
                       " (it shows \"" + lookup_string(304) + "\")");
        }
    }
}

bool read_file(const std::filesystem::path& path, std::string& contents) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    contents = text.str();
    return true;
}

// ------------------------------------------------- menus over other menus
// Every menu a call of the menu runtime can show: its first menu, the menus
// its items switch to, help (in a message box only when no menu lies under
// it) and, except in a message box, every menu with a hot key. A nested menu, a question or a
// notice starts a call of its own over the menu that opened it, which keeps its save buffers
// meanwhile.
class stack_checker {
public:
    explicit stack_checker(const char* display) : display_(display) {}

    void check_from_the_picture() {
        for (int i = 0; i < menu_def_count; ++i)
            if (menu_defs[i].hot_key != 0) call(menu_defs[i].id, 0, true, "");
        call(200, 0, true, "");
        call(209, 0, true, "");
        call(226, 0, false, "");  // the question before clearing the picture
        call(221, 0, false, "");  // a file command's notice
        for (const told_line& t : told_) report(t.line);
    }

private:
    static constexpr int16_t help_menu = 220, notice_menu = 221, question_menu = 226;

    std::vector<int16_t> reachable(int16_t first, bool hot_keys, bool help) {
        std::vector<int16_t> seen;
        auto add = [&](int16_t id) {
            if (menu_of(id) == nullptr) return;
            for (int16_t s : seen)
                if (s == id) return;
            seen.push_back(id);
        };
        add(first);
        if (hot_keys)
            for (int i = 0; i < menu_def_count; ++i)
                if (menu_defs[i].hot_key != 0) add(menu_defs[i].id);
        for (size_t n = 0; n < seen.size(); ++n) {
            const menu_def& m = *menu_of(seen[n]);
            if (help && m.item_count > 0) add(help_menu);  // Alt with a click
            for (int k = 0; k < m.item_count; ++k) {
                int16_t id = menu_refs[m.first_ref + k];
                if (!has_item(id)) continue;
                const menu_item& item = menu_items[find_item(id)];
                if (item.action == action_switch_menu) add(item.param);
            }
        }
        return seen;
    }

    void call(int16_t first, int held, bool hot_keys, const std::string& under, int depth = 0) {
        if (menu_of(first) == nullptr) return;
        // A call met again with the same buffers held adds nothing new.
        for (const visit& v : visited_)
            if (v.first == first && v.held == held && v.hot_keys == hot_keys) return;
        visited_.push_back({first, held, hot_keys});
        // A box offers help only when no menu lies under it.
        for (int16_t id : reachable(first, hot_keys, hot_keys || held == 0)) {
            const menu_def& m = *menu_of(id);
            const int total = held + buffers_for(drawn_size_of(m));
            const std::string shown = "menu " + std::to_string(id);
            if (total > save_buffer_slots) {
                if (held > 0)
                    tell(id, depth,
                         shown + " over " + under + " needs " + std::to_string(total) +
                             " save buffers at " + display_);
                continue;
            }
            const std::string over = shown + (under.empty() ? "" : " over " + under);
            bool field = false;
            for (int k = 0; k < m.item_count; ++k) {
                int16_t item_id = menu_refs[m.first_ref + k];
                if (!has_item(item_id)) continue;
                const menu_item& item = menu_items[find_item(item_id)];
                field = field || item.kind == kind_text_field;
                if (item.action == action_nested_menu)
                    call(item.param, total, true, over, depth + 1);
                if (item.action == action_quit) call(question_menu, total, false, over, depth + 1);
            }
            // A file menu's list may meet a failing drive or a folder too deep.
            if (field) {
                call(notice_menu, total, false, over, depth + 1);
                call(question_menu, total, false, over, depth + 1);
            }
        }
    }

    // One line a menu, for the fewest menus under it.
    void tell(int16_t id, int depth, const std::string& line) {
        for (told_line& t : told_) {
            if (t.id != id) continue;
            if (depth < t.depth) t = told_line{id, depth, line};
            return;
        }
        told_.push_back(told_line{id, depth, line});
    }

    struct visit {
        int16_t first;
        int held;
        bool hot_keys;
    };
    struct told_line {
        int16_t id;
        int depth;
        std::string line;
    };
    const char* display_;
    std::vector<visit> visited_;
    std::vector<told_line> told_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::printf("usage: menu_check FILE [HELP]\n");
        return 2;
    }
    std::filesystem::path path = argv[1];
    std::string contents, help;
    if (!read_file(path, contents)) {
        std::printf("%s: cannot be read\n", argv[1]);
        return 2;
    }
    bool with_help = argc == 3;
    if (with_help && !read_file(argv[2], help)) {
        std::printf("%s: cannot be read\n", argv[2]);
        return 2;
    }
    check_capacities(count_records(contents));
    check_high_bytes(contents, "menu file");
    std::vector<help_topic> topics;
    if (with_help) {
        check_high_bytes(help, "help");
        topics = check_help_file(help);
    }

    // The program reads PAINT_MN.DAT and PAINT_HP.DAT of drive C. A menu
    // file of that name alone is read in its own directory; anything else
    // is copied into a directory of its own.
    std::error_code failed;
    std::string name = path.filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    bool own_directory = name == "PAINT_MN.DAT" && !with_help;
    std::filesystem::path dir = std::filesystem::absolute(path, failed).parent_path();
    if (!own_directory) {
        dir = std::filesystem::temp_directory_path(failed) /
              ("menu_check-" + std::to_string(std::hash<std::string>{}(contents + help)) + "-" +
               std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir, failed);
        std::ofstream(dir / "PAINT_MN.DAT", std::ios::binary) << contents;
        if (with_help) std::ofstream(dir / "PAINT_HP.DAT", std::ios::binary) << help;
    }
    struct display {
        int w, h;
        const char* name;
    };
    for (const display& d : {display{640, 480, "640 x 480"}, display{1024, 768, "1024 x 768"}}) {
        install_display(d.w, d.h);
        dos_reset(dir.string().c_str());
        std::fflush(stdout);
        if (!load_menu_file()) {
            report("the menu file cannot be opened");
            break;
        }
        if (d.w == 640) {
            check_required();
            check_items();
            check_menu_lists();
            if (with_help) check_help_topics(topics);
        }
        check_menu_sizes(d.name);
        check_text_rows(d.name);
        stack_checker(d.name).check_from_the_picture();
        release_save_buffers();
    }
    for (const char* layout : {"packed8", "packed4", "planar1", "planar2", "planar3", "planar4",
                               "planar5", "planar6", "planar7", "planar8"}) {
        // The tables stay as loaded; only the display changes.
        install_display(640, 480, layout);
        check_colour_pairs(layout);
    }
    report_alike_pairs();
    if (!own_directory) std::filesystem::remove_all(dir, failed);
    return shortfalls > 0 ? 1 : 0;
}
