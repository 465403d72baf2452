/*
 * Keeps one running count, never reset, so only differences matter.
 */
#include "platform/machine_activity.h"

namespace {
uint64_t work_count = 0;
}  // namespace

void count_machine_work() {
    ++work_count;
}

uint64_t machine_work_count() {
    return work_count;
}
