// The code of a step's page change, made from pieces with zeros between
// them, is byte for byte the code of the whole string written out, and
// decodes to that string: runs that cross from one piece into the next or
// into the zeros around it, pieces of zeros, pieces side by side, and runs
// of three and of four.
#include "core/undo_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

struct piece_at {
    size_t at;
    std::vector<uint8_t> bytes;
};

// The code as the format states it, from the string written out: from each
// place, the run of equal bytes there; four or more are a run, fewer join
// the literal bytes before the next run.
std::vector<uint8_t> plain_code(const std::vector<uint8_t>& s) {
    std::vector<uint8_t> out;
    auto varint = [&](size_t v) {
        for (; v >= 0x80; v >>= 7) out.push_back(static_cast<uint8_t>(v | 0x80));
        out.push_back(static_cast<uint8_t>(v));
    };
    size_t literal = 0, i = 0;
    auto flush = [&](size_t end) {
        if (end == literal) return;
        varint((end - literal) * 2);
        out.insert(out.end(), s.begin() + static_cast<long>(literal),
                   s.begin() + static_cast<long>(end));
    };
    while (i < s.size()) {
        size_t j = i;
        while (j < s.size() && s[j] == s[i]) ++j;
        if (j - i >= 4) {
            flush(i);
            varint((j - i) * 2 + 1);
            out.push_back(s[i]);
            literal = j;
        }
        i = j;
    }
    flush(s.size());
    return out;
}

std::vector<uint8_t> code_of(size_t size, const std::vector<piece_at>& pieces) {
    code_bytes out;
    xor_coder coder(size, out);
    for (const piece_at& p : pieces) {
        coder.zeros(p.at - coder.taken());
        coder.bytes(p.bytes.data(), p.bytes.size());
    }
    coder.finish();
    return {out.data(), out.data() + out.size()};
}

void expect_same_code(size_t size, const std::vector<piece_at>& pieces, const std::string& what) {
    std::vector<uint8_t> whole(size, 0);
    for (const piece_at& p : pieces)
        std::copy(p.bytes.begin(), p.bytes.end(), whole.begin() + static_cast<long>(p.at));
    const std::vector<uint8_t> code = code_of(size, pieces);
    EXPECT_EQ(code, plain_code(whole)) << what;
    std::vector<uint8_t> decoded(size, 0);
    ASSERT_TRUE(decode_xor(code.data(), code.size(), decoded.data(), decoded.size())) << what;
    EXPECT_EQ(decoded, whole) << what;
}

TEST(UndoCode, PiecesCodeAsTheWholeStringWrittenOut) {
    using bytes = std::vector<uint8_t>;
    const std::vector<std::pair<std::string, std::pair<size_t, std::vector<piece_at>>>> cases = {
        {"no piece", {40, {}}},
        {"empty string", {0, {}}},
        {"a piece of zeros amid zeros", {30, {{10, bytes(8, 0)}}}},
        {"a run of 7s across two pieces side by side", {24, {{4, {1, 7, 7}}, {7, {7, 7, 2}}}}},
        {"zeros of a piece joining the zeros around it", {40, {{3, {0, 0, 5, 0, 0}}}}},
        {"a run of three and a run of four", {20, {{0, {9, 9, 9, 4, 4, 4, 4, 1}}}}},
        {"pieces at both ends", {12, {{0, {3, 3}}, {9, {0, 6, 6}}}}},
        {"a run that stops at a piece's end before zeros", {16, {{2, {5, 5, 5, 5, 5}}}}},
        {"literal bytes across a gap of fewer than four zeros", {14, {{1, {1, 2}}, {6, {3, 4}}}}},
        {"one piece holding the whole string", {9, {{0, {1, 2, 3, 3, 3, 3, 0, 0, 8}}}}},
    };
    for (const auto& [what, c] : cases) expect_same_code(c.first, c.second, what);
}

// Strings of rows with a piece in each, as undo makes them: few values, so
// that runs of every length meet the pieces' ends.
TEST(UndoCode, RandomPiecesCodeAsTheWholeStringWrittenOut) {
    std::mt19937 random(3);
    for (int trial = 0; trial < 400; ++trial) {
        const size_t rows = 1 + random() % 12, row = 1 + random() % 40;
        std::vector<piece_at> pieces;
        for (size_t y = 0; y < rows; ++y) {
            if (random() % 4 == 0) continue;
            size_t from = random() % row, to = from + random() % (row - from + 1);
            if (random() % 3 == 0) from = 0, to = row;  // whole rows meet end to end
            piece_at p{y * row + from, {}};
            for (size_t k = from; k < to; ++k)
                p.bytes.push_back(static_cast<uint8_t>(random() % 3 == 0 ? random() % 3 : 0));
            if (!p.bytes.empty()) pieces.push_back(p);
        }
        expect_same_code(rows * row, pieces, "trial " + std::to_string(trial));
        if (::testing::Test::HasFailure()) return;
    }
}

