// PNG pictures: files we write read back by Pillow with our indexes and
// palette at the bit depth of the display; PNGs that Pillow and ImageMagick
// write in the test, indexed, grey and true colour, 8 and 16 bits,
// interlaced, loaded with the indexes the mapping gives; damaged PNGs
// refused with message 403 and the picture left alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/palette.h"
#include "driver/picture_row.h"
#include "files/file_commands.h"
#include "files/picture_loader.h"
#include "files/png_pictures.h"
#include "menu/string_table.h"
#include "tests/files/picture_fixture.h"
#include "tools/brush_state.h"
#include "tools/tool_state.h"

namespace {

constexpr int width = 37, height = 5;

// Runs a Python program with Pillow in the test's directory; its output.
std::string python(const temporary_directory& dir, const std::string& program) {
    dir.write("job.py", program);
    const std::string command =
        "cd '" + dir.path() + "' && /usr/bin/python3 job.py > job.out 2>&1; echo $? >> job.out";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return dir.read("job.out");
}

std::vector<int> numbers(const std::string& text) {
    std::istringstream in(text);
    std::vector<int> v;
    for (int n; in >> n;) v.push_back(n);
    return v;
}

// The Bayer thresholds of the Targa reader's dither, built as the format says.
int threshold(int x, int y) {
    // B2n(x, y) = 4 Bn(x mod n, y mod n) + b(x div n, y div n): the finest
    // step is the highest digit.
    int b = 0;
    for (int n = 1; n <= 4; n *= 2) {
        int bx = (x / n) % 2, by = (y / n) % 2;
        int small = (bx == 0 && by == 0) ? 0 : (bx == 1 && by == 0) ? 2 : (bx == 0) ? 3 : 1;
        b = 4 * b + small;
    }
    return static_cast<int>(4 * b * 255 / 256.0 + 0.5);
}

int level(int v, int levels, int x, int y) {
    int a = v * levels;
    return a / 255 + (threshold(x % 8, y % 8) < a % 255 ? 1 : 0);
}

class PngFiles : public picture_machine {
protected:
    int16_t load_file(const std::string& name, int16_t mode = load_interactive) {
        rect area{0, 0, 0, 0};
        return load_picture_file(area, ("C:\\" + name).c_str(), mode);
    }
    // A stamp loaded with colour 2 black, so that colour 0 is left out, over
    // stamp memory marked 0xAA and a colour map not yet made.
    void clear_for_a_stamp() {
        drawing_flags = 0;
        colour_2 = 0;
        std::memset(stamp_pixels, 0xAA, sizeof stamp_pixels);
        colour_map[0] = -1;
    }
};

TEST(PngDither, TheThresholdsBeginAsTheFormatSays) {
    const int first_row[] = {0, 128, 32, 159, 8, 135, 40, 167};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(threshold(x, 0), first_row[x]) << x;
}

// Our files through Pillow: mode P, the bit depth the display's colours
// need, our palette entries and every index, for the whole picture, regions
// of odd width, one row, one column and a region past the picture's edges.
TEST_F(PngFiles, OurFilesReadByPillowGiveOurIndexesAndPalette) {
    struct write_case {
        const char* layout;
        int depth;
        rect area;
    };
    const write_case cases[] = {
        {"packed8", 8, {0, 0, 639, 479}},
        {"packed8", 8, {5, 7, 41, 11}},
        {"packed4", 4, {3, 0, 39, 4}},
        {"planar1", 1, {0, 0, 36, 4}},
        {"planar2", 2, {1, 2, 37, 6}},
        {"planar3", 4, {0, 0, 36, 4}},
        // Odd widths over more than one piece of the compressed stream.
        {"planar8", 8, {1, 0, 639, 479}},
        {"packed4", 4, {0, 0, 638, 479}},
        // One row, one column.
        {"packed8", 8, {0, 3, 639, 3}},
        {"planar2", 2, {7, 0, 7, 4}},
        // Past the picture's right and top edges: colour 0 there.
        {"packed8", 8, {630, 470, 650, 490}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + std::to_string(c.area.x0));
        start(c.layout);
        paint_pattern();
        for (int j = 0; j < colour_count; ++j)
            palette[j] = rgb_entry{static_cast<int16_t>(j), static_cast<int16_t>(255 - j),
                                   static_cast<int16_t>(j * 3 % 256)};
        // What an earlier operation left in the row buffers past the picture
        // is not the picture.
        std::memset(plane_buffers, 0x5A, sizeof plane_buffers);
        ASSERT_EQ(save_png_file(c.area, "C:\\OUT.PNG"), 0);
        EXPECT_EQ(message(), "");
        const std::vector<uint8_t> file = file_bytes(dir, "OUT.PNG");
        ASSERT_GT(file.size(), 25u);
        EXPECT_EQ(file[24], c.depth) << "bit depth";
        std::vector<int> got =
            numbers(python(dir,
                           "from PIL import Image\nim = Image.open('OUT.PNG')\n"
                           "print(1 if im.mode == 'P' else 0, im.size[0], im.size[1])\n"
                           "p = im.getpalette()\nprint(len(p) // 3, *p)\nprint(*im.getdata())\n"));
        const int w = c.area.x1 - c.area.x0 + 1, h = c.area.y1 - c.area.y0 + 1;
        ASSERT_GE(got.size(), 4u + 3 * colour_count + w * h + 1);
        EXPECT_EQ(got[0], 1);
        EXPECT_EQ(got[1], w);
        EXPECT_EQ(got[2], h);
        ASSERT_EQ(got[3], colour_count);
        for (int j = 0; j < colour_count; ++j) {
            EXPECT_EQ(got[4 + 3 * j], palette[j].red) << j;
            EXPECT_EQ(got[5 + 3 * j], palette[j].green) << j;
            EXPECT_EQ(got[6 + 3 * j], palette[j].blue) << j;
        }
        const int mask = chart_display().page.colour_mask();
        size_t at = 4 + 3 * static_cast<size_t>(colour_count);
        for (int row = 0; row < h; ++row)
            for (int k = 0; k < w; ++k) {
                const int x = c.area.x0 + k, y = c.area.y1 - row;
                const bool on = x < picture_width && y < picture_height;
                ASSERT_EQ(got[at++], on ? pattern(x, y) & mask : 0) << x << "," << y;
            }
        EXPECT_EQ(got[at], 0) << "Pillow's exit status";
    }
}

// The picture commands: the name's extension is PNG, and a save that cannot be
// finished leaves the old file as it was.
TEST_F(PngFiles, TheSaveCommandsWritePngNamesAndKeepTheOldFileOnFailure) {
    start("packed8", "S 792 " + dots(12) + "\n");
    paint_pattern();
    write_string(351, "C:\\");
    write_string(604, "PIC");
    run_file_command(command_png_picture);
    const std::vector<uint8_t> saved = file_bytes(dir, "PIC.PNG");
    ASSERT_GT(saved.size(), 8u);
    EXPECT_EQ(saved[1], 'P');
    // The save menu's name reads DEFAULT.DPI at first: a PNG gets its own name.
    write_string(604, "OLD.DPI");
    run_file_command(command_png_picture);
    EXPECT_GT(file_bytes(dir, "OLD.PNG").size(), 8u);
    EXPECT_TRUE(file_bytes(dir, "OLD.DPI").empty());
    file_region = rect{10, 10, 19, 14};
    write_string(792, "PART");
    run_file_command(command_png_region);
    std::vector<int> got = numbers(
        python(dir, "from PIL import Image\nim = Image.open('PART.PNG')\nprint(*im.size)\n"));
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0], 10);
    EXPECT_EQ(got[1], 5);
    // A target that is a directory cannot be replaced: message 404, nothing lost.
    std::system(("mkdir '" + dir.file("DIR.PNG") + "'").c_str());
    write_string(604, "DIR.PNG");
    run_file_command(command_png_picture);
    EXPECT_EQ(message(), message_text(404));
    EXPECT_EQ(file_bytes(dir, "PIC.PNG"), saved);
}

