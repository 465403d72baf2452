/*
 * Takes a snapshot of the program's state and turns it into text. All reading of globals happens
 * under gather_status_items, while the wording functions see only the items passed to them. A
 * presenter can therefore keep the last snapshot, compare it with a new one and word it again only
 * on a change.
 */
#include "platform/status_line.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/input.h"
#include "core/palette.h"
#include "core/undo.h"
#include "driver/display_driver.h"
#include "menu/menu_tables.h"
#include "menu/string_table.h"
#include "tools/brush_state.h"
#include "tools/rubber_band.h"
#include "tools/tool_state.h"

namespace {

constexpr int16_t action_tool = 805;
constexpr int16_t save_name_id = 604;

// The label of the first button that picks the tool, without the hot key
// it shows in brackets: "Line (L)" names the tool "Line".
std::string tool_name(int16_t tool) {
    // The first usable match in table order wins. An item without a label, with a missing string
    // or with a name left empty by the cut below is passed over, and the search goes on.
    for (int i = 0; i < menu_item_count; ++i) {
        const menu_item& item = menu_items[i];
        if (item.action != action_tool || item.param != tool || item.value == 0) continue;
        const char* label = lookup_string(item.value);
        if (std::strcmp(label, missing_string_text) == 0) continue;
        std::string name = label;
        size_t bracket = name.find(" (");
        if (bracket != std::string::npos) name.erase(bracket);
        if (!name.empty()) return name;
    }
    // Reached also when the table is empty: tool 7 then reads "Tool 7".
    return "Tool " + std::to_string(tool);
}

status_colour colour_of(int16_t index) {
    status_colour c;
    c.index = index;
    // The cast keeps the subscript within 0 to 255, while c.index keeps the number as given: -1
    // reads entry 255 but is still shown as -1.
    const rgb_entry& e = palette[static_cast<uint8_t>(index)];
    c.red = e.red;
    c.green = e.green;
    c.blue = e.blue;
    return c;
}

}  // namespace

status_items gather_status_items() {
    status_items s;
    s.ready = menu_item_count > 0;
    s.file_name = lookup_string(save_name_id);
    s.unsaved = picture_has_unsaved_changes();
    s.tool = tool_name(current_tool);
    s.colour_1 = colour_of(colour_1);
    s.colour_2 = colour_of(colour_2);
    s.zoom = zoom;
    s.pointer_x = pointer_x;
    s.pointer_y = pointer_y;
    // Without a preview the figure fields keep their defaults, so stale corners cannot make two
    // snapshots differ.
    if (preview_code != 0) {
        const rect& f = preview_corners;
        // The differences keep their sign, as the corners may come in either order. The radius is
        // their distance cut to a whole number: 3 and 4 give 5, 2 and 2 give 2.
        int dx = f.x1 - f.x0, dy = f.y1 - f.y0;
        s.figure = true;
        s.figure_round = preview_code == figure_circle || preview_code == figure_filled_circle;
        // Both end pixels count: x from 14 to 10 is 5 wide.
        s.figure_width = std::abs(dx) + 1;
        s.figure_height = std::abs(dy) + 1;
        // The radius the circle tools draw.
        s.figure_radius = static_cast<int>(std::sqrt(static_cast<double>(dx) * dx + dy * dy));
    }
    if (picture_width > screen_width || picture_height > screen_height) {
        // Keeps the divisions below from dividing by zero.
        int z = zoom > 0 ? zoom : 1;
        s.view_in_page = true;
        s.view_x0 = view_x;
        s.view_x1 = view_x + screen_width / z - 1;
        s.view_y1 = view_y + screen_height - 1;
        // Zoom shrinks the view towards its low x and its high y. With a 640 by 480 screen, view_x
        // and view_y 0 and zoom 2, it spans x 0-319 and y 240-479.
        s.view_y0 = s.view_y1 - screen_height / z + 1;
        s.page_width = picture_width;
        s.page_height = picture_height;
    }
    return s;
}

std::string status_colour_text(int number, const status_colour& c) {
    return std::to_string(number) + ": " + std::to_string(c.index) + " (" + std::to_string(c.red) +
           "," + std::to_string(c.green) + "," + std::to_string(c.blue) + ")";
}

std::string status_title(const status_items& s) {
    const std::string dash = " - ";
    if (!s.ready) return "Zarnik Paint";
    return s.file_name + (s.unsaved ? "*" : "") + dash + s.tool + dash +
           status_colour_text(1, s.colour_1) + " " + status_colour_text(2, s.colour_2) + dash +
           "x" + std::to_string(s.zoom) + dash + std::to_string(s.pointer_x) + ", " +
           std::to_string(s.pointer_y) + dash + "Zarnik Paint";
}

std::string status_detail_text(const status_items& s) {
    std::string text = s.file_name + (s.unsaved ? "*" : "") + "  " + s.tool + "  x" +
                       std::to_string(s.zoom) + "  " + std::to_string(s.pointer_x) + ", " +
                       std::to_string(s.pointer_y);
    // Corners 3 and 4 apart add "radius 5" for a circle, "4 x 5" for any other figure.
    if (s.figure)
        text += s.figure_round ? "  radius " + std::to_string(s.figure_radius)
                               : "  " + std::to_string(s.figure_width) + " x " +
                                     std::to_string(s.figure_height);
    if (s.view_in_page)
        text += "  view " + std::to_string(s.view_x0) + "-" + std::to_string(s.view_x1) + ", " +
                std::to_string(s.view_y0) + "-" + std::to_string(s.view_y1) + " of " +
                std::to_string(s.page_width) + " x " + std::to_string(s.page_height);
    return text;
}
