/*
 * Codes and decodes rows in two run-length schemes whose signs are opposite. In the native code,
 * made by pack_row and read by unpack_row, a positive control byte repeats the next byte and a
 * negative one announces literals. In ByteRun1, read by the two decode_byterun1 forms, negative
 * means repeat. Each decoder checks a unit against the room left in the row before writing it.
 */
#include "files/run_length.h"

#include <cstring>

#include "files/picture_stream.h"

// Shared by scan_run and pack_row, so only one row can be packed at a time.
run_coder_state run_coder;

namespace {
constexpr int max_run = 127;
constexpr int max_literal = 126;
}  // namespace

// Looks at the bytes from run_coder.source on and returns the next unit's control byte: the length
// of a run, or minus the length of a literal. It does not advance the source; pack_row does.
// `remaining` must be at least 1, since the first byte is read unasked.
int8_t scan_run(int16_t remaining, uint8_t& value) {
    const uint8_t* s = run_coder.source;
    int r = remaining;
    value = s[0];
    if (r >= 2 && s[1] == s[0]) {
        int limit = r < max_run ? r : max_run;
        int length = 2;
        while (length < limit && s[length] == s[0]) ++length;
        return static_cast<int8_t>(length);
    }
    int limit = r < max_literal ? r : max_literal;
    int length = 1;
    // A literal ends before the first byte that equals the one after it.
    while (length < limit && !(length + 1 < r && s[length] == s[length + 1])) ++length;
    return static_cast<int8_t>(-length);
}

// The bytes 5 5 5 7 8 8 become 3 5, -1 7, 2 8: the literal stops at 7 because 8 starts a run. A
// run of 200 equal bytes is split into 127 and 73. The destination must have room for the
// costliest code, as nothing here checks it; a length of 0 writes nothing and returns 0.
int16_t pack_row(const uint8_t* source, uint8_t* destination, int16_t length) {
    run_coder.source = source;
    run_coder.destination = destination;
    uint8_t* out = destination;
    int r = length;
    while (r > 0) {
        uint8_t value = 0;
        int8_t c = scan_run(static_cast<int16_t>(r), value);
        *out++ = static_cast<uint8_t>(c);
        int count = c > 0 ? c : -c;
        if (c > 0) {
            *out++ = value;
        } else {
            std::memcpy(out, run_coder.source, static_cast<size_t>(count));
            out += count;
        }
        run_coder.source += count;
        r -= count;
    }
    return static_cast<int16_t>(out - run_coder.destination);
}

// Returns the bytes unpacked, which may be fewer than the capacity, so a caller that needs a full
// row must compare. When a unit lacks code bytes or room, overran is set and the count covers only
// the units before it.
int16_t unpack_row(uint8_t* destination, const uint8_t* code, int16_t code_length, size_t capacity,
                   bool& overran) {
    overran = false;
    size_t written = 0;
    int k = code_length;
    while (k > 0) {
        int c = static_cast<int8_t>(*code);
        if (c > 0) {
            if (k < 2 || written + static_cast<size_t>(c) > capacity) {
                overran = true;
                break;
            }
            std::memset(destination + written, code[1], static_cast<size_t>(c));
            written += static_cast<size_t>(c);
            code += 2;
            k -= 2;
        } else {
            // A control byte of 0 is an empty literal: it uses up one code byte, so the loop still
            // moves on. -128 is a literal of 128 bytes here, not the idle byte it is in ByteRun1.
            size_t count = static_cast<size_t>(-c);
            if (static_cast<size_t>(k) < 1 + count || written + count > capacity) {
                overran = true;
                break;
            }
            if (count > 0) std::memcpy(destination + written, code + 1, count);
            written += count;
            code += 1 + count;
            k -= static_cast<int>(1 + count);
        }
    }
    return static_cast<int16_t>(written);
}

// A control of 2 copies the next 3 bytes, -2 repeats the next byte 3 times, and -128 does nothing.
// A unit may not cross the end of the row. On false the destination may be partly filled.
bool decode_byterun1(byte_source& source, uint8_t* destination, size_t row_length) {
    size_t p = 0;
    while (p < row_length) {
        uint8_t control = 0;
        if (source.read(&control, 1) != 1) return false;
        int n = static_cast<int8_t>(control);
        if (n >= 0) {
            size_t count = static_cast<size_t>(n) + 1;
            if (count > row_length - p) return false;
            if (source.read(destination + p, count) != count) return false;
            p += count;
        } else if (n != -128) {
            size_t count = static_cast<size_t>(-n) + 1;
            uint8_t value = 0;
            if (count > row_length - p) return false;
            if (source.read(&value, 1) != 1) return false;
            std::memset(destination + p, value, count);
            p += count;
        }
    }
    return true;
}

// Gives the same result as the general form, but decodes straight from the block read ahead while
// a whole unit is sure to be there.
bool decode_byterun1(buffered_source& source, uint8_t* destination, size_t row_length) {
    // The longest unit is a control byte and 128 literal bytes.
    constexpr size_t longest_unit = 129;
    size_t p = 0;
    while (p < row_length) {
        size_t available = 0;
        const uint8_t* start = source.ahead(available);
        if (available < longest_unit) {
            // Near the end of what was read ahead: one unit the careful way.
            uint8_t peek = 0;
            if (!source.take(peek)) return false;
            int n = static_cast<int8_t>(peek);
            size_t count = n >= 0 ? static_cast<size_t>(n) + 1 : static_cast<size_t>(1 - n);
            // Must come before the length check: the count worked out for -128 is 129 and means
            // nothing.
            if (n == -128) continue;
            if (count > row_length - p) return false;
            if (n >= 0) {
                if (source.read(destination + p, count) != count) return false;
            } else {
                uint8_t value = 0;
                if (!source.take(value)) return false;
                std::memset(destination + p, value, count);
            }
            p += count;
            continue;
        }
        const uint8_t* in = start;
        // The last place where a unit may start and still lie wholly in the block. With 8192 bytes
        // ahead that is offset 8063, so the inner loop needs no check for the end of the input.
        const uint8_t* last = start + available - longest_unit;
        bool bad = false;
        while (p < row_length && in <= last) {
            int n = static_cast<int8_t>(*in++);
            if (n >= 0) {
                size_t count = static_cast<size_t>(n) + 1;
                if (count > row_length - p) {
                    bad = true;
                    break;
                }
                std::memcpy(destination + p, in, count);
                in += count;
                p += count;
            } else if (n != -128) {
                size_t count = static_cast<size_t>(1 - n);
                if (count > row_length - p) {
                    bad = true;
                    break;
                }
                std::memset(destination + p, *in++, count);
                p += count;
            }
        }
        // Takes the bytes used from the buffered source, also after a bad unit. `in` is at most
        // `available` past `start`, so the skip stays within the block.
        source.skip(static_cast<size_t>(in - start));
        if (bad) return false;
    }
    return true;
}
