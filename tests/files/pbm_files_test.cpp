// The .LBM files of PC paint programs, IFF "PBM " (one byte a pixel, rows
// of even length): made here from netpbm's 8-plane ILBM by turning its
// planes into bytes, coded and not, and loaded exactly as that ILBM in
// every load mode and display layout; damaged ones refused with 403.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "core/palette.h"
#include "files/picture_loader.h"
#include "files/picture_stream.h"
#include "tests/files/picture_fixture.h"
#include "tools/brush_state.h"

namespace {

// The first byte is widened to unsigned before its shift, because 0x80 or more shifted by 24 does
// not fit in an int. The caller makes sure that four bytes are there.
uint32_t be32(const std::vector<uint8_t>& f, size_t at) {
    return (static_cast<uint32_t>(f[at]) << 24) | (f[at + 1] << 16) | (f[at + 2] << 8) | f[at + 3];
}

void push_be32(std::vector<uint8_t>& f, uint32_t v) {
    for (int k = 0; k < 4; ++k) f.push_back(static_cast<uint8_t>(v >> (24 - 8 * k)));
}

size_t find_id(const std::vector<uint8_t>& f, const char* id) {
    // Goes from chunk to chunk, so an id that turns up inside a chunk's data is not taken for a
    // chunk. The step is 8 plus the length rounded up to even: a length of 3 moves on by 12. The
    // loop needs 8 bytes left, enough to read id and length; a missing id gives the file's size.
    for (size_t at = 12; at + 8 <= f.size(); at += 8 + ((be32(f, at + 4) + 1) & ~1u))
        if (std::memcmp(f.data() + at, id, 4) == 0) return at;
    return f.size();
}

// ByteRun1: n >= 0 copies n + 1 bytes, n of -1 .. -127 repeats one byte 1 - n times.
bool unpack_byterun1(const std::vector<uint8_t>& f, size_t& at, uint8_t* out, size_t n) {
    // Decodes until n bytes are out, one plane row per call. The position is the caller's own
    // variable and ends just past the last code used, so the next call goes on with the next
    // plane.
    size_t done = 0;
    while (done < n) {
        if (at >= f.size()) return false;
        // The code byte is read as signed: 0x05 copies the next 6 bytes, 0xFE is -2 and repeats
        // the next byte 3 times. -128 writes nothing and has no data byte.
        auto c = static_cast<int8_t>(f[at++]);
        if (c >= 0) {
            for (int k = 0; k <= c; ++k) out[done++] = f[at++];
        } else if (c != -128) {
            for (int k = 0; k < 1 - c; ++k) out[done++] = f[at];
            ++at;
        }
    }
    return done == n;
}

// Codes one row by itself, in turns of a repeat or a literal run. The bytes 5 5 9 9 9 become 01 05
// 05 for the literal pair and FE 09 for the run of three.
void pack_byterun1(const uint8_t* row, size_t n, std::vector<uint8_t>& out) {
    size_t i = 0;
    while (i < n) {
        size_t run = 1;
        while (i + run < n && run < 128 && row[i + run] == row[i]) ++run;
        // Two equal bytes stay in a literal, as a repeat code would take two bytes as well. The
        // code is 257 - run: 3 gives 254, read back as -2, and the longest run of 128 gives 129,
        // read back as -127.
        if (run >= 3) {
            out.push_back(static_cast<uint8_t>(257 - run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        // The byte at i starts no run of three, so it belongs to the literal at once. The literal
        // then grows until three equal bytes begin, the row ends or it has 128 bytes.
        size_t literal = 1;
        while (i + literal < n && literal < 128 &&
               !(i + literal + 2 < n && row[i + literal] == row[i + literal + 1] &&
                 row[i + literal] == row[i + literal + 2]))
            ++literal;
        out.push_back(static_cast<uint8_t>(literal - 1));
        out.insert(out.end(), row + i, row + i + literal);
        i += literal;
    }
}

// The same picture as PBM: the ILBM's header and palette, its planes as bytes.
std::vector<uint8_t> pbm_from_ilbm(const std::vector<uint8_t>& ilbm, bool coded) {
    const size_t bmhd = find_id(ilbm, "BMHD"), cmap = find_id(ilbm, "CMAP"),
                 body = find_id(ilbm, "BODY");
    EXPECT_LT(body, ilbm.size());
    const int w = (ilbm[bmhd + 8] << 8) | ilbm[bmhd + 9],
              h = (ilbm[bmhd + 10] << 8) | ilbm[bmhd + 11];
    // Offsets from bmhd count the 8 bytes of id and length, so data byte 8, the planes, is at 16
    // and data byte 10, the compression, is at 18.
    const int planes = ilbm[bmhd + 16];
    EXPECT_EQ(planes, 8);
    const bool ilbm_coded = ilbm[bmhd + 18] == 1;
    // The two formats pad rows differently: a plane row goes up to a whole 16-bit word, a row of
    // byte pixels only to an even count. A width of 37 gives 6 bytes per plane and 38 bytes of
    // pixels.
    const size_t plane_bytes = static_cast<size_t>((w + 15) / 16 * 2);
    const size_t row_bytes = static_cast<size_t>((w + 1) / 2 * 2);
    // The zeros matter: the planes are ORed in one after another, and the pad byte of an odd width
    // is never written again.
    std::vector<uint8_t> pixels(row_bytes * h, 0);
    size_t at = body + 8;
    std::vector<uint8_t> plane(plane_bytes);
    for (int row = 0; row < h; ++row)
        for (int p = 0; p < planes; ++p) {
            if (ilbm_coded) {
                EXPECT_TRUE(unpack_byterun1(ilbm, at, plane.data(), plane_bytes));
            } else {
                std::memcpy(plane.data(), ilbm.data() + at, plane_bytes);
                at += plane_bytes;
            }
            // The top bit of a byte is its leftmost pixel: x = 10 is bit 5 of byte 1. Plane p
            // supplies bit p of the pixel, so a pixel set in planes 0 and 2 alone becomes 5.
            for (int x = 0; x < w; ++x)
                if ((plane[x / 8] >> (7 - x % 8)) & 1) {
                    uint8_t& v = pixels[row * row_bytes + x];
                    v = static_cast<uint8_t>(v | (1 << p));
                }
        }
    // The four zeros keep the place of the FORM length, which is known only when the whole file
    // has been put together.
    std::vector<uint8_t> out = {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'P', 'B', 'M', ' '};
    // 28 bytes are the whole BMHD chunk, 8 of header and 20 of data. Of the ILBM's chunks only
    // this one and CMAP are taken over; the body is made anew.
    std::vector<uint8_t> header(ilbm.begin() + bmhd, ilbm.begin() + bmhd + 28);
    // The new body may be coded differently from the ILBM's, so the compression byte has to follow
    // the argument.
    header[8 + 10] = coded ? 1 : 0;
    out.insert(out.end(), header.begin(), header.end());
    const uint32_t cmap_length = be32(ilbm, cmap + 4);
    // The length is rounded up to even so that the colour map's pad byte comes along and BODY
    // starts at an even offset.
    out.insert(out.end(), ilbm.begin() + cmap, ilbm.begin() + cmap + 8 + ((cmap_length + 1) & ~1u));
    std::vector<uint8_t> data;
    for (int row = 0; row < h; ++row) {
        const uint8_t* r = pixels.data() + row * row_bytes;
        if (coded)
            pack_byterun1(r, row_bytes, data);
        else
            data.insert(data.end(), r, r + row_bytes);
    }
    out.insert(out.end(), {'B', 'O', 'D', 'Y'});
    // The length is written before the pad byte is added and so does not count it, while the FORM
    // length below does.
    push_be32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() % 2) out.push_back(0);
    const uint32_t form = static_cast<uint32_t>(out.size() - 8);
    for (int k = 0; k < 4; ++k) out[4 + k] = static_cast<uint8_t>(form >> (24 - 8 * k));
    return out;
}

// What a load leaves behind: its result, the rectangle, the page, the palette, the colour map and
// the stamp. The defaulted comparison takes in every field, so a field added here is compared too.
struct outcome {
    int16_t result = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::vector<uint8_t> page;
    std::vector<int> colours;
    std::vector<int16_t> map;
    std::vector<uint8_t> stamp;
    bool operator==(const outcome&) const = default;
};

class PbmFiles : public picture_machine {
protected:
    std::vector<uint8_t> make_ilbm(int w, int h, int colours, bool compress) {
        std::ofstream ppm(dir.file("in.ppm"), std::ios::binary);
        ppm << "P6\n" << w << " " << h << "\n255\n";
        for (int row = 0; row < h; ++row)
            for (int x = 0; x < w; ++x) {
                const int i = (x * 3 + row * 7 + x * row) % colours;
                ppm << static_cast<char>(i * 37 % 256) << static_cast<char>(i * 91 % 256)
                    << static_cast<char>(i);
            }
        ppm.close();
        // Always 8 planes, even for one colour, because pbm_from_ilbm expects one plane for each
        // bit of a byte pixel.
        const std::string command =
            "ppmtoilbm -fixplanes 8" + std::string(compress ? " -compress" : " -nocompress") +
            " '" + dir.file("in.ppm") + "' > '" + dir.file("out.iff") + "' 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return file_bytes(dir, "out.iff");
    }
    outcome load(const std::string& layout, const std::vector<uint8_t>& file, int16_t mode) {
        // The layout is started and the colour map's first entry and the stamp are reset before
        // each load, so that the second load of a pair does not match merely through what the
        // first one left.
        start(layout);
        colour_map[0] = -1;
        std::memset(stamp_pixels, 0, sizeof stamp_pixels);
        outcome o;
        memory_source source(file.data(), file.size());
        // The corner is away from 0, 0, so a loader that ignores the place it is given has a
        // chance to show.
        rect area{3, 4, 0, 0};
        o.result = read_picture(source, area, "C:\\IN.LBM", mode);
        o.x0 = area.x0;
        o.y0 = area.y0;
        o.x1 = area.x1;
        o.y1 = area.y1;
        const chart_page& page = chart_display().page;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) o.page.push_back(page.pixel(x, y));
        for (const rgb_entry& e : palette)
            o.colours.insert(o.colours.end(), {e.red, e.green, e.blue});
        o.map.assign(colour_map, colour_map + 256);
        o.stamp.assign(stamp_pixels, stamp_pixels + sizeof stamp_pixels);
        return o;
    }
};

TEST_F(PbmFiles, LoadAsTheIlbmWithTheSamePixelsInEveryModeAndLayout) {
    struct size_case {
        int w, h, colours;
    };
    // The widths try the row padding: 1 and 37 are odd and need a pad byte in PBM, 36 needs none
    // there but does not fill its 16-bit words in ILBM, and 640 fills both.
    const size_case sizes[] = {{1, 1, 1}, {37, 5, 200}, {36, 3, 16}, {640, 480, 256}};
    for (const auto& s : sizes) {
        for (bool compress : {false, true}) {
            const std::vector<uint8_t> ilbm = make_ilbm(s.w, s.h, s.colours, compress);
            const std::vector<uint8_t> pbm = pbm_from_ilbm(ilbm, compress);
            for (const char* layout : {"packed8", "packed4", "planar4", "planar1"}) {
                for (int16_t mode : {load_interactive, load_centred, load_palette_only,
                                     load_stamp_map, load_as_brush}) {
                    SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h) +
                                 (compress ? " coded " : " uncoded ") + layout + " mode " +
                                 std::to_string(mode));
                    // The ILBM load is the reference and must succeed first; two failed loads
                    // could otherwise agree and prove nothing.
                    const outcome from_ilbm = load(layout, ilbm, mode);
                    ASSERT_EQ(from_ilbm.result, 0) << message();
                    const outcome from_pbm = load(layout, pbm, mode);
                    EXPECT_EQ(message(), "");
                    EXPECT_EQ(from_pbm.result, 0);
                    EXPECT_EQ(from_pbm.x1, from_ilbm.x1);
                    EXPECT_EQ(from_pbm.y1, from_ilbm.y1);
                    // The vectors are compared inside ASSERT_TRUE so that a mismatch prints a
                    // short label and not hundreds of thousands of pixels. The comparison of the
                    // whole structs at the end adds x0 and y0.
                    ASSERT_TRUE(from_pbm.page == from_ilbm.page) << "the page";
                    ASSERT_TRUE(from_pbm.colours == from_ilbm.colours) << "the palette";
                    ASSERT_TRUE(from_pbm.map == from_ilbm.map) << "the colour map";
                    ASSERT_TRUE(from_pbm.stamp == from_ilbm.stamp) << "the stamp";
                    ASSERT_TRUE(from_pbm == from_ilbm);
                }
            }
        }
    }
}

