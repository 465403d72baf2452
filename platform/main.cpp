// zpaint: sets up the stand-in machine (chart driver, DOS, BIOS keyboard)
// and a presenter, headless or a window, then runs the program on it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "core/program_entry.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/chart/chart_driver.h"
#include "platform/dos/dos_paths.h"
#include "platform/far_memory.h"
#include "platform/headless/headless_runner.h"
#include "platform/headless/headless_script.h"
#include "platform/interrupt_vectors.h"
#include "platform/machine.h"
#include "platform/machine_options.h"
#include "platform/presenter.h"
#include "platform/sdl/sdl_window.h"

namespace {

bool read_script(const std::string& name, std::string& text) {
    std::ostringstream out;
    if (name == "-") {
        out << std::cin.rdbuf();
    } else {
        std::ifstream in(name, std::ios::binary);
        if (!in) return false;
        out << in.rdbuf();
    }
    text = out.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    machine_options options;
    std::string error;
    if (!parse_machine_options(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(machine_options_help().c_str(), stdout);
        return 0;
    }
    button_mapping buttons;
    if (!options.buttons.empty() && !parse_button_mapping(options.buttons, buttons)) {
        std::fprintf(stderr,
                     "zpaint: --buttons=%s needs four digits 0 to 4, the pointer codes of the "
                     "left, middle, right and first side buttons (default 2143)\n",
                     options.buttons.c_str());
        return 2;
    }
    install_machine(options);
    char* here = getcwd(nullptr, 0);
    dos_reset(here ? here : ".");
    std::free(here);
    for (const auto& [letter, directory] : options.drives) {
        if (!dos_map_drive(letter, directory.c_str())) {
            std::fprintf(stderr, "zpaint: cannot map drive %c: to %s\n", letter, directory.c_str());
            return 2;
        }
    }
    std::unique_ptr<presenter> shown;
    if (options.headless) {
        std::string text;
        if (!read_script(options.script, text)) {
            std::fprintf(stderr, "zpaint: cannot read script %s\n", options.script.c_str());
            return 2;
        }
        std::vector<script_action> actions;
        std::string name = options.script == "-" ? "standard input" : options.script;
        if (!parse_script(text, name, actions, error)) {
            std::fprintf(stderr, "zpaint: %s\n", error.c_str());
            return 2;
        }
        shown = std::make_unique<headless_runner>(std::move(actions), name);
    } else {
        shown = open_window(options, buttons, error);
        if (!shown) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    set_presenter(shown.get());
    int status = program_main(argc, argv);
    std::fflush(stdout);
    std::exit(status);
}
