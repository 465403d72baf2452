// Damaged slides and renderings: a file cut at any byte draws exactly what
// its complete records draw, other levels draw nothing, and absurd vertex
// counts neither read past the polygon buffer nor draw what was not read.
#include <gtest/gtest.h>

#include <random>

#include "tests/imports/import_fixture.h"

namespace {

class DamagedImports : public import_test {
protected:
    struct drawing {
        std::vector<uint8_t> page;
        std::vector<rgb8> shown;
        std::vector<int16_t> colours;
    };
    static drawing what_is_drawn() {
        drawing d;
        for (int y = 0; y < picture_height; ++y)
            for (int x = 0; x < picture_width; ++x)
                d.page.push_back(static_cast<uint8_t>(pixel(x, y)));
        const auto& shown = chart_display().palette;
        d.shown.assign(shown.begin(), shown.end());
        for (const rgb_entry& e : palette) {
            d.colours.push_back(e.red);
            d.colours.push_back(e.green);
            d.colours.push_back(e.blue);
        }
        return d;
    }
    static bool same(const drawing& a, const drawing& b) {
        if (a.page != b.page || a.colours != b.colours) return false;
        for (size_t i = 0; i < a.shown.size(); ++i)
            if (a.shown[i].red != b.shown[i].red || a.shown[i].green != b.shown[i].green ||
                a.shown[i].blue != b.shown[i].blue)
                return false;
        return true;
    }
    template <typename draw>
    drawing fresh(draw&& d) {
        start();
        d();
        return what_is_drawn();
    }
};

// A file as its header and its records, so that it can be cut anywhere and
// rebuilt from the records that were whole before the cut.
struct records {
    bytes header;
    std::vector<bytes> each;
    bytes whole() const {
        bytes b = header;
        for (const bytes& r : each) b.insert(b.end(), r.begin(), r.end());
        return b;
    }
    // The header and the records that end at or before `cut`.
    bytes complete_before(size_t cut) const {
        bytes b = header;
        for (const bytes& r : each) {
            if (b.size() + r.size() > cut) break;
            b.insert(b.end(), r.begin(), r.end());
        }
        return b;
    }
};

records slide_records() {
    records r;
    r.header = slide_file::level_1(4.0 / 3.0).b;
    auto add = [&](auto&& make) {
        slide_file s;
        make(s);
        r.each.push_back(s.b);
    };
    add([](slide_file& s) { s.colour(1); });
    add([](slide_file& s) { s.vector(10, 10, 200, 100); });
    add([](slide_file& s) { s.offset_vector(5, 2, 20, -3); });
    add([](slide_file& s) { s.common_endpoint(-5, 8); });
    add([](slide_file& s) { s.colour(3); });
    add([](slide_file& s) { s.word(0x8123); });
    add([](slide_file& s) { s.fill(0, 0); });
    for (auto [x, y] : {std::pair{80, 10}, {150, 10}, {150, 60}, {80, 60}})
        add([x = x, y = y](slide_file& s) {
            s.fill(static_cast<int16_t>(x), static_cast<int16_t>(y));
        });
    add([](slide_file& s) { s.fill(0, -1); });
    add([](slide_file& s) { s.vector(0, 90, 90, 0); });
    return r;
}

records rendering_records() {
    records r;
    r.header = rendering_file::level(3).b;
    auto add = [&](auto&& make) {
        rendering_file f;
        make(f);
        r.each.push_back(f.b);
    };
    add([](rendering_file& f) { f.type(7); });
    add([](rendering_file& f) { f.entry(1, 200, 100, 50); });
    add([](rendering_file& f) { f.entry(2, 50, 100, 200); });
    add([](rendering_file& f) { f.type(9); });
    add([](rendering_file& f) { f.polygon(1, {{100, 100}, {300, 100}, {200, 180}}); });
    add([](rendering_file& f) { f.type(6); });
    add([](rendering_file& f) { f.polygon(2, {{150, 120}, {400, 150}, {250, 200}, {180, 190}}); });
    add([](rendering_file& f) { f.type(7); });
    add([](rendering_file& f) { f.entry(3, 1, 2, 3); });
    add([](rendering_file& f) { f.type(9); });
    return r;
}

TEST_F(DamagedImports, SlideCutAtAnyByteDrawsItsCompleteRecords) {
    const records r = slide_records();
    const bytes whole = r.whole();
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        const bytes part(whole.begin(), whole.begin() + static_cast<long>(cut));
        const drawing got = fresh([&] { draw_slide(part); });
        const drawing want = fresh([&] {
            if (cut < r.header.size()) {
                // A header cut short: the scheme when the level was read, no record.
                if (cut >= 19) draw_slide(slide_file::level_1(4.0 / 3.0).end().b);
                return;
            }
            slide_file s;
            s.b = r.complete_before(cut);
            draw_slide(s.end().b);
        });
        ASSERT_TRUE(same(got, want)) << "cut at " << cut << " of " << whole.size();
    }
}

TEST_F(DamagedImports, RenderingCutAtAnyByteDrawsItsCompleteRecords) {
    const records r = rendering_records();
    const bytes whole = r.whole();
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        const bytes part(whole.begin(), whole.begin() + static_cast<long>(cut));
        const drawing got = fresh([&] { draw_rendering(part); });
        const drawing want = fresh([&] {
            if (cut >= r.header.size()) draw_rendering(r.complete_before(cut));
        });
        ASSERT_TRUE(same(got, want)) << "cut at " << cut << " of " << whole.size();
    }
}

