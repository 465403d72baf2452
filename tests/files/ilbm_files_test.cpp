// IFF ILBM pictures written by another program (netpbm's ppmtoilbm, made in
// the test): 1, 4 and 8 planes, compressed and not, on several displays,
// and chunks where the loader must pass over them or refuse them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "core/palette.h"
#include "files/file_commands.h"
#include "files/picture_loader.h"
#include "files/picture_stream.h"
#include "tests/files/picture_fixture.h"

namespace {

// 37 is odd and no multiple of 8 or 16, so each row ends in padding: a plane's row is rounded up
// to 16-bit words, (37 + 15) / 16 * 2 = 6 bytes, or 48 bits for 37 pixels.
constexpr int width = 37, height = 5;

struct colour {
    uint8_t r, g, b;
    bool operator==(const colour&) const = default;
};

// The blue byte is i itself, so any two indices below 256 give different colours and a colour
// identifies its index. Index 7 gives 259 % 256 = 3, 637 % 256 = 125 and 7.
colour colour_of(int i) {
    return {static_cast<uint8_t>(i * 37 % 256), static_cast<uint8_t>(i * 91 % 256),
            static_cast<uint8_t>(i)};
}
// The x * row term makes each row step differently, so swapped, shifted or mirrored rows do not
// look alike. With 200 colours, x = 36 in row 4 gives 108 + 28 + 144 = 280, which wraps to 80.
int index_at(int x, int row, int colours) {
    return (x * 3 + row * 7 + x * row) % colours;
}

class IlbmFiles : public picture_machine {
protected:
    // A picture of `colours` colours through ppmtoilbm, top row first.
    std::vector<uint8_t> make_ilbm(int colours, int planes, bool compress) {
        std::ofstream ppm(dir.file("in.ppm"), std::ios::binary);
        ppm << "P6\n" << width << " " << height << "\n255\n";
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x) {
                colour c = colour_of(index_at(x, row, colours));
                // A uint8_t goes out through << as one raw character, not as decimal digits, which
                // is what the binary P6 format wants.
                ppm << c.r << c.g << c.b;
            }
        // The stream must be closed here, or its last buffered bytes may not be in the file when
        // the command reads it.
        ppm.close();
        // -fixplanes holds the plane count to the one asked for, whatever the number of colours
        // found. The 200-colour picture has only 37 * 5 = 185 pixels, so it cannot even use all
        // its colours.
        std::string command = "ppmtoilbm -fixplanes " + std::to_string(planes) +
                              (compress ? " -compress" : " -nocompress") + " '" +
                              dir.file("in.ppm") + "' > '" + dir.file("out.iff") + "' 2>/dev/null";
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return file_bytes(dir, "out.iff");
    }
    int16_t load(const std::vector<uint8_t>& file, int16_t mode = load_interactive) {
        memory_source source(file.data(), file.size());
        rect area{0, 0, 0, 0};
        return read_picture(source, area, "C:\\IN.IFF", mode);
    }
    // Every pixel shows the file's colour, as far as the display's planes go.
    void expect_picture(int colours) {
        // The file may have more planes than the display. With a mask of 15, palette index 180
        // (0xB4) must appear on the page as 4.
        const int mask = chart_display().page.colour_mask();
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x) {
                colour want = colour_of(index_at(x, row, colours));
                // The converter chooses the order of the colour map, so the index is looked up by
                // colour in the loaded palette and not taken from index_at. The first match
                // counts; -1 means that no entry has the colour.
                int index = -1;
                for (int j = 0; j < 256 && index < 0; ++j)
                    if (colour{uint8_t(palette[j].red), uint8_t(palette[j].green),
                               uint8_t(palette[j].blue)} == want)
                        index = j;
                ASSERT_GE(index, 0) << "colour missing from the palette";
                // The file's rows run from the top while the page's y runs from the bottom, so row
                // 0 is expected at y = 4 and row 4 at y = 0.
                ASSERT_EQ(pixel(x, height - 1 - row), index & mask) << x << "," << row;
            }
    }
};

// The search starts at 12, past FORM, its length and the form type, and tries each byte position.
// A missing id gives the file's size, which callers compare against to tell whether the chunk is
// there.
size_t find_id(const std::vector<uint8_t>& f, const char* id) {
    for (size_t i = 12; i + 4 <= f.size(); ++i)
        if (std::memcmp(f.data() + i, id, 4) == 0) return i;
    return f.size();
}

