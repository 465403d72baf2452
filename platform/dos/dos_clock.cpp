/*
 * Reads the time from whichever presenter is current at the call.
 */
#include "platform/dos/dos_clock.h"

#include "platform/presenter.h"

uint32_t dos_clock_ms() {
    return current_presenter().clock_ms();
}
