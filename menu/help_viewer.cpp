// PAINT_HP.DAT is plain text. A topic starts at a line "H n" (its first
// non-blank character H, then a blank and the item id n); the lines after it
// are the title and up to twelve text lines. A line starting with ';' is a
// comment, a line starting with '|' shows as one blank. The topic ends at
// the next line that starts with "H ", at the end of the file, or after
// thirteen page lines. Lines are read through a 128-byte buffer, so a
// longer line counts as several.
#include "menu/help_viewer.h"

#include <cstring>
#include <string_view>

#include "menu/formatted_reader.h"
#include "menu/string_table.h"
#include "platform/dos/dos_stream.h"

namespace {

constexpr char help_file_name[] = "PAINT_HP.DAT";
constexpr char no_help_file[] = "Help file not found.";
constexpr int line_room = 128;
constexpr int16_t page_title = 304;
constexpr int16_t page_last = 316;
constexpr int16_t no_topic_title = 318;
constexpr size_t title_room = 30;
constexpr size_t line_characters = 40;

int stream_character(void* stream) {
    return dos_fgetc(static_cast<dos_stream*>(stream));
}

bool starts_topic(const char* line) {
    return line[0] == 'H' && line[1] == ' ';
}

// Scans for the topic's H line and reads past it. False at the end of the file.
bool find_topic(formatted_reader& in, int16_t item_id) {
    char rest[line_room];
    for (;;) {
        char two[2];
        int first = in.non_blank();
        if (first < 0) return false;
        int second = in.get();
        if (second < 0) return false;
        two[0] = static_cast<char>(first);
        two[1] = static_cast<char>(second);
        bool found = false;
        if (starts_topic(two)) {
            int16_t id = 0;
            found = in.number(id) && id == item_id;
        }
        // A new-line read as the second character already ended the line.
        if (second != '\n') in.line(rest, line_room);
        if (found) return true;
    }
}

// The line up to its first control character.
std::string_view visible_part(const char* line) {
    size_t n = 0;
    while (line[n] != 0) {
        auto c = static_cast<unsigned char>(line[n]);
        if (c < 32 || c == 127) break;
        ++n;
    }
    return {line, n};
}

void read_page(formatted_reader& in) {
    char line[line_room];
    int16_t s = page_title;
    while (s <= page_last) {
        if (in.line(line, line_room) == 0) break;
        std::string_view text = visible_part(line);
        if (text.size() >= 2 && starts_topic(line)) break;
        if (!text.empty() && text[0] == ';') continue;
        if (!text.empty() && text[0] == '|') text = " ";
        size_t room = s == page_title ? title_room : line_characters;
        write_string(s, text.substr(0, room));
        ++s;
    }
}

}  // namespace

void show_help(int16_t item_id) {
    for (int16_t s = page_title; s <= page_last; ++s) write_string(s, "");
    dos_stream* file = dos_fopen(help_file_name, "rt");
    if (file == nullptr) {
        write_string(page_title, no_help_file);
        return;
    }
    formatted_reader in(stream_character, file);
    if (find_topic(in, item_id)) {
        read_page(in);
    } else {
        std::string_view title = lookup_string(no_topic_title);
        write_string(page_title, title.substr(0, line_characters));
    }
    dos_fclose(file);
}
