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

void expect_same_code(size_t size, const std::vector<piece_at>& pieces, const std::string& what) {
    std::vector<uint8_t> whole(size, 0), data;
    for (const piece_at& p : pieces) {
        data.insert(data.end(), p.bytes.begin(), p.bytes.end());
        std::copy(p.bytes.begin(), p.bytes.end(), whole.begin() + static_cast<long>(p.at));
    }
    sparse_bytes sparse(size, data.data());
    for (size_t k = 0, from = 0; k < pieces.size(); from += pieces[k++].bytes.size())
        sparse.add(pieces[k].at, pieces[k].bytes.size(), from);
    std::vector<uint8_t> code;
    encode_xor(sparse, code);
    EXPECT_EQ(code, plain_code(whole)) << what;
    std::vector<uint8_t> decoded(size, 0);
    ASSERT_TRUE(decode_xor(code, decoded.data(), decoded.size())) << what;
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

}  // namespace
