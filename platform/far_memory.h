// Far addresses of the stand-in machine: segment:offset pairs that name the
// program's own buffers and the driver's entry points, so that the calling
// convention of the chart driver can pass them in 16-bit words.
#pragma once

#include <cstddef>
#include <cstdint>

struct far_address {
    uint16_t offset = 0;
    uint16_t segment = 0;
};

inline bool operator==(far_address a, far_address b) {
    return a.offset == b.offset && a.segment == b.segment;
}

// Registers `bytes` bytes at `base` (at most 65535 bytes) and returns the
// far address of its first byte. Registering the same base again returns the
// same address with the new size.
far_address far_register(void* base, size_t bytes);
void far_unregister(void* base);

// The host address of `bytes` bytes at `where`, or nullptr when they are not
// wholly inside one registered region.
void* far_resolve(far_address where, size_t bytes);

// Bytes that remain from `where` to the end of its region (0 if unregistered).
size_t far_room(far_address where);

uint16_t far_peek_word(far_address where);

// Changes whenever a region is registered, resized or forgotten, so that a
// caller may keep a resolved address for as long as it stays the same.
extern uint32_t far_memory_generation;
inline uint32_t far_generation() {
    return far_memory_generation;
}
far_address far_add(far_address where, uint16_t bytes);

// Registers in a far call: the operation number and the block address.
struct far_call_registers {
    uint16_t ax = 0;
    uint16_t bx = 0;
    uint16_t cx = 0;
};

using far_routine = void (*)(far_call_registers&);

// Gives a host routine a far entry address; far_call runs the routine found
// there and returns false when nothing is.
far_address far_register_routine(far_routine routine);
bool far_call(far_address entry, far_call_registers& registers);

// Forgets every region and routine (a fresh machine).
void far_memory_reset();
