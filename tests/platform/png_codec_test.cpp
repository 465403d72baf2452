// Indexed PNGs written by the encoder: read back by libpng and by netpbm's
// pngtopnm, with the palette and every index given, at 1, 2, 4 and 8 bits,
// for odd widths, a single row, a single column and pictures larger than
// one piece of the compressed stream; the same bytes on any number of
// threads.
#include "platform/png_codec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/deflate_pieces.h"
#include "tests/support/test_machine.h"

namespace {

// In the good cases colours is at most 2 to the power of bit_depth, and may be less, as with 11
// colours at 4 bits.
struct picture_case {
    int width, height, bit_depth, colours;
};

// The index depends on both x and y, so swapped or shifted rows and columns show up. The remainder
// keeps it below colours: with 16 colours, (4, 3) gives 28 + 39 + 2 = 69, and so 5.
uint8_t index_at(const picture_case& c, int x, int y) {
    return static_cast<uint8_t>((x * 7 + y * 13 + x * y / 5) % c.colours);
}

// Entries told apart by their red alone, green and blue not grey, so that
// netpbm writes them as colours.
std::vector<uint8_t> palette_of(int colours) {
    // Three bytes an entry, wrapped at 256: entry 100 is 100, 155, 45, the last from 301.
    std::vector<uint8_t> p;
    for (int j = 0; j < colours; ++j)
        p.insert(p.end(), {static_cast<uint8_t>(j), static_cast<uint8_t>(255 - j),
                           static_cast<uint8_t>(j * 3 + 1)});
    return p;
}

// Gives back whatever the encoder left in out, even when it fails: the expectation here doesn't
// stop the test, so callers check the result before they index into it.
std::vector<uint8_t> encoded(const picture_case& c, int threads) {
    set_png_encoder_threads(threads);
    const std::vector<uint8_t> palette = palette_of(c.colours);
    // One index to a byte at every bit depth; packing them is left to the encoder.
    const auto rows = [&c](int y, uint8_t* indexes) {
        for (int x = 0; x < c.width; ++x) indexes[x] = index_at(c, x, y);
    };
    std::vector<uint8_t> out;
    std::string error;
    const bool ok = encode_indexed_png(c.width, c.height, c.bit_depth, rows, palette.data(),
                                       c.colours, out, error);
    // The thread setting outlives the call, so it is put back to 0 before anything is checked and
    // no later test inherits it.
    set_png_encoder_threads(0);
    EXPECT_TRUE(ok) << error;
    return out;
}

// pngtopnm's picture: width, height and red, green, blue bytes.
struct ppm_picture {
    int width = 0, height = 0;
    std::string samples;
};

// Runs the tool through the shell with its messages kept in a file, so that a failure can print
// them. A header that can't be read gives an empty picture, which the callers' size checks catch.
ppm_picture through_pngtopnm(const std::vector<uint8_t>& png) {
    temporary_directory dir;
    dir.write("in.png", std::string(png.begin(), png.end()));
    const std::string command = "pngtopnm '" + dir.file("in.png") + "' > '" + dir.file("out.ppm") +
                                "' 2> '" + dir.file("error.txt") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << dir.read("error.txt");
    const std::string text = dir.read("out.ppm");
    ppm_picture p;
    int maxval = 0, used = 0;
    // %n isn't counted in sscanf's result, hence 3. A maxval of 255 means one byte a sample.
    if (std::sscanf(text.c_str(), "P6 %d %d %d%n", &p.width, &p.height, &maxval, &used) != 3 ||
        maxval != 255)
        return {};
    // One whitespace byte ends the header: after "P6 1 1 255" used is 10 and the samples start at
    // 11. Were that byte matched in the format, samples that happen to be whitespace would be
    // swallowed too.
    p.samples = text.substr(static_cast<size_t>(used) + 1);
    return p;
}

// Widths that don't fill their last byte are here on purpose: 37 pixels at 1 bit take 5 bytes with
// 3 bits over. With a filter byte on each row, the two largest come to 702 * 260 = 182520 and 1025
// * 300 = 307500 bytes before compression.
const picture_case cases[] = {
    {1, 1, 1, 2},
    {37, 5, 1, 2},
    {1, 9, 2, 4},
    {9, 1, 2, 3},
    {13, 7, 4, 16},
    {3, 300, 4, 11},
    {641, 3, 8, 200},
    {1, 1, 8, 256},
    // A stream of two pieces; of three, packed two to a byte.
    {701, 260, 8, 256},
    {2047, 300, 4, 16},
};

TEST(PngEncoder, LibpngReadsTheIndexesAndPalette) {
    for (const picture_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                     std::to_string(c.bit_depth));
        const std::vector<uint8_t> png = encoded(c, 0);
        ASSERT_GT(png.size(), 25u);
        // The bit depth follows 8 bytes of signature, 4 of length, 4 of chunk type and 4 each of
        // width and height. It is read from the file because the decoded pixels are a byte each at
        // any depth.
        EXPECT_EQ(png[24], c.bit_depth);
        png_pixels got;
        std::string error;
        ASSERT_TRUE(decode_png(png.data(), png.size(), 1 << 16, 1 << 16, got, error)) << error;
        ASSERT_TRUE(got.indexed);
        ASSERT_EQ(got.width, c.width);
        ASSERT_EQ(got.height, c.height);
        EXPECT_EQ(got.palette, palette_of(c.colours));
        // Stops the test here if pixels are short, since the loops below index by the expected
        // size.
        ASSERT_EQ(got.pixels.size(), static_cast<size_t>(c.width) * c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(got.pixels[static_cast<size_t>(y) * c.width + x], index_at(c, x, y))
                    << x << "," << y;
    }
}

TEST(PngEncoder, PngtopnmReadsTheColoursOfTheIndexes) {
    for (const picture_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                     std::to_string(c.bit_depth));
        const ppm_picture got = through_pngtopnm(encoded(c, 0));
        ASSERT_EQ(got.width, c.width);
        ASSERT_EQ(got.height, c.height);
        ASSERT_EQ(got.samples.size(), 3 * static_cast<size_t>(c.width) * c.height);
        const std::vector<uint8_t> palette = palette_of(c.colours);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                // In the 13 x 7 case pixel (2, 1) has its samples at 3 * 15 = 45, and its index 11
                // has its palette entry at 33.
                const size_t at = 3 * (static_cast<size_t>(y) * c.width + x);
                const size_t entry = 3 * static_cast<size_t>(index_at(c, x, y));
                // The samples are chars, which may be signed: without the cast a green of 244
                // could compare as -12.
                ASSERT_EQ(static_cast<uint8_t>(got.samples[at]), palette[entry]) << x << "," << y;
                ASSERT_EQ(static_cast<uint8_t>(got.samples[at + 1]), palette[entry + 1]);
                ASSERT_EQ(static_cast<uint8_t>(got.samples[at + 2]), palette[entry + 2]);
            }
    }
}