struct load_case {
    const char* name;
    const char* layout;
    bool colour;  // the "read in colour" option
    // Python statements that save `im`, made from the 37 x 5 RGB picture `rgb`.
    const char* make;
    const char* convert;  // ImageMagick's arguments after IN.PNG, writing OUT.PNG, or ""
    int depth;            // the bit depth the file must have
    int interlace;        // and its interlace method
};

// The 37 x 5 test picture in Python: pixel (x, row) as red, green, blue.
const char* const picture_program =
    "from PIL import Image\n"
    "w, h = 37, 5\n"
    "rgb = Image.new('RGB', (w, h))\n"
    "rgb.putdata([((x * 53 + r * 31) % 256, (x * 17 + r * 90) % 256, (x * x + r * 7) % 256)"
    " for r in range(h) for x in range(w)])\n";

TEST_F(PngFiles, OtherProgramsPngsLoadWithTheIndexesOfTheMapping) {
    const load_case cases[] = {
        {"indexed 8 bits", "packed8", false, "rgb.quantize(200).save('IN.PNG', bits=8)\n", "", 8,
         0},
        {"indexed 4 bits", "packed8", false, "rgb.quantize(16).save('IN.PNG', bits=4)\n", "", 4, 0},
        {"indexed 2 bits", "packed4", false, "rgb.quantize(4).save('IN.PNG', bits=2)\n", "", 2, 0},
        {"indexed 1 bit", "planar1", false, "rgb.quantize(2).save('IN.PNG', bits=1)\n", "", 1, 0},
        {"indexed on planar4", "planar4", false, "rgb.quantize(16).save('IN.PNG', bits=4)\n", "", 4,
         0},
        {"grey", "packed8", false, "rgb.convert('L').save('IN.PNG')\n", "", 8, 0},
        {"grey and alpha", "packed8", false, "rgb.convert('LA').save('IN.PNG')\n", "", 8, 0},
        {"grey of 16 bits", "packed8", false,
         "rgb.convert('L').point(lambda v: v * 257, 'I').convert('I;16').save('IN.PNG')\n", "", 16,
         0},
        {"true colour in greys", "packed8", false, "rgb.save('IN.PNG')\n", "", 8, 0},
        {"true colour in the cube", "packed8", true, "rgb.save('IN.PNG')\n", "", 8, 0},
        {"true colour and alpha", "packed8", true, "rgb.convert('RGBA').save('IN.PNG')\n", "", 8,
         0},
        {"true colour, sixteen colours", "packed4", true, "rgb.save('IN.PNG')\n", "", 8, 0},
        {"true colour, sixteen greys", "planar4", false, "rgb.save('IN.PNG')\n", "", 8, 0},
        {"true colour, eight colours", "planar3", true, "rgb.save('IN.PNG')\n", "", 8, 0},
        {"true colour, four greys", "planar2", false, "rgb.save('IN.PNG')\n", "", 8, 0},
        {"true colour on two colours", "planar1", true, "rgb.save('IN.PNG')\n", "", 8, 0},
        {"true colour of 16 bits", "packed8", true, "rgb.save('IN.PNG')\n",
         "-depth 16 PNG48:OUT.PNG", 16, 0},
        {"interlaced", "packed8", true, "rgb.save('IN.PNG')\n", "-interlace PNG PNG24:OUT.PNG", 8,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.layout);
        drawing_flags = c.colour ? flag_targa_load : 0;
        const std::string out = python(dir, std::string(picture_program) + c.make +
                                                "print(*[v for p in rgb.getdata() for v in p])\n"
                                                "print(*rgb.convert('L').getdata())\n");
        if (c.convert[0] != 0) {
            const std::string command = "cd '" + dir.path() + "' && convert-im6.q16 IN.PNG " +
                                        c.convert + " && mv OUT.PNG IN.PNG";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
        }
        const std::vector<uint8_t> file = file_bytes(dir, "IN.PNG");
        ASSERT_GT(file.size(), 29u);
        EXPECT_EQ(file[24], c.depth);
        EXPECT_EQ(file[28], c.interlace);
        // What Pillow reads from the file, for the indexed ones.
        const std::string read = python(dir,
                                        "from PIL import Image\nim = Image.open('IN.PNG')\n"
                                        "print(*(im.getpalette() if im.mode == 'P' else []))\n"
                                        "print(*(im.getdata() if im.mode == 'P' else []))\n");
        std::istringstream lines(out), read_lines(read);
        std::string rgb_line, grey_line, palette_line, index_line;
        std::getline(lines, rgb_line);
        std::getline(lines, grey_line);
        std::getline(read_lines, palette_line);
        std::getline(read_lines, index_line);
        const std::vector<int> rgb = numbers(rgb_line), grey = numbers(grey_line),
                               pal = numbers(palette_line), idx = numbers(index_line);
        ASSERT_EQ(rgb.size(), 3u * width * height) << out;
        ASSERT_EQ(grey.size(), 1u * width * height) << out;
        ASSERT_EQ(load_file("IN.PNG"), 0);
        EXPECT_EQ(message(), "");
        const int mask = chart_display().page.colour_mask();
        const bool indexed = !idx.empty();
        if (indexed) {
            ASSERT_EQ(idx.size(), 1u * width * height) << read;
            for (size_t j = 0; j + 2 < pal.size() && j / 3 < 256; j += 3) {
                EXPECT_EQ(palette[j / 3].red, pal[j]) << j / 3;
                EXPECT_EQ(palette[j / 3].green, pal[j + 1]) << j / 3;
                EXPECT_EQ(palette[j / 3].blue, pal[j + 2]) << j / 3;
            }
        }
        const bool grey_file = std::string(c.name).rfind("grey", 0) == 0;
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x) {
                // Rows land from the top down; the dither counts from the
                // picture's lower left corner.
                const int y = height - 1 - row;
                const size_t i = static_cast<size_t>(row) * width + x;
                int expected;
                int r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
                if (grey_file) r = g = b = grey[i];
                // Fewer than sixteen colours: the display's own greys, no
                // half-bright colours, and greys alone below eight.
                const bool in_colour = c.colour && colour_count >= 8;
                if (indexed) {
                    expected = idx[i];
                } else if (!in_colour && colour_count == 256) {
                    expected = (37 * r + 40 * g + 32 * b) / 116 + 16;
                } else if (!in_colour) {
                    expected = level((37 * r + 40 * g + 32 * b) / 109,
                                     colour_count < 16 ? colour_count - 1 : 15, x, y);
                } else if (colour_count == 256) {
                    expected =
                        40 + 36 * level(r, 5, x, y) + 6 * level(g, 5, x, y) + level(b, 5, x, y);
                } else if (r < 85 && g < 85 && b < 85 && colour_count >= 16) {
                    expected = 8 + 4 * level(3 * r, 1, x, y) + 2 * level(3 * g, 1, x, y) +
                               level(3 * b, 1, x, y);
                } else {
                    expected = 4 * level(r, 1, x, y) + 2 * level(g, 1, x, y) + level(b, 1, x, y);
                }
                ASSERT_EQ(pixel(x, y), expected & mask) << x << "," << row;
            }
    }
}