TEST_F(DamagedImports, OtherLevelsDrawNothing) {
    for (int level : {0, 4}) {
        bytes slide = slide_records().whole();
        slide[18] = static_cast<uint8_t>(level);
        bytes rendering = rendering_records().whole();
        rendering[111] = static_cast<uint8_t>(level);
        const drawing untouched = fresh([] {});
        EXPECT_TRUE(same(fresh([&] { draw_slide(slide); }), untouched)) << level;
        EXPECT_TRUE(same(fresh([&] { draw_rendering(rendering); }), untouched)) << level;
    }
}

TEST_F(DamagedImports, AbsurdVertexCountsInRenderings) {
    const std::vector<std::pair<int, int>> triangle = {{0, 0}, {100, 0}, {50, 50}};
    const bytes alone = rendering_file::level(1).polygon(5, triangle).b;
    std::vector<std::pair<int, int>> eleven;
    for (int i = 0; i < 11; ++i) eleven.push_back({i * 5, (i % 2) * 40});
    struct count_case {
        const char* what;
        bytes file;
    };
    const std::vector<count_case> cases = {
        // Far more vertices than the file holds: the polygon is cut short and
        // neither drawn nor measured.
        {"32767 announced, 3 there", rendering_file::level(1)
                                         .polygon(5, triangle)
                                         .polygon(6, {{900, 900}, {0, 0}, {5, 5}}, 32767)
                                         .b},
        // No vertices: nothing is read for it, the next record follows.
        {"-5", rendering_file::level(1).polygon(6, {}, -5).polygon(5, triangle).b},
        {"-32767", rendering_file::level(1).polygon(6, {}, -32767).polygon(5, triangle).b},
        {"12 announced, 11 there",
         rendering_file::level(1).polygon(5, triangle).polygon(6, eleven, 12).b},
        {"0", rendering_file::level(1).polygon(6, {}, 0).polygon(5, triangle).b},
    };
    const drawing want = fresh([&] { draw_rendering(alone); });
    for (const count_case& c : cases) {
        EXPECT_TRUE(same(fresh([&] { draw_rendering(c.file); }), want)) << c.what;
        EXPECT_LE(polygon.n, polygon_vertex_max);
    }
}

TEST_F(DamagedImports, AbsurdPolygonsInSlides) {
    std::vector<std::pair<int, int>> thirty;
    for (int i = 0; i < 30; ++i) thirty.push_back({(i * 37) % 100, (i * 11) % 50});
    const std::vector<std::pair<int, int>> first_ten(thirty.begin(), thirty.begin() + 10);
    auto with = [](auto&& make) {
        slide_file s = slide_file::level_1(4.0 / 3.0);
        s.colour(0).vector(100, 50, 100, 50).colour(4);
        make(s);
        return s.end().b;
    };
    struct polygon_case {
        const char* what;
        bytes file, same_as;
    };
    const std::vector<polygon_case> cases = {
        {"30 vertices", with([&](slide_file& s) { s.polygon_of(thirty); }),
         with([&](slide_file& s) { s.polygon_of(first_ten); })},
        // The end record is only an end inside a polygon; none without vertices.
        {"ends without a start", with([](slide_file& s) { s.fill(0, -1).fill(0, -1); }),
         with([](slide_file&) {})},
        {"never ended", with([&](slide_file& s) { s.fill(0, 0).fill(10, 10).fill(90, 10); }),
         with([](slide_file&) {})},
        // Right of the picture and up to the top of the coordinates: rows are
        // walked on the picture only, and nothing shows.
        {"far off", with([](slide_file& s) {
             s.polygon_of({{20000, 0}, {32767, 0}, {32767, 32767}});
         }),
         with([](slide_file&) {})},
    };
    for (const polygon_case& c : cases) {
        const drawing want = fresh([&] { draw_slide(c.same_as); });
        EXPECT_TRUE(same(fresh([&] { draw_slide(c.file); }), want)) << c.what;
        EXPECT_LE(polygon.n, polygon_vertex_max);
    }
}

// Random bytes after valid headers, from a fixed seed: every file ends and
// keeps to the polygon buffer (the sanitizer build checks every access).
TEST_F(DamagedImports, RandomRecordsEnd) {
    std::mt19937 random(1987);
    for (int round = 0; round < 300; ++round) {
        bytes slide = slide_file::level_2(static_cast<uint32_t>(random())).b;
        bytes rendering = rendering_file::level(static_cast<int8_t>(1 + round % 3)).b;
        const int length = static_cast<int>(random() % 400);
        for (int i = 0; i < length; ++i) {
            const auto byte = static_cast<uint8_t>(random());
            slide.push_back(byte);
            // Mostly record types, so that the records get deep.
            rendering.push_back(random() % 4 == 0 ? byte : static_cast<uint8_t>(6 + random() % 5));
        }
        testing::internal::CaptureStdout();
        draw_slide(slide);
        draw_rendering(rendering);
        testing::internal::GetCapturedStdout();
        ASSERT_LE(polygon.n, polygon_vertex_max) << round;
        ASSERT_GE(polygon.n, 0) << round;
    }
}

}  // namespace