// The big-endian length counts the data alone, never the pad byte. "ANNO" with "hi!" has the
// length 00 00 00 03 but takes 8 + 3 + 1 = 12 bytes. The id must have at least four characters.
std::vector<uint8_t> chunk(const char* id, std::vector<uint8_t> data) {
    std::vector<uint8_t> c(id, id + 4);
    uint32_t n = static_cast<uint32_t>(data.size());
    for (int s = 24; s >= 0; s -= 8) c.push_back(static_cast<uint8_t>(n >> s));
    c.insert(c.end(), data.begin(), data.end());
    if (n % 2) c.push_back(0);  // the IFF pad byte
    return c;
}

TEST_F(IlbmFiles, LoadWithTheirPixelsAndPalette) {
    struct ilbm_case {
        const char* layout;
        int colours, planes;
        bool compress;
    };
    // The cases with 200 colours on planar4 and packed4 load eight-plane files, and expect_picture
    // then compares only the index bits that the display's mask keeps.
    const ilbm_case cases[] = {
        {"packed8", 2, 1, true},   {"packed8", 2, 1, false},  {"packed8", 16, 4, true},
        {"packed8", 16, 4, false}, {"packed8", 200, 8, true}, {"packed8", 200, 8, false},
        {"planar4", 16, 4, true},  {"planar4", 200, 8, true}, {"packed4", 16, 4, false},
        {"packed4", 200, 8, true}, {"planar1", 2, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " planes " + std::to_string(c.planes) +
                     (c.compress ? " compressed" : ""));
        start(c.layout);
        auto file = make_ilbm(c.colours, c.planes, c.compress);
        // With BMHD as the first chunk its data starts at 20, and byte 10 of that data is the
        // compression. The check makes sure the converter really wrote the coding this case is
        // meant to load.
        ASSERT_EQ(file[30], c.compress ? 1 : 0);
        ASSERT_EQ(load(file), 0);
        EXPECT_EQ(message(), "");
        expect_picture(c.colours);
    }
}

TEST_F(IlbmFiles, ChunksBeforeTheBodyArePassedOverButNotBeforeThePalette) {
    start("packed8");
    const auto file = make_ilbm(16, 4, true);
    const size_t body = find_id(file, "BODY"), cmap = find_id(file, "CMAP");
    ASSERT_LT(body, file.size());

    auto extra = file;
    auto crng = chunk("CRNG", {0, 0, 0x0A, 0xAA, 0, 1, 1, 5});
    // Three data bytes make this chunk odd in length. A reader that steps over 3 bytes and not 4
    // lands on the pad byte and misses the BODY id after it.
    auto odd = chunk("ANNO", {'h', 'i', '!'});
    extra.insert(extra.begin() + static_cast<long>(body), odd.begin(), odd.end());
    // Both insertions use the same offset, so the one made last comes first: the order is CRNG,
    // ANNO, BODY. Nothing ahead of the offset moves, so it stays valid for both.
    extra.insert(extra.begin() + static_cast<long>(body), crng.begin(), crng.end());
    // The FORM length still has its value from before the 16 + 12 inserted bytes, and the load
    // must succeed all the same.
    ASSERT_EQ(load(extra), 0);
    expect_picture(16);

    auto early = file;
    // The very chunk that was passed over ahead of BODY is now ahead of CMAP, so the refusal comes
    // from its place and not from its contents.
    early.insert(early.begin() + static_cast<long>(cmap), crng.begin(), crng.end());
    EXPECT_EQ(load(early), -1);
    EXPECT_EQ(message(), "Cannot read the file:");
    EXPECT_EQ(message_name(), "C:\\IN.IFF");
}

TEST_F(IlbmFiles, WithoutABodyOnlyThePaletteLoads) {
    start("packed8");
    auto file = make_ilbm(16, 4, true);
    // The file now ends exactly where the BODY id stood, with header and colour map whole.
    file.resize(find_id(file, "BODY"));
    colour_map[0] = -1;
    EXPECT_EQ(load(file, load_palette_only), 0);
    EXPECT_EQ(load(file, load_stamp_map), 0);
    // This has to be checked before the next load, which is expected to fail and leave a message.
    EXPECT_EQ(message(), "");
    EXPECT_EQ(load(file, load_interactive), -1);
    EXPECT_EQ(message(), "Cannot read the file:");
}