// In a stamp, a transparent pixel is colour 0, which the stamp leaves out
// while colour 2 is 0.
TEST_F(PngFiles, TransparentPixelsOfAStampAreColourZero) {
    start("packed8");
    python(dir,
           "from PIL import Image\nim = Image.new('RGBA', (4, 1))\n"
           "im.putdata([(255, 255, 255, 255), (255, 255, 255, 0), (255, 255, 255, 255), "
           "(0, 0, 0, 10)])\nim.save('STAMP.PNG')\n");
    clear_for_a_stamp();
    rect area{0, 0, 0, 0};
    ASSERT_EQ(load_picture_file(area, "C:\\STAMP.PNG", load_stamp_map), 0);
    EXPECT_EQ(area.x1 - area.x0 + 1, 4);
    ASSERT_EQ(load_picture_file(area, "C:\\STAMP.PNG", load_as_brush), 0);
    ASSERT_EQ(stamp_in_memory, 1);
    // White maps to the lightest grey of the range; the transparent ones
    // were not stored.
    EXPECT_NE(stamp_pixels[0], 0);
    EXPECT_EQ(stamp_pixels[1], 0xAA);
    EXPECT_EQ(stamp_pixels[2], stamp_pixels[0]);
    EXPECT_EQ(stamp_pixels[3], 0xAA);
}

