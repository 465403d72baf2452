/*
 * Turns script text into a flat list of actions, each carrying the line it came from. parse_script
 * splits a whole text and hands each line to parse_script_line, which a caller may also feed
 * directly with its own line numbers. A line is stripped of its comment, split into words and
 * checked by its first word, and compound steps are written out as the simple actions they stand
 * for. The first bad line stops the parse with a message.
 */
#include "platform/headless/headless_script.h"

#include <charconv>
#include <sstream>

#include "platform/bios/bios_keyboard.h"
#include "platform/key_names.h"

namespace {

std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool number(const std::string& text, int& value, int low, int high) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole word must be used up, so "12x" fails, as does a number too large for int. On
    // failure the value stays as it was.
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high) return false;
    value = v;
    return true;
}

bool modifier_bits(const std::string& name, int& bits) {
    if (name == "Shift")
        bits = shift_left;
    else if (name == "Ctrl")
        bits = shift_ctrl;
    else if (name == "Alt")
        bits = shift_alt;
    else
        return false;
    return true;
}

// Also bounds the arithmetic of a drag: two coordinates differ by at most 65534.
constexpr int coordinate_limit = 32767;

// The line as a message shows it: control bytes as \xNN, so that none cuts
// the message short or moves the terminal.
std::string shown_whole(const std::string& line) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string shown;
    for (char ch : line) {
        // Unsigned, so that bytes from 128 up, as in UTF-8 text, pass unchanged instead of
        // counting as negative control codes. Byte 27 becomes \x1B.
        auto byte = static_cast<unsigned char>(ch);
        if (byte >= 32 && byte != 127) {
            shown += ch;
        } else {
            shown += "\\x";
            shown += digits[byte >> 4];
            shown += digits[byte & 15];
        }
    }
    return shown;
}

}  // namespace

bool parse_script(const std::string& text, const std::string& name,
                  std::vector<script_action>& actions, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int line_number = 0;
    // Actions of the lines before a bad one stay in the list.
    while (std::getline(in, line))
        if (!parse_script_line(line, ++line_number, name, actions, error)) return false;
    return true;
}

bool parse_script_line(std::string line, int line_number, const std::string& name,
                       std::vector<script_action>& actions, std::string& error) {
    // Splitting into words would drop the carriage return, but "type" takes the rest of the line
    // as it stands.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // An editor's byte-order mark before the first step.
    if (line_number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    std::string step = line;
    size_t hash = step.find('#');
    // "type" keeps everything after it, '#' included.
    bool is_type = step.compare(0, 5, "type ") == 0;
    if (hash != std::string::npos && !is_type) step.erase(hash);
    std::vector<std::string> w = words_of(step);
    // A blank or comment-only line succeeds without adding anything, so a caller reading line by
    // line must be ready for an empty list.
    if (w.empty()) return true;
    // Returns false so that a branch can report and leave in one statement. The message shows the
    // line with its comment.
    auto fail = [&](const std::string& why) {
        error = name + ":" + std::to_string(line_number) + ": " + why + ": " + shown_whole(line);
        return false;
    };
    auto add = [&](script_action_kind kind, int x = 0, int y = 0, int value = 0,
                   std::string file = {}) {
        actions.push_back({kind, line_number, x, y, value, std::move(file)});
    };
    const std::string& verb = w[0];
    int a = 0, b = 0, c = 0;
    if (verb == "move") {
        if (w.size() != 3 || !number(w[1], a, -coordinate_limit, coordinate_limit) ||
            !number(w[2], b, -coordinate_limit, coordinate_limit))
            return fail("expected 'move X Y'");
        add(script_action_kind::move, a, b);
    } else if (verb == "down") {
        if (w.size() != 2 || !number(w[1], a, 1, 4)) return fail("expected 'down B' (B 1-4)");
        add(script_action_kind::down, 0, 0, a);
    } else if (verb == "up") {
        if (w.size() != 1) return fail("expected 'up'");
        add(script_action_kind::up);
    } else if (verb == "click") {
        if (w.size() != 4 || !number(w[1], a, 1, 4) ||
            !number(w[2], b, -coordinate_limit, coordinate_limit) ||
            !number(w[3], c, -coordinate_limit, coordinate_limit))
            return fail("expected 'click B X Y'");
        // The move comes first, so that the button goes down at the new place.
        add(script_action_kind::move, b, c);
        add(script_action_kind::down, 0, 0, a);
        add(script_action_kind::up);
    } else if (verb == "drag") {
        int x1 = 0, y1 = 0, steps = 10;
        // The word count is tested before any word is read, and the seventh word only when there
        // is one; otherwise the 10 steps stand.
        if ((w.size() != 6 && w.size() != 7) || !number(w[1], a, 1, 4) ||
            !number(w[2], b, -coordinate_limit, coordinate_limit) ||
            !number(w[3], c, -coordinate_limit, coordinate_limit) ||
            !number(w[4], x1, -coordinate_limit, coordinate_limit) ||
            !number(w[5], y1, -coordinate_limit, coordinate_limit) ||
            (w.size() == 7 && !number(w[6], steps, 1, 10000)))
            return fail("expected 'drag B X0 Y0 X1 Y1 [STEPS]'");
        add(script_action_kind::move, b, c);
        add(script_action_kind::down, 0, 0, a);
        // Multiplying before dividing makes the last step land exactly on the target: from 0,0 to
        // 100,50 in 4 steps the points are 25,12, 50,25, 75,37 and 100,50. The largest product,
        // 65534 * 10000, still fits a 32-bit int. Counting starts at 1 because the move before the
        // press already reached the start.
        for (int i = 1; i <= steps; ++i)
            add(script_action_kind::move, b + (x1 - b) * i / steps, c + (y1 - c) * i / steps);
        add(script_action_kind::up);
    } else if (verb == "key") {
        uint16_t key = 0;
        std::string why;
        if (w.size() != 2) return fail("expected 'key K'");
        if (!parse_key(w[1], key, why)) return fail(why);
        add(script_action_kind::key, 0, 0, key);
    } else if (verb == "type") {
        // Taken from the line rather than the split words, so that blanks count: with two spaces
        // after "type", the second one is typed.
        size_t after = line.find("type") + 4;  // the separator follows
        std::string chars = after < line.size() ? line.substr(after + 1) : std::string();
        if (chars.empty()) return fail("expected 'type TEXT'");
        for (char ch : chars) {
            uint16_t key = key_for_character(ch);
            // Zero is the answer for a character without a key, so it cannot be passed on as one.
            if (key == 0) return fail("'type' takes printable characters only");
            add(script_action_kind::key, 0, 0, key);
        }
    } else if (verb == "hold" || verb == "release") {
        if (w.size() != 2 || !modifier_bits(w[1], a))
            return fail("expected '" + verb + " Shift|Ctrl|Alt'");
        add(verb == "hold" ? script_action_kind::hold : script_action_kind::release, 0, 0, a);
    } else if (verb == "wait") {
        if (w.size() != 2 || !number(w[1], a, 0, 100000000)) return fail("expected 'wait N'");
        // A count of 0 is accepted; the runner steps over it without using up a poll.
        add(script_action_kind::wait, 0, 0, a);
    } else if (verb == "shot" || verb == "page") {
        if (w.size() != 2) return fail("expected '" + verb + " FILE.png'");
        add(verb == "shot" ? script_action_kind::shot : script_action_kind::page, 0, 0, 0, w[1]);
    } else {
        return fail("unknown step '" + verb + "'");
    }
    return true;
}
