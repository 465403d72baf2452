// The headless runner's script: plain text, one step a line, '#' comments.
// Compound steps (click, drag, type) are expanded into single actions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class script_action_kind {
    move,     // pointer to screen pixel (x, y)
    down,     // press button code `value`
    up,       // release all buttons
    key,      // push BIOS key word `value`
    hold,     // set shift-state bits `value`
    release,  // clear shift-state bits `value`
    wait,     // `value` polls pass with nothing new
    shot,     // the screen as shown, to `file`
    page,     // the whole page, to `file`
};

struct script_action {
    script_action_kind kind;
    int line = 0;
    int x = 0, y = 0;
    int value = 0;
    std::string file;
};

// Parses the whole script; false with "NAME:LINE: message" in `error`.
bool parse_script(const std::string& text, const std::string& name,
                  std::vector<script_action>& actions, std::string& error);
// Parses one line (numbered `line_number`), adding its actions.
bool parse_script_line(std::string line, int line_number, const std::string& name,
                       std::vector<script_action>& actions, std::string& error);