// ppmtoilbm -cmaponly writes a colour map and nothing else: no planes, a
// size of 0 x 0 and no body. Load palette takes its colours; a picture load
// refuses it, and neither touches the picture.
TEST_F(IlbmFiles, APaletteOnlyFileGivesItsColoursToLoadPaletteAlone) {
    start("packed8");
    {
        // The braces end the stream's life, which flushes and closes the file before the command
        // below opens it.
        std::ofstream ppm(dir.file("in.ppm"), std::ios::binary);
        ppm << "P6\n" << width << " " << height << "\n255\n";
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x) {
                // All 12 colours do occur: in row 2 the index is (5x + 14) % 12, and since 5 and
                // 12 share no factor, twelve neighbouring x values give twelve different indices.
                // The count checked below relies on this.
                colour c = colour_of(index_at(x, row, 12));
                ppm << c.r << c.g << c.b;
            }
    }
    const std::string command = "ppmtoilbm -cmaponly '" + dir.file("in.ppm") + "' > '" +
                                dir.file("PAL.IFF") + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto file = file_bytes(dir, "PAL.IFF");
    const size_t cmap = find_id(file, "CMAP");
    ASSERT_LT(cmap + 8, file.size());
    ASSERT_EQ(find_id(file, "BODY"), file.size());
    // These are the first four bytes of BMHD's data, width and height as 16-bit words; their OR is
    // 0 only if all four are 0.
    ASSERT_EQ(file[20] | file[21] | file[22] | file[23], 0);  // 0 x 0
    // The low 16 bits of the CMAP length are enough for a colour map of at most 256 entries of
    // three bytes. Here 36 / 3 = 12.
    const size_t n = (static_cast<size_t>(file[cmap + 6]) << 8 | file[cmap + 7]) / 3;
    ASSERT_EQ(n, 12u);

    // None of the file's 12 colours has a red of 1, so a red of 1 later shows an entry that no
    // load has written: entry 0 after the refused picture load, entry n after the palette load.
    for (int j = 0; j < 256; ++j) palette[j] = rgb_entry{1, 2, 3};
    paint_pattern();
    write_string(351, "C:\\");
    write_string(603, "PAL.IFF");
    run_file_command(3000);
    EXPECT_EQ(message(), "Cannot read the file:");
    EXPECT_EQ(palette[0].red, 1);

    write_string(327, "");
    write_string(840, "PAL.IFF");
    run_file_command(3041);
    EXPECT_EQ(message(), "");
    for (size_t j = 0; j < n; ++j) {
        // Past the chunk's 8 header bytes each entry is red, green, blue. Entry 2 starts at cmap +
        // 14. The blue is also compared in the display's palette, so the colours must have reached
        // it too.
        const uint8_t* c = file.data() + cmap + 8 + 3 * j;
        EXPECT_EQ(palette[j].red, c[0]) << j;
        EXPECT_EQ(palette[j].green, c[1]) << j;
        EXPECT_EQ(palette[j].blue, c[2]) << j;
        EXPECT_EQ(chart_display().palette[j].blue, c[2]) << j;
    }
    EXPECT_EQ(palette[n].red, 1);  // past the map: as it was
    // Every fifth pixel both ways is compared with the painted pattern, 96 rows of 128 points,
    // after both commands have run.
    for (int y = 0; y < 480; y += 5)
        for (int x = 0; x < 640; x += 5) ASSERT_EQ(pixel(x, y), pattern(x, y));
}

TEST_F(IlbmFiles, DamagedIlbmFilesAreRefused) {
    start("packed8");
    const auto good = make_ilbm(16, 4, true);
    const size_t cmap = find_id(good, "CMAP"), body = find_id(good, "BODY");
    struct damage {
        const char* what;
        std::vector<uint8_t> file;
    };
    // Keeps the first n bytes. cut(30) leaves 10 of BMHD's 20 data bytes, cut(cmap + 10) two bytes
    // of the first colour, and cut(body + 12) four bytes of coded pixels.
    auto cut = [&](size_t n) {
        return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n));
    };
    auto huge_chunk = good;
    const auto big = chunk("ANNO", {});
    huge_chunk.insert(huge_chunk.begin() + static_cast<long>(body), big.begin(), big.end());
    // Only the top length byte changes, so the empty chunk now claims 0x7F000000 bytes.
    huge_chunk[body + 4] = 0x7F;  // a length far past the end of the file
    auto planes_9 = good;
    // Byte 28 is byte 8 of BMHD's data, the number of planes.
    planes_9[28] = 9;
    auto deep = good;
    deep[28] = 24;  // a 24-bit picture: more planes than the loader takes
    const damage cases[] = {
        {"cut in BMHD", cut(30)},
        {"cut in CMAP", cut(cmap + 10)},
        {"cut before BODY", cut(body)},
        {"cut in a row", cut(body + 12)},
        {"cut before the last byte", cut(good.size() - 1)},
        {"an unknown chunk longer than the file", huge_chunk},
        {"planes 9", planes_9},
        {"planes 24", deep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_string(327, "");
        EXPECT_EQ(load(c.file), -1);
        EXPECT_EQ(message(), "Cannot read the file:");
    }
}

