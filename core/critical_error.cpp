#include "core/critical_error.h"

#include "menu/message_box.h"
#include "platform/dos/dos_critical_error.h"

// The notice asks: the user may try again or give up, and giving up fails the
// DOS call, so the operation reports its own failure and writes nothing.
int on_critical_error(uint16_t device_error, uint16_t error_code) {
    char drive[3] = {static_cast<char>('A' + (device_error & 0xFF)), ':', 0};
    const int16_t declined = message_box(static_cast<int16_t>(410 + (error_code & 0xFF)),
                                         box_show_extra | box_question, drive);
    return declined != 0 ? dos_answer_fail : dos_answer_retry;
}