// In an indexed stamp the palette entries whose tRNS alpha is below 128 are
// transparent: their pixels become colour 0 and are left out like it.
// Entries at 128 and above, and those past the end of tRNS, are opaque.
TEST_F(PngFiles, TransparentPaletteEntriesOfAStampAreColourZero) {
    start("packed8");
    // Pixels of indexes 1 to 6; tRNS gives entries 0 to 5 their alpha.
    EXPECT_EQ(python(dir,
                     "from PIL import Image\nim = Image.new('P', (6, 1))\n"
                     "im.putpalette([0, 0, 0] + sum(([200, 40 * i, 255 - 30 * i] "
                     "for i in range(1, 7)), []))\n"
                     "im.putdata([1, 2, 3, 4, 5, 6])\n"
                     "im.save('STAMP.PNG', transparency=bytes([255, 255, 0, 127, 128, 200]))\n"),
              "0\n");
    clear_for_a_stamp();
    rect area{0, 0, 0, 0};
    ASSERT_EQ(load_picture_file(area, "C:\\STAMP.PNG", load_stamp_map), 0);
    ASSERT_EQ(load_picture_file(area, "C:\\STAMP.PNG", load_as_brush), 0);
    ASSERT_EQ(stamp_in_memory, 1);
    struct pixel_case {
        int alpha;  // of the pixel's entry; -1 past the end of tRNS
        bool stored;
    };
    const pixel_case pixels[] = {{255, true}, {0, false},  {127, false},
                                 {128, true}, {200, true}, {-1, true}};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(stamp_pixels[i] != 0xAA, pixels[i].stored) << "alpha " << pixels[i].alpha;
}

