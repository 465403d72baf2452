/*
 * Reads the machine's long options into a machine_options and explains them to the user.
 * parse_machine_options walks the arguments once, sends values through small parsers that check
 * their ranges, and stops at the first bad one with a message; fields set by earlier arguments
 * keep their new values then. Defaults that depend on other options are settled after the walk, so
 * --page and --screen may come in either order. Whether the page can hold the screen is left to
 * machine_options_conflict, which the caller asks separately.
 */
#include "platform/machine_options.h"

#include <charconv>
#include <cstring>

namespace {

// Accepts the text only if the whole of it is one decimal number in range. from_chars skips no
// blanks, takes no plus sign and stops at the first stray character, so "12x", an empty text and
// an overflowing number all fail. `value` changes only on success.
bool parse_int(std::string_view text, int& value, int low, int high) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high) return false;
    value = v;
    return true;
}

// Cuts at the first separator, so "640x480x2" leaves "480x2" for the second number and is refused.
// When only the second number is bad, `a` has already been written.
bool parse_pair(std::string_view text, char sep, int& a, int& b, int low, int high) {
    size_t at = text.find(sep);
    if (at == std::string_view::npos) return false;
    return parse_int(text.substr(0, at), a, low, high) &&
           parse_int(text.substr(at + 1), b, low, high);
}

bool parse_layout(std::string_view text, machine_options& o) {
    if (text == "packed8") {
        o.layout = page_layout::packed8;
        o.planes = 8;
        return true;
    }
    if (text == "packed4") {
        o.layout = page_layout::packed4;
        o.planes = 4;
        return true;
    }
    // Seven characters leave room for exactly one digit: "planar04" fails this test and "planar9"
    // fails the range below.
    if (text.substr(0, 6) == "planar" && text.size() == 7) {
        int n = 0;
        if (!parse_int(text.substr(6), n, 1, 8)) return false;
        o.layout = page_layout::planar;
        o.planes = n;
        return true;
    }
    return false;
}

// What each option that takes a value accepts: told when a value is bad,
// and listed by --help.
struct option_limits {
    std::string_view name;
    const char* limits;
};
constexpr option_limits limits_table[] = {
    {"script", "--script=FILE takes a script file, or - for standard input"},
    {"screen", "--screen=WxH takes W and H from 16 to 2048, at least what the menus need"},
    {"page", "--page=WxH takes W and H from 16 to 2048, at least the screen"},
    {"layout", "--layout=L takes packed8, packed4 or planar1 to planar8"},
    {"max-zoom", "--max-zoom=N takes N from 1 to 32"},
    {"scroll", "--scroll=X,Y takes X and Y from 1 to 512"},
    {"level", "--level=N takes N from 0 to 32767"},
    {"scale", "--scale=N takes N from 1 to 16"},
    {"buttons",
     "--buttons=LMRX takes four digits 0 to 4, the pointer codes of the left, middle, right "
     "and first side buttons (default 2143)"},
    {"chart-vector", "--chart-vector=HH takes one or two hexadecimal digits, 00 to FF"},
    {"drive", "--drive=L=DIR takes a drive letter A to Z and a host directory"},
};

std::string limits_of(std::string_view name) {
    for (const option_limits& o : limits_table)
        if (o.name == name) return o.limits;
    return "no value";
}

}  // namespace