TEST_F(PbmFiles, DamagedPbmFilesAreRefusedWithMessage403) {
    const std::vector<uint8_t> good = pbm_from_ilbm(make_ilbm(37, 5, 200, true), true);
    const size_t bmhd = find_id(good, "BMHD"), body = find_id(good, "BODY");
    struct damage_case {
        const char* name;
        std::vector<uint8_t> file;
    };
    std::vector<damage_case> cases;
    {
        auto f = good;
        f[bmhd + 8 + 8] = 4;  // chunky pixels come in bytes: 8 planes only
        cases.push_back({"four planes", f});
    }
    // 20 bytes from the BODY id leave its 8-byte header and 12 bytes of coded pixels.
    cases.push_back(
        {"cut in the body", {good.begin(), good.begin() + static_cast<long>(body) + 20}});
    cases.push_back({"no body", {good.begin(), good.begin() + static_cast<long>(body)}});
    {
        auto f = good;
        // The first code byte is replaced: 0x81 is -127, which repeats 1 + 127 = 128 times.
        f[body + 8] = 0x81;  // a run of 128 bytes in a row of 38
        cases.push_back({"a run past the row", f});
    }
    {
        auto f = pbm_from_ilbm(make_ilbm(37, 5, 200, false), false);
        // The uncoded body has 5 * 38 = 190 bytes. Without the last 40 there are 150: three whole
        // rows and 36 bytes of the fourth.
        f.resize(f.size() - 40);
        cases.push_back({"uncoded and short", f});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start("packed8");
        memory_source source(c.file.data(), c.file.size());
        rect area{0, 0, 0, 0};
        EXPECT_EQ(read_picture(source, area, "C:\\BAD.LBM", load_interactive), -1);
        EXPECT_EQ(message(), message_text(403));
        EXPECT_EQ(message_name(), "C:\\BAD.LBM");
    }
}

