// The PNG files the structure-aware fuzz entry point builds from its bytes
// are PNG files as another reader sees them: Pillow finds every chunk's CRC
// right, inflates the image data and gets the size and colour type the
// bytes chose, for every colour type and depth, interlaced or not, with and
// without transparency and ancillary chunks, and for random bytes.
#include "fuzz/png_builder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_machine.h"

namespace {

struct built {
    std::string name;
    int width, height;
    const char* mode;  // Pillow's name of the colour type
};

TEST(PngBuilder, PillowReadsEveryFileItBuilds) {
    temporary_directory dir;
    std::vector<std::vector<uint8_t>> inputs;
    // Shape, colour type, depth, width, height, then contents: every colour
    // type and depth, plain and interlaced, with tRNS, gAMA, tEXt and an
    // unknown chunk, and the stream split over many IDAT chunks.
    for (uint8_t type = 0; type < 5; ++type)
        for (uint8_t depth = 0; depth < 5; ++depth)
            for (int shape : {0x00, 0x01, 0x10, 0x37})
                inputs.push_back({uint8_t(shape), type, depth, uint8_t(10 + depth),
                                  uint8_t(3 + type), 200, 17, 99, 3, 250, 41, 0x45, 5});
    // Random bytes, with the shapes that make a valid file: a palette for
    // indexed pictures, sizes below the reader's limits, valid filter bytes.
    std::mt19937 random(2026);
    for (int i = 0; i < 60; ++i) {
        std::vector<uint8_t> b(40 + random() % 3000);
        for (uint8_t& v : b) v = static_cast<uint8_t>(random());
        b[0] &= 0x37;
        inputs.push_back(b);
    }
    std::string listing;
    const char* modes[] = {"L", "RGB", "P", "LA", "RGBA"};
    const int colour_types[] = {0, 2, 3, 4, 6};
    std::vector<built> files;
    for (size_t i = 0; i < inputs.size(); ++i) {
        std::vector<uint8_t>& in = inputs[i];
        png_builder::byte_taker taker(in.data(), in.size());
        png_builder::bytes png = png_builder::build_png(taker);
        // The header the bytes chose: 8 bytes of signature, then IHDR.
        ASSERT_GE(png.size(), 33u);
        auto be32 = [&](size_t at) {
            return int(png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]);
        };
        const int w = be32(16), h = be32(20), colour_type = png[25];
        EXPECT_EQ(w, 1 + in[3] % 64);
        EXPECT_EQ(h, 1 + in[4] % 64);
        int k = 0;
        while (colour_types[k] != colour_type) ++k;
        const std::string name = "F" + std::to_string(i) + ".PNG";
        std::ofstream(dir.file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        // Pillow gives grey and alpha of 16 bits as RGBA.
        files.push_back({name, w, h, k == 3 && png[24] == 16 ? "RGBA" : modes[k]});
        listing += name + "\n";
    }
    dir.write("files.txt", listing);
    dir.write("check.py",
              "from PIL import Image\n"
              "for name in open('files.txt').read().split():\n"
              "    try:\n"
              "        Image.open(name).verify()\n"
              "        im = Image.open(name)\n"
              "        im.load()\n"
              "        mode = 'L' if im.mode in ('1', 'I', 'I;16', 'I;16B') else im.mode\n"
              "        print(name, im.size[0], im.size[1], mode)\n"
              "    except Exception as e:\n"
              "        print(name, 'failed', repr(e).replace(' ', '_'))\n");
    const std::string command =
        "cd '" + dir.path() + "' && /usr/bin/python3 check.py > out.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << dir.read("out.txt");
    std::istringstream out(dir.read("out.txt"));
    for (const built& f : files) {
        std::string name, w, h, mode;
        out >> name >> w >> h;
        if (w != "failed") out >> mode;
        ASSERT_EQ(name, f.name);
        EXPECT_EQ(w, std::to_string(f.width)) << name << " " << h;
        EXPECT_EQ(h, std::to_string(f.height)) << name;
        // Pillow gives grey of 1 bit or of 16 bits modes of their own.
        EXPECT_EQ(mode, f.mode) << name;
    }
}

}  // namespace
