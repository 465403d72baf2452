// zpaint: sets up the stand-in machine (chart driver, DOS, BIOS keyboard)
// and a presenter, headless or a window, then runs the program on it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/program_entry.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/chart/chart_driver.h"
#include "platform/convert/convert_command.h"
#include "platform/dos/dos_paths.h"
#include "platform/far_memory.h"
#include "platform/headless/headless_runner.h"
#include "platform/headless/headless_script.h"
#include "platform/headless/script_stream.h"
#include "platform/interrupt_vectors.h"
#include "platform/machine.h"
#include "platform/machine_options.h"
#include "platform/presenter.h"
#include "platform/sdl/sdl_window.h"

namespace {

// The script's stream, or null with the message in `error`. A script file
// is read through once first, so that a malformed line is told before the
// program starts; a pipe or standard input is taken as it comes.
std::unique_ptr<script_stream> open_script(const std::string& name, const std::string& shown,
                                           std::string& error) {
    // The stream does not close descriptor 0, so standard input outlives it.
    if (name == "-") return std::make_unique<script_stream>(0);
    // Opening a directory read-only succeeds and only reading it fails, so it is caught
    // beforehand, with a message of its own.
    if (dos_host_is_directory(name.c_str())) {
        error = "zpaint: --script=" + name + " is a directory; it names a script file";
        return nullptr;
    }
    int fd = open(name.c_str(), O_RDONLY);
    if (fd < 0) {
        error = "zpaint: cannot read script " + name;
        return nullptr;
    }
    struct stat info {};
    // Only a regular file can be read twice; reading ahead in a pipe would use up the steps meant
    // for the run.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // A second open gives the check its own file offset, so `fd` still stands at the first
        // line afterwards. A duplicated descriptor would share the offset.
        script_stream check(open(name.c_str(), O_RDONLY));
        std::vector<script_action> actions;
        std::string line;
        int number = 0;
        for (;;) {
            script_stream::result r = check.next_line(line, true);
            if (r == script_stream::result::end) break;
            if (r != script_stream::result::line) {
                // No stream owns `fd` yet, so an early return from this loop has to close it.
                close(fd);
                // `number` counts the lines already parsed: when the third line is too long it is
                // still 2, and the message says 3.
                error = r == script_stream::result::too_long
                            ? "zpaint: " + script_stream::too_long_message(shown, number + 1)
                            : "zpaint: cannot read script " + name;
                return nullptr;
            }
            // This pass looks only for errors, so the actions of the line before are dropped.
            actions.clear();
            if (!parse_script_line(line, ++number, shown, actions, error)) {
                close(fd);
                error = "zpaint: " + error;
                return nullptr;
            }
        }
    }
    return std::make_unique<script_stream>(fd);
}

}  // namespace

int main(int argc, char** argv) {
    // Conversion takes over the whole run, before machine options are parsed or a machine is set
    // up.
    if (asks_for_conversion(argc, argv)) return run_convert(argc, argv);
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
    if (std::string conflict = machine_options_conflict(options); !conflict.empty()) {
        std::fprintf(stderr, "%s\n", conflict.c_str());
        return 2;
    }
    install_machine(options);
    // With a null buffer getcwd allocates the result, which has to be freed here. If it fails, "."
    // is used instead, and free accepts the null.
    char* here = getcwd(nullptr, 0);
    dos_reset(here ? here : ".");
    std::free(here);
    // The parser checked only the form of --drive, so the directory itself is tested here, before
    // mapping.
    for (const auto& [letter, directory] : options.drives) {
        if (!dos_host_is_directory(directory.c_str())) {
            std::fprintf(stderr, "zpaint: --drive=%c=%s names no directory\n", letter,
                         directory.c_str());
            return 2;
        }
        if (!dos_map_drive(letter, directory.c_str())) {
            std::fprintf(stderr, "zpaint: cannot map drive %c: to %s\n", letter, directory.c_str());
            return 2;
        }
    }
    std::unique_ptr<presenter> shown;
    if (options.headless) {
        std::string name = options.script == "-" ? "standard input" : options.script;
        std::unique_ptr<script_stream> script = open_script(options.script, name, error);
        if (!script) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        shown = std::make_unique<headless_runner>(std::move(script), name);
    } else {
        shown = open_window(options, options.buttons, error);
        if (!shown) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    // The presenter is handed over as a bare pointer while `shown` keeps ownership, so `shown` has
    // to live as long as the program runs.
    set_presenter(shown.get());
    int status = program_main(argc, argv);
    std::fflush(stdout);
    // std::exit does not unwind main, so `shown` is not destroyed and the presenter still exists
    // while exit handlers and static destructors run.
    std::exit(status);
}
