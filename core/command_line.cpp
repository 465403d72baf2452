#include "core/command_line.h"

#include <cstdio>
#include <cstring>

#include "files/picture_loader.h"
#include "menu/message_box.h"
#include "menu/string_table.h"

int16_t chart_vector = 0x7A;

namespace {

char option_letter(const char* argument) {
    if (argument[0] != '-' || argument[1] == 0) return 0;
    char letter = argument[1];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
    return letter;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;  // lower-case digits and the end of the argument add nothing
}

constexpr size_t path_room = 80;

// The directory with one backslash between its parts and one at its end
// ("D:\" rather than "D:\\"); its length, which may pass the room, in which
// case only the start is kept.
size_t directory_text(const char* directory, char (&out)[path_room]) {
    size_t length = 0;
    char last = 0;
    auto put = [&](char c) {
        if (length < sizeof out - 1) out[length] = c;
        ++length;
        last = c;
    };
    for (const char* c = directory; *c != 0; ++c)
        if (*c != '\\' || last != '\\') put(*c);
    if (last != '\\') put('\\');
    out[length < sizeof out ? length : sizeof out - 1] = 0;
    return length;
}

}  // namespace

bool read_vector_option(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (option_letter(a) != 'I') continue;
        size_t length = std::strlen(a);
        int value = 0;
        for (size_t position = 3; position <= 4; ++position) {
            value *= 16;
            if (position < length) value += hex_digit(a[position]);
        }
        if (value < 0x20) {
            std::printf("INVALID CHART INTERRUPT VECTOR\a\n");
            return false;
        }
        chart_vector = static_cast<int16_t>(value);
    }
    return true;
}

bool has_picture_option(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (option_letter(argv[i]) == 'R') return true;
    return false;
}

void read_picture_option(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        const char* a = argv[i];
        if (option_letter(a) != 'R') continue;
        char directory[path_room] = {};
        const size_t directory_length = directory_text(std::strlen(a) > 3 ? a + 3 : "", directory);
        const char* next = argv[i + 1];
        const size_t name_length = next[0] != 0 ? std::strlen(next) - 1 : 0;
        char path[path_room] = {};
        const int whole = std::snprintf(path, sizeof path, "%s%.*s", directory,
                                        static_cast<int>(name_length), next);
        // A directory or name cut to its string's room, or a path cut to 79
        // characters, would open another file: such a picture is refused.
        if (static_cast<int>(directory_length) > string_capacity(351) ||
            static_cast<int>(name_length) > string_capacity(603) || whole < 0 ||
            static_cast<size_t>(whole) > path_room - 1) {
            message_box(402, 1, path);
            continue;
        }
        write_string(351, directory);
        char held[path_room] = {};
        std::snprintf(held, sizeof held, "%.*s", static_cast<int>(name_length), next);
        write_string(603, held);
        rect area{0, 0, 32767, 32767};
        load_picture_file(area, path, load_interactive);
    }
}