// A small valid PNG of our own to damage, and the chunk surgery it needs.
uint32_t crc_of(const uint8_t* data, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= data[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

uint32_t be32(const std::vector<uint8_t>& f, size_t at) {
    return (static_cast<uint32_t>(f[at]) << 24) | (f[at + 1] << 16) | (f[at + 2] << 8) | f[at + 3];
}

void put_be32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) f[at + k] = static_cast<uint8_t>(v >> (24 - 8 * k));
}

size_t find_chunk(const std::vector<uint8_t>& f, const char* type) {
    for (size_t at = 8; at + 8 <= f.size(); at += 12 + be32(f, at))
        if (std::memcmp(f.data() + at + 4, type, 4) == 0) return at;
    return f.size();
}

void fix_crc(std::vector<uint8_t>& f, size_t chunk) {
    const uint32_t n = be32(f, chunk);
    put_be32(f, chunk + 8 + n, crc_of(f.data() + chunk + 4, n + 4));
}

TEST_F(PngFiles, DamagedPngsAreRefusedWithMessage403) {
    start("packed8");
    paint_pattern();
    std::vector<uint8_t> good;
    ASSERT_TRUE(write_png_picture(rect{0, 0, 63, 31}, good));
    const size_t ihdr = find_chunk(good, "IHDR"), plte = find_chunk(good, "PLTE"),
                 idat = find_chunk(good, "IDAT");
    ASSERT_LT(idat, good.size());

    struct damage_case {
        const char* name;
        std::vector<uint8_t> file;
    };
    std::vector<damage_case> cases;
    cases.push_back({"truncated in the pixels", {good.begin(), good.begin() + idat + 20}});
    cases.push_back({"only the signature", {good.begin(), good.begin() + 8}});
    {
        auto f = good;
        f[idat + 8 + be32(f, idat)] ^= 0x55;
        cases.push_back({"bad CRC", f});
    }
    {
        auto f = good;
        f[idat + 8] = 0x00;  // not a zlib header
        f[idat + 9] = 0x00;
        fix_crc(f, idat);
        cases.push_back({"bad zlib stream", f});
    }
    {
        auto f = good;
        put_be32(f, ihdr + 8, 0);
        put_be32(f, ihdr + 12, 0);
        fix_crc(f, ihdr);
        cases.push_back({"0 x 0", f});
    }
    {
        auto f = good;
        put_be32(f, ihdr + 8, 100000);
        put_be32(f, ihdr + 12, 1);
        fix_crc(f, ihdr);
        cases.push_back({"100000 x 1", f});
    }
    {
        std::vector<uint8_t> f(good.begin(), good.begin() + plte);
        std::vector<uint8_t> chunk(12 + 900, 0);
        put_be32(chunk, 0, 900);
        std::memcpy(chunk.data() + 4, "PLTE", 4);
        f.insert(f.end(), chunk.begin(), chunk.end());
        fix_crc(f, plte);
        f.insert(f.end(), good.begin() + static_cast<long>(idat), good.end());
        cases.push_back({"a palette of 300 entries", f});
    }
    {
        auto f = good;
        std::memcpy(f.data() + idat + 4, "IDAX", 4);
        fix_crc(f, idat);
        cases.push_back({"no pixel data", f});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start("packed8");
        paint_pattern();
        for (int j = 0; j < 256; ++j) palette[j] = rgb_entry{1, 2, 3};
        std::ofstream(dir.file("BAD.PNG"), std::ios::binary)
            .write(reinterpret_cast<const char*>(c.file.data()),
                   static_cast<std::streamsize>(c.file.size()));
        for (int16_t mode :
             {load_interactive, load_centred, load_palette_only, load_stamp_map, load_as_brush}) {
            write_string(327, "");
            EXPECT_EQ(load_file("BAD.PNG", mode), -1) << mode;
            EXPECT_EQ(message(), message_text(403)) << mode;
            EXPECT_EQ(message_name(), "C:\\BAD.PNG") << mode;
        }
        EXPECT_EQ(pixel(3, 3), pattern(3, 3));
        EXPECT_EQ(palette[7].green, 2);
    }
}

}  // namespace
