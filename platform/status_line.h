// The program's status as a presenter shows it beside the program's own
// screen, never on it: gathered from the program's state, and worded for a
// window's title bar and for the two lines of a status strip. Shared by
// every presenter that shows a status.
#pragma once

#include <cstdint>
#include <string>

struct status_colour {
    int index = 0;
    int red = 0, green = 0, blue = 0;
    bool operator==(const status_colour&) const = default;
};

struct status_items {
    bool ready = false;     // the menu file, which names things, is loaded
    std::string file_name;  // the name the next save uses
    bool unsaved = false;   // changes not saved or loaded since
    std::string tool;       // as the tool's menu button names it
    status_colour colour_1, colour_2;
    int zoom = 1;
    int pointer_x = 0, pointer_y = 0;  // picture coordinates
    // A figure being stretched or moved: a circle gives its radius, every
    // other figure the width and height of its box.
    bool figure = false;
    bool figure_round = false;
    int figure_width = 0, figure_height = 0, figure_radius = 0;
    // On a page larger than the screen: the part of it shown.
    bool view_in_page = false;
    int view_x0 = 0, view_y0 = 0, view_x1 = 0, view_y1 = 0;
    int page_width = 0, page_height = 0;
    bool operator==(const status_items&) const = default;
};

status_items gather_status_items();

// "Zarnik Paint" until the menu file is loaded, then
// "NAME* - Tool - 1: i (r,g,b) 2: i (r,g,b) - xZ - X, Y - Zarnik Paint", in
// ASCII: X turns a title it cannot convert to the locale into nothing.
std::string status_title(const status_items& items);
// The strip's first line shows each colour after its swatch: "1: 15 (255,255,255)".
std::string status_colour_text(int number, const status_colour& colour);
// The strip's second line: name and mark, tool, zoom, pointer, and the
// figure's size and the view's place when there are any. Plain ASCII.
std::string status_detail_text(const status_items& items);
