// What shows the stand-in machine to a user and feeds it input: the headless
// script runner or the window. The driver and the BIOS call these hooks when
// the program asks for input, waits for the display, or reads the clock.
#pragma once

#include <cstdint>

class presenter {
public:
    virtual ~presenter() = default;
    // The program reads the pointer (chart pointer operation 2).
    virtual void pointer_polled() {}
    // The program is at one of its waits for input (for an event, in a menu,
    // for a key): what it did before is finished. Its next keyboard poll is
    // that wait's.
    virtual void input_awaited() {}
    // The program asks the BIOS whether a key is waiting, or waits for one.
    virtual void keyboard_polled() {}
    // The program's pacing call (chart display operation 24).
    virtual void display_waited() {}
    // The run-time clock: milliseconds since the program started.
    virtual uint32_t clock_ms() { return 0; }
    // The user asked to close the window. The program closes its menus,
    // takes the request (clearing it) and asks its quit question; a new
    // request while the question shows answers it. Requests made before the
    // program takes one are that one.
    virtual bool close_requested() { return false; }
    virtual void clear_close_request() {}
};

void set_presenter(presenter* p);  // nullptr: a presenter that does nothing
presenter& current_presenter();
