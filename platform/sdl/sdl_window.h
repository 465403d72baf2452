// The window: shows the stand-in display through SDL2 at an integer scale
// and feeds the chart pointer from the mouse and the BIOS keyboard from the
// keyboard. It sleeps while the program polls with nothing new, presents at
// most once per display refresh, and always when the program waits for the
// display.
#pragma once

#include <memory>
#include <string>

#include "platform/machine_options.h"
#include "platform/pointer_buttons.h"
#include "platform/presenter.h"

// Opens the window for the configured display (install the chart driver
// first). nullptr with a one-line message in `error` when there is no
// display to open it on.
std::unique_ptr<presenter> open_window(const machine_options& options,
                                       const button_mapping& buttons, std::string& error);
