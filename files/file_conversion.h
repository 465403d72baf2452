// One file converted as the menus would convert it: the program started on
// the installed machine as far as the end of its title, the input read by
// the command that reads its kind, the whole picture written by the command
// that writes the output's kind. For the command-line converter, which runs
// each conversion on a fresh machine of its own.
#pragma once

#include <cstdint>
#include <string>

enum class conversion_reader : uint8_t { picture, targa, slide, rendering };

enum class conversion_writer : uint8_t {
    native,
    png,
    targa_plain,
    targa_half,
    targa_smoothed,
    eps_grey,
    eps_colour,
};

struct conversion_job {
    conversion_reader reader = conversion_reader::picture;
    conversion_writer writer = conversion_writer::png;
    const char* input = "";  // DOS names with drive and directory
    const char* output = "";
    int targa_colour = -1;  // Load Targa's "In colour": -1 as the menu file sets it
    int targa_fit = -1;     // and its "Fit to screen"
};

// Empty when the output was written; else what went wrong, in the words of
// the program's own message when it gave one.
std::string convert_file(const conversion_job& job);
