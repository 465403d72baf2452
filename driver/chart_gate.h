// The two call gates to the chart driver: finding its entry tables through
// the interrupt vector, and calling one operation of device 0 with the
// parameter blocks the program owns.
#pragma once

#include <cstdint>

#include "platform/far_memory.h"

enum class chart_side { display, pointer };

inline constexpr int driver_block_words = 70;
inline constexpr int pointer_block_bytes = 40;

// The parameter blocks, written before and read after each operation.
extern int16_t driver_block[driver_block_words];
extern unsigned char pointer_block[pointer_block_bytes];

// Opens one side: on its first open, remembers the table address from the
// vector; then calls slot `device` with AX = 0 and BX:CX = the block.
void chart_open(void* block, int16_t device, uint8_t vector, chart_side side);
// Calls operation `operation` of slot `device`; empty slots do nothing.
void chart_call(uint16_t operation, int16_t device, chart_side side);
// Whether slot `device` of a side's remembered table has an entry.
bool chart_slot_present(int16_t device, chart_side side);

// The pointer block's 32-bit results d0 .. d3.
int32_t pointer_result(int index);
