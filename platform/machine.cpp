/*
 * Clears far memory, vectors, keyboard and presenter before the chart driver goes in. The form
 * that takes strings parses them first, so a bad option leaves the current machine untouched.
 */
#include "platform/machine.h"

#include "platform/bios/bios_keyboard.h"
#include "platform/chart/chart_driver.h"
#include "platform/far_memory.h"
#include "platform/interrupt_vectors.h"
#include "platform/presenter.h"

void install_machine(const machine_options& options) {
    far_memory_reset();
    interrupt_vectors_reset();
    bios_keyboard_reset();
    set_presenter(nullptr);
    chart_driver_install(options);
}

bool install_machine(const std::vector<std::string>& arguments, std::string& error) {
    // The parser skips argv[0], so a program name has to fill that place.
    std::vector<std::string> words = {"zpaint"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    machine_options options;
    if (!parse_machine_options(static_cast<int>(argv.size()), argv.data(), options, error))
        return false;
    install_machine(options);
    return true;
}
