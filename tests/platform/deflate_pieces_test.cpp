// The stream compressed in pieces: inflated by Python's zlib it gives the
// buffer back, its checksum included, for buffers around the piece size;
// the bytes are the same on any number of threads and whether the buffer
// is handed over at once or as it is filled; each piece finds its matches
// in the piece before it; a deflater left unfinished stops its helpers.
#include "platform/deflate_pieces.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "tests/support/test_machine.h"

namespace {

// Noise and long runs, so that pieces both match and fail to.
std::vector<uint8_t> mixed_bytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (size_t at = 0; at < size;) {
        const size_t run = std::min<size_t>(size - at, 1 + random() % 3000);
        const bool noise = random() % 2 == 0;
        const auto value = static_cast<uint8_t>(random());
        for (size_t i = 0; i < run; ++i)
            bytes[at + i] = noise ? static_cast<uint8_t>(random()) : value;
        at += run;
    }
    return bytes;
}

std::string as_text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// "same", or Python's complaint, for the stream inflated against the buffer.
std::string inflated_by_python(const std::vector<uint8_t>& stream,
                               const std::vector<uint8_t>& original) {
    temporary_directory dir;
    dir.write("stream.z", as_text(stream));
    dir.write("original", as_text(original));
    dir.write("check.py",
              "import zlib\n"
              "got = zlib.decompress(open('stream.z', 'rb').read())\n"
              "print('same' if got == open('original', 'rb').read() else 'differs')\n");
    const std::string command =
        "cd '" + dir.path() + "' && /usr/bin/python3 check.py > out.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::string out = dir.read("out.txt");
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

TEST(DeflatePieces, StreamsInflateToTheBufferAndDoNotDependOnTheThreads) {
    const size_t piece = deflate_piece_bytes;
    const size_t sizes[] = {0, 1, 1000, piece - 1, piece, piece + 1, 3 * piece + piece / 2};
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> data = mixed_bytes(size, static_cast<unsigned>(size));
        std::vector<uint8_t> alone;
        ASSERT_TRUE(deflate_in_pieces(data.data(), data.size(), 1, alone));
        EXPECT_EQ(inflated_by_python(alone, data), "same");
        for (int threads : {2, 3, 8}) {
            std::vector<uint8_t> shared;
            ASSERT_TRUE(deflate_in_pieces(data.data(), data.size(), threads, shared));
            EXPECT_EQ(shared, alone) << threads << " threads";
        }
    }
}

TEST(DeflatePieces, FillingAsItGoesGivesTheSameStream) {
    const std::vector<uint8_t> data = mixed_bytes(5 * deflate_piece_bytes + 77, 7);
    std::vector<uint8_t> at_once;
    ASSERT_TRUE(deflate_in_pieces(data.data(), data.size(), 4, at_once));
    // The buffer written in rows of 1001 bytes while the helpers wait for it.
    std::vector<uint8_t> buffer(data.size(), 0xEE);
    std::vector<uint8_t> filled;
    {
        piece_deflater deflater(buffer.data(), buffer.size(), 4);
        for (size_t at = 0; at < buffer.size(); at += 1001) {
            const size_t n = std::min<size_t>(1001, buffer.size() - at);
            std::copy_n(data.begin() + static_cast<ptrdiff_t>(at), n,
                        buffer.begin() + static_cast<ptrdiff_t>(at));
            deflater.filled(at + n);
        }
        ASSERT_TRUE(deflater.finish(filled));
    }
    EXPECT_EQ(filled, at_once);
}

TEST(DeflatePieces, EachPieceMatchesIntoThePieceBefore) {
    // 20 KB of noise over and over: only matches reaching back across a
    // piece's start keep each piece from holding the noise again.
    std::vector<uint8_t> noise(20000);
    std::mt19937 random(5);
    for (auto& b : noise) b = static_cast<uint8_t>(random());
    std::vector<uint8_t> data;
    while (data.size() < 8 * deflate_piece_bytes)
        data.insert(data.end(), noise.begin(), noise.end());
    std::vector<uint8_t> stream;
    ASSERT_TRUE(deflate_in_pieces(data.data(), data.size(), 3, stream));
    EXPECT_EQ(inflated_by_python(stream, data), "same");
    // The noise once and the matches; pieces that started afresh would hold
    // the noise eight times over.
    EXPECT_LT(stream.size(), 2 * noise.size());
}

TEST(DeflatePieces, AnUnfinishedDeflaterStopsItsHelpers) {
    std::vector<uint8_t> buffer(6 * deflate_piece_bytes, 1);
    {
        piece_deflater deflater(buffer.data(), buffer.size(), 4);
        deflater.filled(2 * deflate_piece_bytes + 5);
    }  // the helpers waiting for the rest must not hang the test
    SUCCEED();
}

}  // namespace
