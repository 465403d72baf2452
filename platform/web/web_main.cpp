// zpaint in the browser: the page turns its URL's options into the command
// line, mounts drive C: from the browser's storage at /C, and runs the
// program on the stand-in machine with the page as its presenter.
#include <cstdio>
#include <memory>
#include <string>

#include "core/program_entry.h"
#include "platform/dos/dos_drives.h"
#include "platform/machine.h"
#include "platform/machine_options.h"
#include "platform/presenter.h"
#include "platform/web/web_page.h"

int main(int argc, char** argv) {
    machine_options options;
    std::string error;
    if (!parse_machine_options(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // The page is its own presenter, and C: is the browser's storage.
    if (options.headless || !options.script.empty() || !options.drives.empty()) {
        std::fprintf(stderr, "zpaint: the page takes no headless, script or drive options\n");
        return 2;
    }
    if (std::string conflict = machine_options_conflict(options); !conflict.empty()) {
        std::fprintf(stderr, "%s\n", conflict.c_str());
        return 2;
    }
    install_machine(options);
    dos_reset("/C");
    std::unique_ptr<presenter> page = open_web_page(options.buttons);
    set_presenter(page.get());
    int status = program_main(argc, argv);
    std::fflush(stdout);
    set_presenter(nullptr);
    return status;
}
