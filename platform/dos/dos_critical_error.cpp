/*
 * Turns host errors into DOS codes and decides what follows a device fault. dos_code_for_errno
 * gives either a plain DOS code or a device fault that carries its drive; dos_with_retries hands
 * such a fault to dos_retry_after_fault, which asks the installed handler. The handler, the last
 * error and the marks of drives given up are static and kept without locks, so calls must not
 * overlap between threads.
 */
#include "platform/dos/dos_critical_error.h"

#include <cerrno>

namespace {

constexpr int fault_flag = 0x10000;
constexpr int allowed_answers = 0x18;  // fail and retry

dos_critical_handler installed_handler = nullptr;
bool inside_handler = false;
bool given_up[256] = {};  // by drive number
// Input is read at every key test: most find no drive given up.
bool any_given_up = false;
int last_error = dos_ok;

}  // namespace

void dos_set_critical_handler(dos_critical_handler handler) {
    installed_handler = handler;
    dos_input_read();
}

void dos_input_read() {
    // The handler's own question reads input; its answer still holds.
    if (inside_handler || !any_given_up) return;
    for (bool& drive : given_up) drive = false;
    any_given_up = false;
}

int dos_last_error() {
    return last_error;
}

void dos_set_last_error(int code) {
    last_error = code;
}

int dos_fail(int code) {
    last_error = code;
    return -1;
}

// The flag lies above the 16 bits used for drive and code, so a fault cannot be taken for a plain
// DOS code: drive 2 with critical code 2 gives 0x10202.
int dos_device_fault(int drive, int critical_code) {
    return fault_flag | ((drive & 0xFF) << 8) | (critical_code & 0xFF);
}

bool dos_is_device_fault(int code) {
    return (code & fault_flag) != 0;
}

int dos_code_for_errno(int host_errno, dos_transfer transfer, int drive, int not_found_code) {
    switch (host_errno) {
        case ENOENT:
            return not_found_code;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return dos_error_path_not_found;
        case EMFILE:
        case ENFILE:
            return dos_error_too_many_open_files;
        case EBADF:
            return dos_error_invalid_handle;
        case EROFS:
            return dos_device_fault(drive, dos_critical_write_protected);
        case EIO:
            return dos_device_fault(drive, transfer == dos_transfer::write
                                               ? dos_critical_write_fault
                                               : dos_critical_read_fault);
        case ENXIO:
        case ENODEV:
#ifdef ENOMEDIUM
        case ENOMEDIUM:
#endif
#ifdef EMEDIUMTYPE
        case EMEDIUMTYPE:
#endif
        case ESTALE:
            return dos_device_fault(drive, dos_critical_general_failure);
        default:
            return dos_error_access_denied;
    }
}

bool dos_retry_after_fault(int fault, dos_transfer transfer, int* retries) {
    // A handler may not itself end in a fault that asks it again, as on DOS.
    if (installed_handler == nullptr || inside_handler || *retries >= dos_max_retries) {
        return false;
    }
    const int drive = (fault >> 8) & 0xFF;
    if (given_up[drive]) return false;
    // A write fault on drive 2 makes the high byte 0x19 and device_error 0x1902; a read gives
    // 0x1802.
    const int high = allowed_answers | (transfer == dos_transfer::write ? 1 : 0);
    const auto device_error = static_cast<uint16_t>((high << 8) | drive);
    const auto error_code = static_cast<uint16_t>(fault & 0xFF);
    inside_handler = true;
    const int answer = installed_handler(device_error, error_code);
    inside_handler = false;
    if (answer != dos_answer_retry) {
        // Every answer but retry ends here; the drive is not asked about again until
        // dos_input_read clears the mark.
        given_up[drive] = true;
        any_given_up = true;
        return false;
    }
    // The caller owns the count, so the limit holds for a whole operation, not for a single fault.
    ++*retries;
    return true;
}