bool parse_machine_options(int argc, char** argv, machine_options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Anything without two leading dashes is passed over without complaint, as it belongs to
        // the program's own parsing.
        if (arg.substr(0, 2) != "--") continue;
        size_t eq = arg.find('=');
        // The first equals sign ends the name, so "--drive=C=/tmp" splits into "drive" and
        // "C=/tmp". The name begins at index 2, hence the length eq - 2.
        std::string_view name = arg.substr(2, eq == std::string_view::npos ? arg.npos : eq - 2);
        std::string_view value = eq == std::string_view::npos ? "" : arg.substr(eq + 1);
        // Tells "--level=" from "--level", which both have an empty value. An option in the wrong
        // form, such as "--help=1", matches no branch below and ends as unknown.
        bool has_value = eq != std::string_view::npos;
        bool ok = true;
        if (name == "headless" && !has_value) {
            o.headless = true;
        } else if (name == "help" && !has_value) {
            o.help = true;
        } else if (name == "circles" && !has_value) {
            o.circles = true;
        } else if (name == "script" && has_value && !value.empty()) {
            o.script = std::string(value);
        } else if (name == "screen" && has_value) {
            ok = parse_pair(value, 'x', o.screen_width, o.screen_height, 16, 2048);
        } else if (name == "page" && has_value) {
            ok = parse_pair(value, 'x', o.page_width, o.page_height, 16, 2048);
        } else if (name == "layout" && has_value) {
            ok = parse_layout(value, o);
        } else if (name == "max-zoom" && has_value) {
            ok = parse_int(value, o.max_zoom, 1, 32);
        } else if (name == "scroll" && has_value) {
            ok = parse_pair(value, ',', o.scroll_x, o.scroll_y, 1, 512);
        } else if (name == "level" && has_value) {
            ok = parse_int(value, o.level, 0, 32767);
        } else if (name == "scale" && has_value) {
            ok = parse_int(value, o.scale, 1, 16);
        } else if (name == "status" && has_value) {
            ok = value == "on" || value == "off";
            o.status = value == "on";
        } else if (name == "buttons" && has_value) {
            ok = parse_button_mapping(value, o.buttons);
        } else if (name == "chart-vector" && has_value) {
            // One or two hexadecimal digits: no sign, as from_chars would take.
            int v = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v, 16);
            // Two digits reach at most 0xFF, so the cast below loses nothing. Requiring that every
            // character is used refuses "7G".
            ok = ec == std::errc() && end == value.data() + value.size() && !value.empty() &&
                 value.size() <= 2 && value[0] != '-';
            if (ok) o.chart_vector = static_cast<uint8_t>(v);
        } else if (name == "drive" && has_value) {
            // The size test comes first because it guards the reads of value[0] and value[1]. It
            // also refuses "C=", which names no directory.
            ok = value.size() >= 3 && value[1] == '=' &&
                 ((value[0] >= 'A' && value[0] <= 'Z') || (value[0] >= 'a' && value[0] <= 'z'));
            if (ok) {
                // Clearing bit 0x20 turns a small ASCII letter into its capital, 'd' (0x64) into
                // 'D' (0x44), and leaves capitals alone.
                char letter = static_cast<char>(value[0] & ~0x20);
                // A letter given twice is kept twice, in command-line order. Whether the directory
                // exists is not tested here.
                o.drives.emplace_back(letter, std::string(value.substr(2)));
            }
        } else {
            error = "zpaint: unknown option '" + std::string(arg) + "' (see zpaint --help)";
            return false;
        }
        if (!ok) {
            error = "zpaint: bad value in '" + std::string(arg) + "': " + limits_of(name) +
                    " (see zpaint --help)";
            return false;
        }
    }
    // Zero stands for no --page, since an accepted one is at least 16. Waiting until all arguments
    // are read lets --screen=800x600 alone make an 800x600 page.
    if (o.page_width == 0) {
        o.page_width = o.screen_width;
        o.page_height = o.screen_height;
    }
    if (o.headless && o.script.empty()) {
        error = "zpaint: --headless needs --script=FILE (or --script=- for standard input)";
        return false;
    }
    return true;
}

// The ranges and defaults are repeated here by hand. A changed limit has to be changed in the
// parsing call, in limits_table and in this text; a changed default, here and in machine_options.
std::string machine_options_help() {
    return "usage: zpaint [options] [-I=HH] [-R=DIR NAME.]\n"
           "\n"
           "Program options:\n"
           "  -I=HH              find the chart driver at interrupt HH (hex, upper case,\n"
           "                     20 to FF)\n"
           "  -R=DIR NAME.       load picture DIR\\NAME at start-up (the last character of\n"
           "                     NAME is dropped, as batch files of the time expect)\n"
           "\n"
           "Machine options:\n"
           "  --headless         no window; run the script given with --script\n"
           "  --script=FILE      headless steps, one a line ('-' reads standard input)\n"
           "  --screen=WxH       visible screen size in pixels, W and H from 16 to 2048\n"
           "                     and at least what the menus need (default 640x480)\n"
           "  --page=WxH         page (picture) size, W and H from 16 to 2048 and\n"
           "                     at least the screen (default: the screen)\n"
           "  --layout=L         packed8 (256 colours), packed4 (16), planar1 to planar8\n"
           "                     (2 to 256) (default packed8)\n"
           "  --max-zoom=N       largest zoom factor, 1 to 32 (default 8)\n"
           "  --scroll=X,Y       viewport scroll steps in pixels, 1 to 512 (default 16,16)\n"
           "  --level=N          driver capability number, 0 to 32767 (default 2)\n"
           "  --circles          the driver draws circle outlines itself\n"
           "  --chart-vector=HH  install the chart driver at interrupt HH, 00 to FF\n"
           "                     (default 7A)\n"
           "  --drive=L=DIR      map DOS drive L: (A to Z) to host directory DIR (C: is\n"
           "                     the directory zpaint was started in)\n"
           "  --scale=N          window scale factor, 1 to 16 (default: largest that fits)\n"
           "  --buttons=LMRX     pointer codes 0 to 4 of the left, middle, right and first\n"
           "                     side mouse buttons (default 2143)\n"
           "  --status=on|off    the window's status strip under the screen (default on)\n"
           "  --help             this text\n";
}

// Width and height are compared separately, so a 600x2048 page is refused for a 640x480 screen.
// Call it after parsing, because a page size still at 0 would count as too small.
std::string machine_options_conflict(const machine_options& options) {
    // The program's menus, title and placements take the whole screen from
    // the page; a smaller page would show them cut.
    if (options.page_width >= options.screen_width && options.page_height >= options.screen_height)
        return {};
    return "zpaint: the page " + std::to_string(options.page_width) + "x" +
           std::to_string(options.page_height) + " is smaller than the screen " +
           std::to_string(options.screen_width) + "x" + std::to_string(options.screen_height);
}
