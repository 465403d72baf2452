// Options of the stand-in machine, given as long options ("--name=value")
// on the program's command line. The program's own option parsing ignores
// them, since their second character is not an option letter.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/chart/chart_page.h"
#include "platform/pointer_buttons.h"

struct machine_options {
    int screen_width = 640;
    int screen_height = 480;
    int page_width = 0;  // 0: the screen's size
    int page_height = 0;
    page_layout layout = page_layout::packed8;
    int planes = 8;
    int max_zoom = 8;
    int scroll_x = 16;
    int scroll_y = 16;
    int level = 2;
    bool circles = false;
    uint8_t chart_vector = 0x7A;
    bool headless = false;
    std::string script;
    std::vector<std::pair<char, std::string>> drives;
    int scale = 0;           // window scale, 0 = largest that fits
    button_mapping buttons;  // the window's and the page's mouse buttons
    bool status = true;      // the window's status strip
    bool help = false;
};

// Parses every argument that begins with "--". Returns false with a
// one-line message in `error` for an unknown or malformed long option.
bool parse_machine_options(int argc, char** argv, machine_options& options, std::string& error);

// Why options each valid alone do not go together ("zpaint: the page 600x400
// is smaller than the screen 640x480"); empty when they do.
std::string machine_options_conflict(const machine_options& options);

// The text of `zpaint --help`.
std::string machine_options_help();
