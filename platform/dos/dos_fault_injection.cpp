/*
 * Counts the calls of each file service and makes a chosen one fail.
 */
#include "platform/dos/dos_fault_injection.h"

#include <array>
#include <cstddef>

namespace {

struct armed_fault {
    int calls = 0;
    int fail_at = 0;
    int code = 0;
};

std::array<armed_fault, static_cast<std::size_t>(dos_service::count)> faults;

armed_fault& fault_of(dos_service service) {
    return faults[static_cast<std::size_t>(service)];
}

}  // namespace

void dos_inject_fault(dos_service service, int n, int code) {
    armed_fault& f = fault_of(service);
    // Counted from now on: after 4 calls, n = 2 sets 6, so one call passes and the next fails.
    f.fail_at = n > 0 ? f.calls + n : 0;
    f.code = code;
}

void dos_clear_faults() {
    faults = {};
}

int dos_calls_made(dos_service service) {
    return fault_of(service).calls;
}

bool dos_fault_due(dos_service service, int* code) {
    armed_fault& f = fault_of(service);
    ++f.calls;
    if (f.fail_at == 0 || f.calls != f.fail_at) return false;
    // Disarmed once it strikes, so a repeated call goes through.
    f.fail_at = 0;
    *code = f.code;
    return true;
}
