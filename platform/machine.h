// A fresh stand-in machine: far memory, the interrupt vectors, the BIOS
// keyboard, a quiet presenter and the chart driver as the options describe.
#pragma once

#include <string>
#include <vector>

#include "platform/machine_options.h"

void install_machine(const machine_options& options);
// Parses `arguments` (machine options, without a program name) and
// installs; false, with the message in `error`, for a bad option.
bool install_machine(const std::vector<std::string>& arguments, std::string& error);