// Strings that meet the coder's eight-byte steps at every place: runs of
// three, four and five across a word's edge, a run at the very end, all
// zeros, all different, all one byte. Each is coded whole, cut in two at
// every place, and with its zeros handed over as zeros.
std::vector<std::pair<std::string, std::vector<uint8_t>>> word_edge_strings() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
    auto different = [](size_t n) {
        std::vector<uint8_t> s(n);
        for (size_t i = 0; i < n; ++i) s[i] = static_cast<uint8_t>(1 + i % 250);
        return s;
    };
    for (size_t length : {3, 4, 5})
        for (size_t at = 0; at + length <= 26; ++at) {
            std::vector<uint8_t> s = different(26);
            std::fill_n(s.begin() + static_cast<long>(at), length, uint8_t{0xEE});
            cases.push_back(
                {"a run of " + std::to_string(length) + " at " + std::to_string(at), s});
            std::fill_n(s.begin() + static_cast<long>(at), length, uint8_t{0});
            cases.push_back({"zeros: " + std::to_string(length) + " at " + std::to_string(at), s});
        }
    for (size_t n = 8; n <= 24; ++n)
        for (size_t length : {3, 4, 9}) {
            std::vector<uint8_t> s = different(n);
            if (length > n) continue;
            std::fill(s.end() - static_cast<long>(length), s.end(), uint8_t{7});
            cases.push_back(
                {"a run of " + std::to_string(length) + " ending a string of " + std::to_string(n),
                 s});
        }
    for (size_t n : {1, 3, 4, 7, 8, 11, 12, 16, 19, 64})
        for (uint8_t b : {uint8_t{0}, uint8_t{5}}) {
            cases.push_back({"all " + std::to_string(b) + ", " + std::to_string(n),
                             std::vector<uint8_t>(n, b)});
        }
    for (size_t n : {1, 2, 7, 8, 9, 10, 11, 12, 17, 40})
        cases.push_back({"all different, " + std::to_string(n), different(n)});
    // Runs of four side by side, and of two, whose edges fall on every place.
    std::vector<uint8_t> fours, twos;
    for (int k = 0; k < 9; ++k) fours.insert(fours.end(), 4, static_cast<uint8_t>(k % 3));
    for (int k = 0; k < 20; ++k) twos.insert(twos.end(), 2, static_cast<uint8_t>(1 + k % 2));
    cases.push_back({"runs of four side by side", fours});
    cases.push_back({"runs of two side by side", twos});
    return cases;
}

TEST(UndoCode, WordEdgesCodeAsTheWholeStringWrittenOut) {
    for (const auto& [what, s] : word_edge_strings()) {
        expect_same_code(s.size(), {{0, s}}, what + ", whole");
        for (size_t cut = 1; cut < s.size(); ++cut)
            expect_same_code(s.size(),
                             {{0, {s.begin(), s.begin() + static_cast<long>(cut)}},
                              {cut, {s.begin() + static_cast<long>(cut), s.end()}}},
                             what + ", cut at " + std::to_string(cut));
        // Each stretch of zeros handed over as zeros, the rest as pieces.
        std::vector<piece_at> pieces;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == 0) continue;
            if (pieces.empty() || pieces.back().at + pieces.back().bytes.size() != i)
                pieces.push_back({i, {}});
            pieces.back().bytes.push_back(s[i]);
        }
        expect_same_code(s.size(), pieces, what + ", zeros apart");
        if (::testing::Test::HasFailure()) return;
    }
}

// Long strings of runs of every length from one to twelve, whole and cut
// into pieces of every length: the coder's word steps meet every kind of
// edge.
TEST(UndoCode, LongRandomRunsCodeAsTheWholeStringWrittenOut) {
    std::mt19937 random(11);
    for (int trial = 0; trial < 60; ++trial) {
        std::vector<uint8_t> s;
        const size_t n = 200 + random() % 3000;
        while (s.size() < n)
            s.insert(s.end(), 1 + random() % 12,
                     static_cast<uint8_t>(random() % 4 == 0 ? 0 : random() % 3));
        s.resize(n);
        expect_same_code(n, {{0, s}}, "trial " + std::to_string(trial) + ", whole");
        std::vector<piece_at> pieces;
        for (size_t at = 0; at < n;) {
            const size_t length = std::min(n - at, size_t{1} + random() % 40);
            if (random() % 5 != 0)  // else left to the zeros between pieces
                pieces.push_back({at,
                                  {s.begin() + static_cast<long>(at),
                                   s.begin() + static_cast<long>(at + length)}});
            else
                std::fill_n(s.begin() + static_cast<long>(at), length, uint8_t{0});
            at += length;
        }
        expect_same_code(n, pieces, "trial " + std::to_string(trial) + ", in pieces");
        if (::testing::Test::HasFailure()) return;
    }
}