// Load palette takes a file's colours whatever its plane count says, a
// count the pixels could not have among them: no division by a row of no
// pixels a word.
TEST_F(PbmFiles, ThePaletteOfAFileOfImpossiblePlanesStillLoads) {
    std::vector<uint8_t> file = pbm_from_ilbm(make_ilbm(37, 5, 200, true), true);
    const size_t bmhd = find_id(file, "BMHD"), cmap = find_id(file, "CMAP");
    // In whole numbers 16 / planes is 1 for 9 and 16 but 0 from 17 on, and 0 planes cannot be
    // divided by at all, so the list has counts on both sides of that step.
    for (int planes : {0, 9, 16, 17, 200, 255}) {
        SCOPED_TRACE(planes);
        file[bmhd + 8 + 8] = static_cast<uint8_t>(planes);
        start("packed8");
        memory_source source(file.data(), file.size());
        rect area{0, 0, 0, 0};
        EXPECT_EQ(read_picture(source, area, "C:\\ODD.LBM", load_palette_only), 0);
        // Entry 1 starts three bytes into the colour map's data, its red at 3 and its blue at 5.
        // Only the plane count changes between rounds, so the same bytes are expected each time.
        EXPECT_EQ(palette[1].red, file[cmap + 8 + 3]);
        EXPECT_EQ(palette[1].blue, file[cmap + 8 + 5]);
    }
}

}  // namespace
