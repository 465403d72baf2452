// DOS error codes, the last error of the stand-in DOS services, and the hook
// that stands in for interrupt 24h: when the host reports a device fault (a
// drive's directory missing, a read-only file system, an I/O error) the
// program's handler is asked whether to retry, as DOS asks it.
#pragma once

#include <cstdint>

// Error codes of the DOS services, as dos_last_error() and the search calls give them.
enum : int {
    dos_ok = 0,
    dos_error_invalid_function = 1,
    dos_error_file_not_found = 2,
    dos_error_path_not_found = 3,
    dos_error_too_many_open_files = 4,
    dos_error_access_denied = 5,
    dos_error_invalid_handle = 6,
    dos_error_invalid_access = 12,
    dos_error_invalid_drive = 15,
    dos_error_not_same_device = 17,
    dos_error_no_more_files = 18,
    dos_error_file_exists = 80,
    dos_error_fail_on_int24 = 0x53,
};

// Critical-error codes: the low byte of the error-code word given to the handler.
enum : int {
    dos_critical_write_protected = 0x00,
    dos_critical_drive_not_ready = 0x02,
    dos_critical_write_fault = 0x0A,
    dos_critical_read_fault = 0x0B,
    dos_critical_general_failure = 0x0C,
};

// Answers of a handler. Only retry retries; ignore and abort are taken as fail.
enum : int {
    dos_answer_ignore = 0,
    dos_answer_retry = 1,
    dos_answer_abort = 2,
    dos_answer_fail = 3,
};

// device_error: low byte the drive (0 = A); high byte bit 0 set for a write, bits 3
// and 4 set (fail and retry allowed). error_code: the critical-error code.
using dos_critical_handler = int (*)(uint16_t device_error, uint16_t error_code);

// nullptr removes the handler: device faults then fail at once with 0x53.
void dos_set_critical_handler(dos_critical_handler handler);

// Once the handler has given up on a drive, further faults of that drive fail
// at once without asking, until the program reads input again (the keyboard
// and the pointer tell it here): one question for each operation the user
// started, however many DOS calls it makes.
void dos_input_read();

// The code of the last failed DOS service; successes leave it as it was.
int dos_last_error();

// ---- For the DOS service files only ----

constexpr int dos_max_retries = 1000;

enum class dos_transfer { other, read, write };

void dos_set_last_error(int code);

// Sets the last error and gives -1, the failure result of the handle services.
int dos_fail(int code);

// A device fault travels as a result code of its own, carrying its drive.
int dos_device_fault(int drive, int critical_code);
bool dos_is_device_fault(int code);

// The DOS code (or device fault) for a host errno; ENOENT becomes not_found_code.
int dos_code_for_errno(int host_errno, dos_transfer transfer, int drive, int not_found_code);

// Asks the handler about a fault; true when the operation should be tried again.
bool dos_retry_after_fault(int fault, dos_transfer transfer, int* retries);

// Runs attempt() until it gives something other than a device fault; a fault the
// handler does not retry becomes 0x53.
template <class Attempt>
int dos_with_retries(dos_transfer transfer, Attempt&& attempt) {
    int retries = 0;
    for (;;) {
        const int code = attempt();
        if (!dos_is_device_fault(code)) return code;
        if (!dos_retry_after_fault(code, transfer, &retries)) return dos_error_fail_on_int24;
    }
}
