#include "core/critical_error.h"

#include "menu/message_box.h"

int on_critical_error(uint16_t device_error, uint16_t error_code) {
    char drive[3] = {static_cast<char>('A' + (device_error & 0xFF)), ':', 0};
    message_box(static_cast<int16_t>(410 + (error_code & 0xFF)), 1, drive);
    return 1;
}
