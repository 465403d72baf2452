// The fuzz entry points' start-up: the program's display on the machine the
// words describe, once per process, with the console's messages sent to
// /dev/null.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/program_entry.h"
#include "platform/machine.h"

inline bool start_quiet_machine(const std::vector<std::string>& words) {
    std::freopen("/dev/null", "w", stdout);
    std::string error;
    return install_machine(words, error) && init_display();
}
