// The native run-length code and the ByteRun1 decoder: the coding examples,
// round trips, and code that would overrun its length or its destination.
#include "files/run_length.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "files/picture_stream.h"

namespace {

using bytes = std::vector<uint8_t>;

bytes repeat(size_t count, uint8_t value) {
    return bytes(count, value);
}

// count distinct neighbours: 0, 1, 0, 1 ... never two equal in a row.
bytes alternating(size_t count) {
    bytes row(count);
    for (size_t i = 0; i < count; ++i) row[i] = static_cast<uint8_t>(i % 2);
    return row;
}

bytes pack(const bytes& row) {
    bytes code(packed_row_room(row.size()));
    int16_t length = pack_row(row.data(), code.data(), static_cast<int16_t>(row.size()));
    code.resize(static_cast<size_t>(length));
    return code;
}

bytes concat(std::initializer_list<bytes> parts) {
    bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

uint8_t ctl(int c) {
    return static_cast<uint8_t>(static_cast<int8_t>(c));
}

TEST(PackRow, CodesTheExamples) {
    struct example {
        const char* what;
        bytes row;
        bytes code;
    };
    const bytes seven_alt = alternating(127);
    const example cases[] = {
        {"80 zeros", repeat(80, 0), {80, 0}},
        {"200 equal", repeat(200, 9), {127, 9, 73, 9}},
        {"1 2 3 3 3", {1, 2, 3, 3, 3}, {ctl(-2), 1, 2, 3, 3}},
        {"one byte", {42}, {ctl(-1), 42}},
        {"two different", {4, 5}, {ctl(-2), 4, 5}},
        {"two equal", {4, 4}, {2, 4}},
        {"126 distinct", alternating(126), concat({{ctl(-126)}, alternating(126)})},
        {"127 distinct", seven_alt,
         concat({{ctl(-126)}, bytes(seven_alt.begin(), seven_alt.begin() + 126), {ctl(-1), 0}})},
        {"127 equal", repeat(127, 3), {127, 3}},
        {"128 equal", repeat(128, 3), {127, 3, ctl(-1), 3}},
        // The literal stops before the pair; the pair's bytes start a run.
        {"literal then pair", {1, 2, 2}, {ctl(-1), 1, 2, 2}},
    };
    for (const auto& c : cases) EXPECT_EQ(pack(c.row), c.code) << c.what;
}

TEST(PackRow, NeverWritesTheReservedControlsAndStaysWithinTheWorstCase) {
    // A row mixing runs and literals of every length near the limits.
    bytes row;
    for (int n = 1; n <= 130; n += 3) {
        bytes run = repeat(static_cast<size_t>(n), static_cast<uint8_t>(n));
        bytes lit = alternating(static_cast<size_t>(n));
        for (auto& b : lit) b = static_cast<uint8_t>(b + 200);
        row.insert(row.end(), run.begin(), run.end());
        row.insert(row.end(), lit.begin(), lit.end());
    }
    row.resize(2048);
    bytes code = pack(row);
    ASSERT_LE(code.size(), packed_row_room(row.size()));
    for (size_t i = 0; i < code.size();) {
        int c = static_cast<int8_t>(code[i]);
        ASSERT_TRUE(c != 0 && c != -127 && c != -128) << "at " << i;
        i += c > 0 ? 2 : static_cast<size_t>(1 - c);
    }
    bytes back(2048);
    bool overran = true;
    int16_t n = unpack_row(back.data(), code.data(), static_cast<int16_t>(code.size()), back.size(),
                           overran);
    EXPECT_FALSE(overran);
    EXPECT_EQ(n, 2048);
    EXPECT_EQ(back, row);
}

// A lone byte before each pair is the costliest row: a literal of one (two
// code bytes) and a run of two (two more) for every three row bytes.
TEST(PackRow, TheCostliestRowFitsTheWorstCase) {
    bytes row(2048);
    for (size_t i = 0; i < row.size(); ++i) row[i] = i % 3 == 0 ? 1 : 2;
    bytes code(2 * row.size());
    const int16_t length = pack_row(row.data(), code.data(), static_cast<int16_t>(row.size()));
    // 682 groups of 1 2 2, then 1 2: a literal of two.
    EXPECT_EQ(length, 4 * (2048 / 3) + 3);
    EXPECT_LE(static_cast<size_t>(length), packed_row_room(row.size()));
    EXPECT_EQ(code[0], ctl(-1));
    EXPECT_EQ(code[2], 2);
}

TEST(ScanRun, LooksOnlyAtTheRowAndDoesNotMove) {
    const uint8_t data[] = {7, 7, 7, 7};
    run_coder.source = data;
    uint8_t value = 0;
    EXPECT_EQ(scan_run(3, value), 3);  // the fourth 7 lies past the row
    EXPECT_EQ(value, 7);
    EXPECT_EQ(run_coder.source, data);
    const uint8_t lit[] = {1, 2, 3, 3};
    run_coder.source = lit;
    EXPECT_EQ(scan_run(3, value), -3);  // the pair 3 3 is cut by the row's end
}

TEST(UnpackRow, UnitsOfEveryKind) {
    struct unit_case {
        const char* what;
        bytes code;
        bytes expected;
    };
    bytes big = concat({{ctl(-128)}, alternating(128)});
    const unit_case cases[] = {
        {"empty unit", {0}, {}},
        {"copy of 128", big, alternating(128)},
        {"run", {3, 9}, {9, 9, 9}},
        {"mixed", {2, 1, 0, ctl(-2), 5, 6}, {1, 1, 5, 6}},
    };
    for (const auto& c : cases) {
        bytes out(256, 0xEE);
        bool overran = true;
        int16_t n = unpack_row(out.data(), c.code.data(), static_cast<int16_t>(c.code.size()),
                               out.size(), overran);
        EXPECT_FALSE(overran) << c.what;
        ASSERT_EQ(n, static_cast<int16_t>(c.expected.size())) << c.what;
        EXPECT_TRUE(std::equal(c.expected.begin(), c.expected.end(), out.begin())) << c.what;
        EXPECT_EQ(out[c.expected.size()], 0xEE) << c.what;
    }
}

// A unit that would read past the code length or write past the capacity is
// not carried out: what came before it stays, nothing beyond is touched.
TEST(UnpackRow, StopsAtAUnitThatWouldOverrun) {
    struct overrun_case {
        const char* what;
        bytes code;
        int16_t length;  // the stored code length
        size_t capacity;
        int16_t written;
        bool overran;
    };
    const overrun_case cases[] = {
        {"literal longer than the code", {1, 7, ctl(-5), 1, 2}, 5, 16, 1, true},
        {"run without its value", {2, 4, 3}, 3, 16, 2, true},
        {"run past the capacity", {2, 4, 100, 4}, 4, 16, 2, true},
        {"literal past the capacity", {ctl(-3), 1, 2, 3}, 4, 2, 0, true},
        {"exactly the capacity", {4, 1}, 2, 4, 4, false},
    };
    for (const auto& c : cases) {
        bytes out(c.capacity + 8, 0xEE);
        bool overran = false;
        int16_t n = unpack_row(out.data(), c.code.data(), c.length, c.capacity, overran);
        EXPECT_EQ(n, c.written) << c.what;
        EXPECT_EQ(overran, c.overran) << c.what;
        for (size_t i = c.capacity; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << c.what;
    }
}

TEST(ByteRun1, DecodesItsOwnConvention) {
    // 2 literals, a run of 3 (n = -2), a no-op, 1 literal.
    const bytes code = {1, 10, 11, ctl(-2), 12, ctl(-128), 0, 13};
    memory_source source(code.data(), code.size());
    uint8_t row[6] = {};
    ASSERT_TRUE(decode_byterun1(source, row, sizeof row));
    EXPECT_EQ(bytes(row, row + 6), (bytes{10, 11, 12, 12, 12, 13}));
}

TEST(ByteRun1, RefusesOverrunsAndShortReads) {
    const bytes cases[] = {
        {2, 1, 2, 3},  // 3 literals into a row of 2
        {ctl(-2), 5},  // a run of 3 into a row of 2
        {0},           // one byte, then the data ends
        {ctl(-128)},   // only a no-op
    };
    for (const auto& code : cases) {
        memory_source source(code.data(), code.size());
        uint8_t row[2];
        EXPECT_FALSE(decode_byterun1(source, row, sizeof row));
    }
}

// Read ahead in blocks, rows whose units straddle the blocks' ends must
// decode to the bytes they were made of, and damage must still be found.
TEST(ByteRun1, DecodesRowsReadAheadAcrossBlocks) {
    const size_t row_length = 301;
    bytes code, expected;
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    };
    for (int r = 0; r < 400; ++r) {
        size_t p = 0;
        while (p < row_length) {
            size_t left = row_length - p;
            size_t count = 1 + static_cast<size_t>(next()) % (left < 128 ? left : 128);
            if (next() % 2 == 0 && count >= 2) {
                uint8_t v = static_cast<uint8_t>(next());
                code.push_back(static_cast<uint8_t>(257 - count));
                code.push_back(v);
                expected.insert(expected.end(), count, v);
            } else {
                code.push_back(static_cast<uint8_t>(count - 1));
                for (size_t i = 0; i < count; ++i) {
                    uint8_t v = static_cast<uint8_t>(next());
                    code.push_back(v);
                    expected.push_back(v);
                }
            }
            if (next() % 7 == 0) code.push_back(ctl(-128));
            p += count;
        }
    }
    ASSERT_GT(code.size(), size_t{3 * 8192});  // several blocks read ahead
    memory_source memory(code.data(), code.size());
    buffered_source source(memory);
    bytes decoded(expected.size());
    for (size_t r = 0; r < 400; ++r)
        ASSERT_TRUE(decode_byterun1(source, decoded.data() + r * row_length, row_length)) << r;
    EXPECT_EQ(decoded, expected);
    uint8_t extra = 0;
    EXPECT_FALSE(source.take(extra));

    // The same code one byte short, and with a run too long for its row.
    memory_source cut(code.data(), code.size() - 1);
    buffered_source short_source(cut);
    bool all = true;
    for (size_t r = 0; r < 400 && all; ++r)
        all = decode_byterun1(short_source, decoded.data(), row_length);
    EXPECT_FALSE(all);
    bytes overlong(200, 0);
    overlong.push_back(ctl(-127));  // 128 bytes into the 50 left
    overlong.push_back(9);
    memory_source long_memory(overlong.data(), overlong.size());
    buffered_source long_source(long_memory);
    uint8_t row[150];
    EXPECT_FALSE(decode_byterun1(long_source, row, sizeof row));
}

}  // namespace