// The rows of an uncompressed ILBM with a mask plane added after the planes
// of each row, masking set to 1, stored plain or as literal ByteRun1 runs.
std::vector<uint8_t> with_mask_plane(const std::vector<uint8_t>& plain, int planes, bool compress) {
    // bmhd points at the chunk's data but body at its id, hence the extra 8 when the rows are
    // read. The source must be uncompressed, as each plane row is found by its offset.
    const size_t bmhd = find_id(plain, "BMHD") + 8, body = find_id(plain, "BODY");
    const int w = (plain[bmhd] << 8) | plain[bmhd + 1],
              h = (plain[bmhd + 2] << 8) | plain[bmhd + 3];
    const size_t rowbytes = static_cast<size_t>((w + 15) / 16 * 2);
    std::vector<uint8_t> rows;
    for (int y = 0; y < h; ++y) {
        // One round more than there are planes: the round with p == planes makes the mask row,
        // which follows the row's picture planes.
        for (int p = 0; p <= planes; ++p) {
            std::vector<uint8_t> row(rowbytes);
            // With 8 planes of 6 bytes, row 1 of plane 2 starts (1 * 8 + 2) * 6 = 60 bytes into
            // the body. The mask bytes vary with row and column, 0xA5 first and 0x81 at y = 1, b =
            // 1, so a mask taken for picture data would spoil the pixels.
            for (size_t b = 0; b < rowbytes; ++b)
                row[b] = p < planes ? plain[body + 8 + (y * planes + p) * rowbytes + b]
                                    : static_cast<uint8_t>(0xA5 ^ (y * 29 + b * 7));
            if (compress) {
                // A literal run holds at most 128 bytes, and its control byte is the count less
                // one. A 6-byte row becomes 05 and the six bytes. Each plane row is coded by
                // itself, so no run goes on into the next.
                for (size_t at = 0; at < rowbytes; at += 128) {
                    size_t n = std::min<size_t>(128, rowbytes - at);
                    rows.push_back(static_cast<uint8_t>(n - 1));
                    rows.insert(rows.end(), row.begin() + at, row.begin() + at + n);
                }
            } else {
                rows.insert(rows.end(), row.begin(), row.end());
            }
        }
    }
    std::vector<uint8_t> f(plain.begin(), plain.begin() + body);
    f[bmhd + 9] = 1;                  // masking: a mask plane
    f[bmhd + 10] = compress ? 1 : 0;  // ByteRun1 or none
    std::vector<uint8_t> c = chunk("BODY", rows);
    f.insert(f.end(), c.begin(), c.end());
    // The FORM length leaves out its own id and length field, 8 bytes. It must be written again
    // because the mask makes the body longer: 5 * 9 * 6 = 270 bytes uncompressed, against 240.
    uint32_t form = static_cast<uint32_t>(f.size() - 8);
    for (int i = 0; i < 4; ++i) f[4 + i] = static_cast<uint8_t>(form >> (24 - 8 * i));
    return f;
}

TEST_F(IlbmFiles, AMaskPlaneIsPassedOverAsIlbmtoppmDoes) {
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "ByteRun1" : "uncompressed");
        start("packed8");
        // The picture is made uncompressed in both rounds, as with_mask_plane needs; only the
        // coding of its result changes.
        std::vector<uint8_t> masked = with_mask_plane(make_ilbm(200, 8, false), 8, compress);
        {
            std::ofstream out(dir.file("masked.iff"), std::ios::binary);
            out.write(reinterpret_cast<const char*>(masked.data()),
                      static_cast<std::streamsize>(masked.size()));
        }
        const std::string command = "ilbmtoppm '" + dir.file("masked.iff") + "' > '" +
                                    dir.file("shown.ppm") + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        // P6, width, height, 255, then the rows from the top.
        std::vector<uint8_t> ppm = file_bytes(dir, "shown.ppm");
        size_t at = 0;
        // Each round skips white space and then one field, four in all.
        for (int fields = 0; fields < 4; ++fields) {
            while (at < ppm.size() && std::isspace(ppm[at])) ++at;
            while (at < ppm.size() && !std::isspace(ppm[at])) ++at;
        }
        // Exactly one white space byte ends the header. Skipping more could eat pixels, since a
        // colour byte may have the value of a space or a newline.
        ++at;
        ASSERT_EQ(ppm.size() - at, static_cast<size_t>(width * height * 3));

        ASSERT_EQ(load(masked), 0);
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x) {
                // Colours are compared and not indices, because the PPM from ilbmtoppm has no
                // palette.
                const rgb_entry& got = palette[pixel(x, height - 1 - row)];
                const uint8_t* want = &ppm[at + (row * width + x) * 3];
                // The outer parentheses keep the commas inside the braces from splitting the
                // macro's arguments.
                ASSERT_EQ((colour{uint8_t(got.red), uint8_t(got.green), uint8_t(got.blue)}),
                          (colour{want[0], want[1], want[2]}))
                    << x << "," << row;
            }
    }
}

}  // namespace