TEST(PngEncoder, TheBytesDoNotDependOnTheThreads) {
    const picture_case large{2047, 400, 8, 256};
    // 2048 * 400 = 819200 bytes, the 1 being each row's filter byte. Should the pieces grow until
    // five or fewer hold this, the test stops here instead of passing with little to share out.
    ASSERT_GT(static_cast<size_t>(large.width + 1) * large.height, 5 * deflate_piece_bytes);
    const std::vector<uint8_t> alone = encoded(large, 1);
    for (int threads : {2, 5, 16}) EXPECT_EQ(encoded(large, threads), alone) << threads;
}

TEST(PngEncoder, RefusesWhatNoPngHolds) {
    struct refused {
        int width, height, bit_depth, colours;
    };
    // Each case breaks one rule: no width, no height, a depth of 3, 3 colours in 1 bit, no
    // colours, 17 colours in 4 bits.
    const refused cases_refused[] = {
        {0, 5, 8, 2}, {5, 0, 8, 2}, {5, 5, 3, 2}, {5, 5, 1, 3}, {5, 5, 8, 0}, {5, 5, 4, 17},
    };
    const std::vector<uint8_t> palette = palette_of(256);
    for (const refused& c : cases_refused) {
        // Filled beforehand, so that finding it empty shows that the encoder cleared it.
        std::vector<uint8_t> out{1, 2, 3};
        std::string error;
        EXPECT_FALSE(encode_indexed_png(
            c.width, c.height, c.bit_depth, [](int, uint8_t*) {}, palette.data(), c.colours, out,
            error))
            << c.width << "x" << c.height << " " << c.bit_depth << " " << c.colours;
        EXPECT_TRUE(out.empty());
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
