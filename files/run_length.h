// Run-length coding of picture rows, two conventions side by side.
//
// Native code (compression 2): control byte c, signed. +1..+127: a run, the
// next byte c times. 0: nothing. -1..-128: a literal of -c bytes. Each row
// carries its code length before it in the file; the code has no end mark.
//
// Standard ByteRun1 (IFF ILBM, compression 1): control byte n, signed.
// 0..127: n + 1 literal bytes. -1..-127: the next byte -n + 1 times. -128:
// nothing. The row ends when it is complete.
#pragma once

#include <cstddef>
#include <cstdint>

class byte_source;
class buffered_source;

// Where pack_row stands: the next source byte and the start of the code, so
// scan_run can look ahead and pack_row can count what it wrote.
struct run_coder_state {
    const uint8_t* source = nullptr;
    uint8_t* destination = nullptr;
};
extern run_coder_state run_coder;

// The worst-case code length of a row. A literal costs one byte more than
// it holds, and short of its 126-byte limit it ends only where a run of two
// or more begins, so the costliest row is a lone byte before each pair: four
// code bytes for three, and one more for a literal at the end.
constexpr size_t packed_row_room(size_t row_length) {
    return row_length + (row_length + 2) / 3 + 1;
}

// The next unit at run_coder.source with `remaining` (>= 1) row bytes left:
// +L for a run of L bytes of `value`, -L for a literal of L bytes. Does not
// move the position.
int8_t scan_run(int16_t remaining, uint8_t& value);

// Codes `length` bytes into destination (at least packed_row_room bytes);
// returns the code length. Runs of 2..127, literals of 1..126.
int16_t pack_row(const uint8_t* source, uint8_t* destination, int16_t length);

// Decodes units of native code until code_length bytes are used; returns the
// bytes written. A unit that would read past the code or write past
// `capacity` is not carried out: decoding stops there and `overran` is set.
int16_t unpack_row(uint8_t* destination, const uint8_t* code, int16_t code_length, size_t capacity,
                   bool& overran);

// Reads ByteRun1 from the source until exactly row_length bytes are written.
// False for a short read or a unit that would go past the row.
bool decode_byterun1(byte_source& source, uint8_t* destination, size_t row_length);
bool decode_byterun1(buffered_source& source, uint8_t* destination, size_t row_length);