// Counts whose code takes one byte more, 64 and 8192 (a count is coded
// doubled, in seven bits a byte), for literal bytes and runs, at the start,
// in the middle and at the end of strings whose length crosses those too.
TEST(UndoCode, CountsAtTheEdgesOfTheirLengthCodeAsTheWholeStringWrittenOut) {
    for (size_t length : {63, 64, 65, 8191, 8192, 8193})
        for (size_t before : {0, 1, 5, 60, 8190})
            for (size_t after : {0, 3, 70, 8200})
                for (bool literal : {true, false}) {
                    std::vector<uint8_t> s(before + length + after, 0);
                    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint8_t>(1 + i % 200);
                    if (!literal)
                        std::fill_n(s.begin() + static_cast<long>(before), length, uint8_t{0});
                    // Runs of four around the stretch, so that it stands alone.
                    if (before >= 4)
                        std::fill(s.begin(), s.begin() + static_cast<long>(before), uint8_t{9});
                    if (after >= 4)
                        std::fill(s.end() - static_cast<long>(after), s.end(), uint8_t{9});
                    const std::string what = std::to_string(before) + " + " +
                                             (literal ? "literal " : "run ") +
                                             std::to_string(length) + " + " + std::to_string(after);
                    expect_same_code(s.size(), {{0, s}}, what);
                    const size_t half = s.size() / 2;
                    expect_same_code(s.size(),
                                     {{0, {s.begin(), s.begin() + static_cast<long>(half)}},
                                      {half, {s.begin() + static_cast<long>(half), s.end()}}},
                                     what + ", in halves");
                    if (::testing::Test::HasFailure()) return;
                }
}

// A code of megabytes, which outgrows the room it starts in, given as
// rows with zeros between them as undo gives a whole page that changed.
TEST(UndoCode, ALargeCodeIsTheWholeStringWrittenOut) {
    std::mt19937 random(5);
    const size_t row = 4096, rows = 700;
    std::vector<piece_at> pieces;
    for (size_t y = 0; y < rows; ++y) {
        piece_at p{y * row + 16, std::vector<uint8_t>(row - 32)};
        for (uint8_t& b : p.bytes) b = static_cast<uint8_t>(random() % 8 == 0 ? 0 : random());
        pieces.push_back(std::move(p));
    }
    expect_same_code(row * rows, pieces, "700 rows");
}

// Decoding XORs into what is there: a run or literal bytes laid on a page
// that is not zero give before ^ after, and a run of zeros leaves it.
TEST(UndoCode, DecodingXorsIntoThePage) {
    std::vector<uint8_t> s(100, 0);
    for (size_t i = 10; i < 30; ++i) s[i] = 0x5A;                         // a run
    for (size_t i = 40; i < 61; ++i) s[i] = static_cast<uint8_t>(i * 7);  // literal bytes
    std::vector<uint8_t> page(100), expected(100);
    for (size_t i = 0; i < page.size(); ++i) {
        page[i] = static_cast<uint8_t>(i * 13 + 1);
        expected[i] = static_cast<uint8_t>(page[i] ^ s[i]);
    }
    const std::vector<uint8_t> code = plain_code(s);
    ASSERT_TRUE(decode_xor(code.data(), code.size(), page.data(), page.size()));
    EXPECT_EQ(page, expected);
}

// A code decoded into two stretches, cut at every place, gives what it
// gives whole: tokens go on from one stretch into the next, and the bytes
// there are XORed, not replaced.
TEST(UndoCode, DecodingInStretchesGivesTheWholeString) {
    for (const auto& [what, s] : word_edge_strings()) {
        const std::vector<uint8_t> code = plain_code(s);
        ASSERT_TRUE(xor_code_fills(code.data(), code.size(), s.size())) << what;
        for (size_t cut = 0; cut <= s.size(); ++cut) {
            std::vector<uint8_t> page(s.size()), expected(s.size());
            for (size_t i = 0; i < s.size(); ++i) {
                page[i] = static_cast<uint8_t>(i * 29 + 3);
                expected[i] = static_cast<uint8_t>(page[i] ^ s[i]);
            }
            xor_decoder decoder(code.data(), code.size());
            decoder.into(page.data(), cut);
            decoder.into(page.data() + cut, s.size() - cut);
            EXPECT_EQ(page, expected) << what << ", cut at " << cut;
        }
        if (::testing::Test::HasFailure()) return;
    }
}

// Codes that do not fill the bytes exactly are refused.
TEST(UndoCode, CodesThatDoNotFillTheBytesAreRefused) {
    using bytes = std::vector<uint8_t>;
    const std::vector<std::pair<std::string, bytes>> cases = {
        {"too short", {4 << 1 | 1, 9}},
        {"too long", {12 << 1 | 1, 9}},
        {"a run without its byte", {10 << 1 | 1}},
        {"literal bytes cut short", {10 << 1, 1, 2, 3}},
        {"a count beyond the bytes", {0xFF, 0xFF, 0xFF, 0x7F, 1}},
        {"nothing", {}},
    };
    for (const auto& [what, code] : cases) {
        std::vector<uint8_t> out(10, 0x33);
        EXPECT_FALSE(xor_code_fills(code.data(), code.size(), out.size())) << what;
        EXPECT_FALSE(decode_xor(code.data(), code.size(), out.data(), out.size())) << what;
        EXPECT_EQ(out, std::vector<uint8_t>(10, 0x33)) << what << ": the bytes were changed";
    }
}

}  // namespace
