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
        if (std::strlen(a) > 3) std::snprintf(directory, sizeof directory, "%s", a + 3);
        std::strncat(directory, "\\", sizeof directory - std::strlen(directory) - 1);
        write_string(351, directory);
        const char* next = argv[i + 1];
        char name[path_room] = {};
        size_t next_length = std::strlen(next);
        if (next_length > 0) {
            size_t keep = next_length - 1 < sizeof name - 1 ? next_length - 1 : sizeof name - 1;
            std::memcpy(name, next, keep);
        }
        write_string(603, name);
        // The path is built from the texts as the table holds them; one that
        // would not fit in 79 characters is refused rather than cut, so that
        // no other file is opened by mistake.
        const char* held_directory = lookup_string(351);
        const char* held_name = lookup_string(603);
        if (std::strlen(held_directory) + std::strlen(held_name) > path_room - 1) {
            message_box(402, 1, held_name);
            continue;
        }
        char path[path_room] = {};
        std::strcat(path, held_directory);
        std::strcat(path, held_name);
        rect area{0, 0, 32767, 32767};
        load_picture_file(area, path, load_interactive);
    }
}
