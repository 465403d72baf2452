/*
 * Maps 16-bit segment:offset pairs to host memory and host routines through two fixed tables. A
 * data segment is 0x1000 plus its slot in the region table, and lookups check the slot first and
 * the offset after it; far_call decodes routine addresses on its own. A failed registration
 * returns 0:0, which neither lookup accepts. Registering or dropping memory moves the generation
 * counter, which tells callers to resolve their addresses again.
 */
#include "platform/far_memory.h"

#include <array>
#include <cstring>

uint32_t far_memory_generation = 0;

namespace {

// Data regions get segments from 0x1000 up; routines live in segment 0xF000,
// one offset per routine (offset 0 stays empty so that a zero slot is empty).
constexpr uint16_t first_data_segment = 0x1000;
constexpr uint16_t routine_segment = 0xF000;
constexpr size_t max_regions = 64;
constexpr size_t max_routines = 16;

struct region {
    unsigned char* base = nullptr;
    size_t bytes = 0;
};

std::array<region, max_regions> regions;
std::array<far_routine, max_routines> routines{};

region* region_at(far_address where) {
    if (where.segment < first_data_segment) return nullptr;
    size_t index = where.segment - first_data_segment;
    // A routine's segment gives index 0xE000 here, far past the table, so it never resolves as
    // data.
    if (index >= max_regions || regions[index].base == nullptr) return nullptr;
    return &regions[index];
}

}  // namespace

far_address far_register(void* base, size_t bytes) {
    if (bytes > 0xFFFF) bytes = 0xFFFF;
    ++far_memory_generation;
    size_t free_index = max_regions;
    for (size_t i = 0; i < max_regions; ++i) {
        if (regions[i].base == base) {
            regions[i].bytes = bytes;
            return {0, static_cast<uint16_t>(first_data_segment + i)};
        }
        // The scan goes on past the first free slot, because the same base may sit in a later one.
        if (regions[i].base == nullptr && free_index == max_regions) free_index = i;
    }
    if (free_index == max_regions) return {};
    regions[free_index] = {static_cast<unsigned char*>(base), bytes};
    return {0, static_cast<uint16_t>(first_data_segment + free_index)};
}

void far_unregister(void* base) {
    ++far_memory_generation;
    for (auto& r : regions)
        if (r.base == base) r = {};
}

void* far_resolve(far_address where, size_t bytes) {
    region* r = region_at(where);
    // Subtracting only after the offset is known to fit keeps the unsigned difference from
    // wrapping. In a region of 100 bytes, offset 98 allows 2 bytes but not 3.
    if (r == nullptr || where.offset > r->bytes || bytes > r->bytes - where.offset) return nullptr;
    return r->base + where.offset;
}

size_t far_room(far_address where) {
    region* r = region_at(where);
    if (r == nullptr || where.offset > r->bytes) return 0;
    return r->bytes - where.offset;
}

uint16_t far_peek_word(far_address where) {
    const auto* p = static_cast<const unsigned char*>(far_resolve(where, 2));
    if (p == nullptr) return 0;
    // Low byte first whatever the host's order: bytes 34 12 (hex) give 0x1234.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

far_address far_add(far_address where, uint16_t bytes) {
    return {static_cast<uint16_t>(where.offset + bytes), where.segment};
}

far_address far_register_routine(far_routine routine) {
    for (size_t i = 1; i < max_routines; ++i) {
        // Slots fill in order and empty only all together, so a routine registered earlier is met
        // before the first empty slot. Slot 3 has offset 48.
        if (routines[i] == routine || routines[i] == nullptr) {
            routines[i] = routine;
            return {static_cast<uint16_t>(i * 16), routine_segment};
        }
    }
    return {};
}

bool far_call(far_address entry, far_call_registers& registers) {
    if (entry.segment != routine_segment || entry.offset % 16 != 0) return false;
    size_t index = entry.offset / 16;
    if (index == 0 || index >= max_routines || routines[index] == nullptr) return false;
    routines[index](registers);
    return true;
}

void far_memory_reset() {
    ++far_memory_generation;
    regions.fill({});
    routines.fill(nullptr);
}
