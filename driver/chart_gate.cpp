/*
 * Reaches the driver through two tables of far addresses, one for each side, found through an
 * interrupt vector on the side's first open and remembered in its gate. An operation is sent by
 * reading the device's four-byte slot and calling the address held there; parameters and results
 * travel in the side's block, which the caller fills beforehand. chart_open has to come first:
 * until then a side has no table, its slots read as empty and calls to it do nothing.
 */
#include "driver/chart_gate.h"

#include "platform/interrupt_vectors.h"

int16_t driver_block[driver_block_words];
unsigned char pointer_block[pointer_block_bytes];

namespace {

constexpr uint16_t display_table_offset = 0x80;
constexpr uint16_t pointer_table_offset = 0xA8;

struct gate {
    bool opened = false;
    far_address table;
    // The table in host memory while far memory stays as it was when it
    // was resolved: every call reads its slot, without a lookup.
    const unsigned char* host = nullptr;
    size_t room = 0;
    // The far_generation value at which `host` was taken; once it differs, slot_entry resolves
    // again before touching the pointer.
    uint32_t resolved_at = 0;
    bool resolved = false;
};

gate display_gate;
gate pointer_gate;

gate& gate_of(chart_side side) {
    return side == chart_side::display ? display_gate : pointer_gate;
}

[[gnu::noinline]] void resolve(gate& g) {
    g.room = far_room(g.table);
    g.host = static_cast<const unsigned char*>(far_resolve(g.table, g.room));
    g.resolved_at = far_generation();
    g.resolved = true;
}

// A slot is four bytes, offset word before segment word, low byte first: device 3 lies in bytes 12
// to 15.
inline far_address slot_entry(gate& g, int16_t device) {
    if (!g.opened || device < 0 || device > 63) return {};
    if (!g.resolved || g.resolved_at != far_generation()) resolve(g);
    size_t at = 4 * static_cast<size_t>(device);
    // A slot past the table's region reads as empty, as a peek there does.
    if (g.host == nullptr || at + 4 > g.room) {
        far_address slot = far_add(g.table, static_cast<uint16_t>(at));
        return {far_peek_word(slot), far_peek_word(far_add(slot, 2))};
    }
    const unsigned char* p = g.host + at;
    return {static_cast<uint16_t>(p[0] | p[1] << 8), static_cast<uint16_t>(p[2] | p[3] << 8)};
}

}  // namespace

void chart_open(void* block, int16_t device, uint8_t vector, chart_side side) {
    gate& g = gate_of(side);
    if (!g.opened) {
        uint16_t offset = side == chart_side::display ? display_table_offset : pointer_table_offset;
        g.table = far_add(dos_get_vector(vector), offset);
        g.opened = true;
        g.resolved = false;
    }
    far_address entry = slot_entry(g, device);
    // The offset alone decides whether a slot is empty, whatever its segment says.
    if (entry.offset == 0) return;
    size_t bytes = side == chart_side::display ? sizeof driver_block : sizeof pointer_block;
    far_address at = far_register(block, bytes);
    far_call_registers registers{0, at.offset, at.segment};
    far_call(entry, registers);
}

void chart_call(uint16_t operation, int16_t device, chart_side side) {
    far_address entry = slot_entry(gate_of(side), device);
    if (entry.offset == 0) return;
    far_call_registers registers{operation, 0, 0};
    far_call(entry, registers);
}

bool chart_slot_present(int16_t device, chart_side side) {
    return slot_entry(gate_of(side), device).offset != 0;
}

// Put together byte by byte, low byte first, so neither alignment nor the machine's byte order
// matters.
int32_t pointer_result(int index) {
    const unsigned char* p = pointer_block + 4 * index;
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                                uint32_t{p[3]} << 24);
}
