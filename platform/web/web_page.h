// The page: shows the stand-in display on the canvas of the web page and
// feeds the chart pointer from the mouse and the BIOS keyboard from the
// keyboard. When the program polls with nothing new it sleeps, and while it
// works it yields now and then, so the browser stays responsive, paints,
// and delivers the key that stops a long drawing.
#pragma once

#include <memory>

#include "platform/pointer_buttons.h"
#include "platform/presenter.h"

// The page's presenter for the installed chart driver.
std::unique_ptr<presenter> open_web_page(const button_mapping& buttons);
