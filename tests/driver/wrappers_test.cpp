// The wrapper layer seen from the driver's side: what each wrapper sends
// (clipping, clamping, palette chunks, start-up sequences), the gates, and
// the pointer mapping the driver's extents give the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/command_line.h"
#include "driver/chart_gate.h"
#include "driver/display_driver.h"
#include "platform/chart/chart_display.h"
#include "platform/chart/chart_pointer.h"
#include "platform/far_memory.h"
#include "platform/interrupt_vectors.h"
#include "tests/support/test_machine.h"

namespace {

// Runs the wrappers against a simulated machine and checks both what they send and what the
// display then shows. In fixture tests, start() installs the machine and then puts recording_entry
// in the slot of display device 0; each call is copied into `sent` with its operation number and
// block words, then passed on to the real entry, so the page and palette still change. `sent` and
// `driver_entry` are shared by the whole file, and tests clear `sent` before a step whose calls
// they count. Gate tests in fresh processes and pointer tests work without the recorder.
struct sent_call {
    uint16_t operation;
    std::array<int16_t, driver_block_words> words;
};

// In order of arrival since the last clear, so an index here is the position of a call in the
// sequence.
std::vector<sent_call> sent;
// The entry the slot held before the recorder replaced it; it must be saved first, or
// recording_entry would have nowhere to pass calls on to.
far_address driver_entry;

// The words are copied before the call is passed on, so the record holds what the wrapper sent
// even if the driver writes results into the block. The whole block is copied, and tests look at
// just the words that matter to the operation.
void recording_entry(far_call_registers& registers) {
    sent_call call{registers.ax, {}};
    std::copy(std::begin(driver_block), std::end(driver_block), call.words.begin());
    sent.push_back(call);
    far_call(driver_entry, registers);
}

// Puts a recorder in front of display device 0, so a test sees every
// operation with the words set before it.
void record_display_calls() {
    // The vector leads to the driver's table, and the four bytes at 0x80 in it are the far address
    // of device 0's entry.
    far_address slot = far_add(dos_get_vector(static_cast<uint8_t>(chart_vector)), 0x80);
    auto* bytes = static_cast<unsigned char*>(far_resolve(slot, 4));
    ASSERT_NE(bytes, nullptr);
    // Offset first, then segment, each with its low byte first: bytes 34 12 make 0x1234. The
    // recorder's address is written back below in the same order.
    driver_entry = {static_cast<uint16_t>(bytes[0] | bytes[1] << 8),
                    static_cast<uint16_t>(bytes[2] | bytes[3] << 8)};
    far_address spy = far_register_routine(recording_entry);
    bytes[0] = static_cast<unsigned char>(spy.offset);
    bytes[1] = static_cast<unsigned char>(spy.offset >> 8);
    bytes[2] = static_cast<unsigned char>(spy.segment);
    bytes[3] = static_cast<unsigned char>(spy.segment >> 8);
    sent.clear();
}

// Returns copies in sending order, so the result outlives a later sent.clear(), and a test can
// ignore other operations sent in between.
std::vector<sent_call> calls_of(uint16_t operation) {
    std::vector<sent_call> out;
    for (const auto& c : sent)
        if (c.operation == operation) out.push_back(c);
    return out;
}

struct wrapper_fixture : ::testing::Test {
    void start(const std::vector<std::string>& options = {}) {
        // The machine has to come first, because the recorder changes a slot in the table that the
        // installed driver provides. Tests that call start() for each row get a new machine and an
        // empty record each time.
        install_test_machine(options);
        record_display_calls();
    }
};

// ---- start-up sequences -------------------------------------------------

using wrappers_startup = wrapper_fixture;

TEST_F(wrappers_startup, sequences_send_the_operations_in_order) {
    start({"--page=800x600"});
    struct step {
        uint16_t operation;
        // Compared from word 0 on and only as far as listed; an empty list checks the operation
        // number alone.
        std::vector<int16_t> words;
    };
    struct row {
        const char* name;
        void (*call)();
        std::vector<step> expected;
    };
    // The 799 and 599 are the last column and row of the 800x600 page, not its size. A clear is
    // one operation 2 enclosed by two of operation 23, first with 2 and then with 1, and a change
    // of that order fails here.
    const row rows[] = {
        {"drv_open", [] { drv_open(); }, {{0, {}}, {11, {-1}}}},
        {"drv_query", [] { drv_query(); }, {{1, {}}, {3, {0, 0, 799, 599}}, {4, {1}}}},
        {"drv_clear", [] { drv_clear(7); }, {{23, {2}}, {2, {7}}, {23, {1}}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        sent.clear();
        r.call();
        // An extra or absent call stops the test here, before the loop indexes both lists
        // together.
        ASSERT_EQ(sent.size(), r.expected.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].operation, r.expected[i].operation);
            for (size_t w = 0; w < r.expected[i].words.size(); ++w)
                EXPECT_EQ(sent[i].words[w], r.expected[i].words[w]) << "word " << w;
        }
    }
}

// ---- clamping -----------------------------------------------------------

using wrappers_clamping = wrapper_fixture;

TEST_F(wrappers_clamping, colours_are_held_below_the_colour_count) {
    struct row {
        const char* layout;
        int16_t colour, sent;
    };
    // The limit is the layout's highest index: 255 for packed8, 15 for four bits, 1 for planar1.
    // It works on the upper side only, so -3 and -1 go through unchanged.
    const row rows[] = {
        {"--layout=packed8", 300, 255}, {"--layout=packed8", 255, 255},
        {"--layout=packed8", -3, -3},   {"--layout=packed4", 79, 15},
        {"--layout=packed4", 16, 15},   {"--layout=packed4", 15, 15},
        {"--layout=planar1", 2, 1},     {"--layout=planar4", -1, -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.layout) + " colour " + std::to_string(r.colour));
        // The limit depends on the layout, so each row needs its own machine.
        start({r.layout});
        drv_set_colour(r.colour);
        drv_set_fill_colour(r.colour);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].operation, 10);
        EXPECT_EQ(sent[0].words[0], r.sent);
        EXPECT_EQ(sent[1].operation, 18);
        EXPECT_EQ(sent[1].words[0], r.sent);
    }
}

TEST_F(wrappers_clamping, zoom_is_held_at_the_largest_factor) {
    start({"--max-zoom=4"});
    const std::array<std::pair<int16_t, int16_t>, 4> rows = {{{1, 1}, {4, 4}, {5, 4}, {99, 4}}};
    for (auto [factor, expected] : rows) {
        sent.clear();
        drv_set_zoom(factor);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].words[0], expected) << "factor " << factor;
    }
}

TEST_F(wrappers_clamping, points_outside_the_picture_are_not_sent) {
    start({"--page=320x200"});
    struct row {
        int16_t x, y;
        bool sent;
    };
    // The last column and row, 319 and 199, are still inside; 320 and 200 are the first outside.
    // The 16-bit extremes must be dropped too, not wrapped back into the picture.
    const row rows[] = {{0, 0, true},    {319, 199, true}, {-1, 0, false},     {0, -1, false},
                        {320, 0, false}, {0, 200, false},  {-32768, 5, false}, {32767, 5, false}};
    for (const auto& r : rows) {
        sent.clear();
        drv_plot(r.x, r.y);
        EXPECT_EQ(calls_of(12).size(), r.sent ? 1u : 0u) << r.x << "," << r.y;
    }
}

TEST_F(wrappers_clamping, fill_corners_are_forced_inside_one_by_one) {
    start({"--page=320x200"});
    struct row {
        std::array<int16_t, 4> given, sent;
    };
    // Each coordinate is held to 0..319 or 0..199 by itself, and the corners are not sorted. So
    // 400,-1 to -7,250 becomes 319,0 to 0,199, still running from right to left.
    const row rows[] = {
        {{-5, -5, 9999, 9999}, {0, 0, 319, 199}},
        {{10, 20, 5, 3}, {10, 20, 5, 3}},  // corners keep their order
        {{400, -1, -7, 250}, {319, 0, 0, 199}},
        {{320, 200, 319, 199}, {319, 199, 319, 199}},
    };
    for (const auto& r : rows) {
        sent.clear();
        drv_fill_rect(r.given[0], r.given[1], r.given[2], r.given[3]);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].operation, 5);
        for (int w = 0; w < 4; ++w) EXPECT_EQ(sent[0].words[w], r.sent[w]) << "word " << w;
    }
}

TEST_F(wrappers_clamping, a_fill_far_beyond_the_edges_fills_the_whole_picture) {
    start({"--page=320x200", "--layout=planar4"});
    drv_clear(0);
    drv_set_mode(write_replace);
    // In binary 9 is 1001, so the fill has to set planes 0 and 3 and leave planes 1 and 2 clear.
    drv_set_colour(9);
    drv_fill_rect(-5, -5, 9999, 9999);
    const chart_page& page = chart_display().page;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(page.pixel(x, y), 9) << x << "," << y;
}

// ---- line clipping --------------------------------------------------------

struct clipped {
    // False means no part of the line is to be sent; the ends are then zeros without meaning.
    bool drawn = false;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Cohen-Sutherland as the wrapper must do it, in single precision.
clipped reference_clip(int x0, int y0, int x1, int y1, int width, int height) {
    // One bit for each edge the point is beyond, and 0 for a point inside. With 640x480, -20,-10
    // gives 1 + 8 = 9 and 700,500 gives 2 + 4 = 6.
    auto code_of = [&](int x, int y) {
        return (x < 0 ? 1 : 0) | (x > width - 1 ? 2 : 0) | (y > height - 1 ? 4 : 0) |
               (y < 0 ? 8 : 0);
    };
    int c0 = code_of(x0, y0), c1 = code_of(x1, y1);
    // A shared bit puts both ends beyond the same edge, so nothing between them can be inside.
    if (c0 & c1) return {};
    while (c0 != 0 || c1 != 0) {
        // The first end is moved until it is inside, and only then the second. The second is
        // therefore computed from the first end's rounded position, which affects the result.
        bool first = c0 != 0;
        int code = first ? c0 : c1;
        int nx, ny;
        // The order of the edges changes the rounding. For -50,600 to 300,200 the top edge gives t
        // = 0.3025 and the end 56,479; taking the left edge first would give 0,544 and then
        // 57,479.
        if (code & 4) {
            // The divisor cannot be zero: this end is beyond the edge and the other is not, or the
            // shared bit would have ended the work. The same holds in the other three branches.
            float t = static_cast<float>(height - 1 - y0) / static_cast<float>(y1 - y0);
            // Adding a half and cutting toward zero rounds positive distances to the nearest, but
            // not negative ones: -57.14 becomes -56.64 and then -56. The same rounding is used for
            // all four edges.
            nx = x0 + static_cast<int>(std::trunc(static_cast<float>(x1 - x0) * t + 0.5f));
            ny = height - 1;
        } else if (code & 8) {
            float t = static_cast<float>(-y0) / static_cast<float>(y1 - y0);
            nx = x0 + static_cast<int>(std::trunc(static_cast<float>(x1 - x0) * t + 0.5f));
            ny = 0;
        } else if (code & 1) {
            float t = static_cast<float>(-x0) / static_cast<float>(x1 - x0);
            ny = y0 + static_cast<int>(std::trunc(static_cast<float>(y1 - y0) * t + 0.5f));
            nx = 0;
        } else {
            float t = static_cast<float>(width - 1 - x0) / static_cast<float>(x1 - x0);
            ny = y0 + static_cast<int>(std::trunc(static_cast<float>(y1 - y0) * t + 0.5f));
            nx = width - 1;
        }
        if (first) {
            x0 = nx;
            y0 = ny;
            c0 = code_of(x0, y0);
        } else {
            x1 = nx;
            y1 = ny;
            c1 = code_of(x1, y1);
        }
        // A move can reveal that the line misses the page. From -10,470 to 20,500 the codes are 1
        // and 4; the left edge moves the first end to 0,480, whose code is now 4 as well.
        if (c0 & c1) return {};
    }
    return {true, x0, y0, x1, y1};
}

using wrappers_line = wrapper_fixture;

TEST_F(wrappers_line, the_stated_cases) {
    start();
    sent.clear();
    drv_line(-10, 5, -1, 300);  // wholly left
    EXPECT_TRUE(calls_of(13).empty());
    drv_line(-10, 5, 10, 5);
    auto lines = calls_of(13);
    ASSERT_EQ(lines.size(), 1u);
    const auto& w = lines[0].words;
    EXPECT_EQ((std::array<int16_t, 4>{w[0], w[1], w[2], w[3]}),
              (std::array<int16_t, 4>{0, 5, 10, 5}));
}

TEST_F(wrappers_line, clipped_ends_follow_the_single_precision_formula) {
    start();
    // These must equal the page that start() installs without options, since the reference clip
    // knows the size from here alone.
    const int width = 640, height = 480;
    struct row {
        int16_t x0, y0, x1, y1;
    };
    const row rows[] = {
        {10, 10, 600, 400},      // inside: unchanged
        {-10, 5, 10, 5},         // left
        {5, 5, 700, 100},        // the second end moves
        {-50, 600, 300, 200},    // top is tried before left
        {-20, -10, 700, 500},    // both ends move, through two corners
        {320, -300, 321, 900},   // steep, bottom and top
        {-1000, 17, 2000, 333},  // shallow, left and right
        {-10, 470, 20, 500},     // passes outside the corner: not drawn
        {639, 479, 640, 480},    // one end on the corner
        {-7, -3, 3, 7},          // rounding of small fractions
        {100, 700, 101, -200},   // almost vertical
        {-16000, -12000, 16000, 12000},
        {700, 5, 800, 9},  // wholly right
        {5, -5, 9, -1},    // wholly below
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.x0 << "," << r.y0 << " - " << r.x1 << "," << r.y1);
        sent.clear();
        drv_line(r.x0, r.y0, r.x1, r.y1);
        clipped want = reference_clip(r.x0, r.y0, r.x1, r.y1, width, height);
        auto lines = calls_of(13);
        ASSERT_EQ(lines.size(), want.drawn ? 1u : 0u);
        if (!want.drawn) continue;
        const auto& w = lines[0].words;
        EXPECT_EQ((std::array<int, 4>{w[0], w[1], w[2], w[3]}),
                  (std::array<int, 4>{want.x0, want.y0, want.x1, want.y1}));
        // Steps over the x of each end, with its y in the next word. This check does not rely on
        // the reference, so an error shared by both clips would still show if it left the page.
        for (int i : {0, 2}) {
            EXPECT_GE(w[i], 0);
            EXPECT_LT(w[i], width);
            EXPECT_GE(w[i + 1], 0);
            EXPECT_LT(w[i + 1], height);
        }
    }
}

TEST_F(wrappers_line, a_clipped_line_lands_on_the_page) {
    start({"--layout=packed4"});
    drv_clear(0);
    drv_set_mode(write_replace);
    drv_set_colour(3);
    drv_line(-10, 5, 10, 5);
    const chart_page& page = chart_display().page;
    // Column 11 is looked at as well, to show that the line stops at its own end, 10, which needed
    // no clipping.
    for (int x = 0; x <= 11; ++x) EXPECT_EQ(page.pixel(x, 5), x <= 10 ? 3 : 0) << x;
    EXPECT_EQ(page.pixel(0, 4), 0);
    EXPECT_EQ(page.pixel(0, 6), 0);
}

// ---- palette upload -------------------------------------------------------

using wrappers_palette = wrapper_fixture;

TEST_F(wrappers_palette, entries_go_in_calls_of_at_most_sixteen) {
    // Red rises while green falls, so an entry sent to the wrong index has the wrong values.
    std::array<rgb_entry, 256> palette{};
    for (int i = 0; i < 256; ++i)
        palette[i] = {static_cast<int16_t>(i), static_cast<int16_t>(255 - i),
                      static_cast<int16_t>((i * 7) & 255)};
    struct row {
        const char* layout;
        int16_t first, last;
        std::vector<std::pair<int, int>> calls;  // first index, count
    };
    std::vector<std::pair<int, int>> sixteen_of_sixteen;
    for (int k = 0; k < 16; ++k) sixteen_of_sixteen.push_back({16 * k, 16});
    // The range is cut to the layout's table before it is split. 5..21 is 17 entries, so one call
    // of 16 and one of 1; 3..99 in packed4 ends at 15 and leaves 13; 9..8 is empty and sends
    // nothing.
    const row rows[] = {
        {"--layout=packed8", 0, 255, sixteen_of_sixteen},
        {"--layout=packed8", 5, 20, {{5, 16}}},
        {"--layout=packed8", 5, 21, {{5, 16}, {21, 1}}},
        {"--layout=packed8", 7, 7, {{7, 1}}},
        {"--layout=packed8", 9, 8, {}},
        {"--layout=packed4", 0, 255, {{0, 16}}},
        {"--layout=packed4", 3, 99, {{3, 13}}},
        {"--layout=planar1", 0, 15, {{0, 2}}},
        {"--layout=packed8", -3, 2, {{0, 3}}},  // never before the table's start
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.layout << " " << r.first << ".." << r.last);
        start({r.layout});
        drv_set_palette(r.first, r.last, palette.data());
        auto calls = calls_of(22);
        ASSERT_EQ(calls.size(), r.calls.size());
        for (size_t c = 0; c < calls.size(); ++c) {
            const auto& w = calls[c].words;
            // Word 0 is the first index and word 1 the count; the colours follow in threes from
            // word 2, so a full call of sixteen uses words 0 to 49.
            EXPECT_EQ(w[0], r.calls[c].first);
            EXPECT_EQ(w[1], r.calls[c].second);
            for (int e = 0; e < w[1]; ++e) {
                const rgb_entry& want = palette[w[0] + e];
                // Components are sent times 256. 255 becomes 65280, which is negative in a signed
                // 16-bit word, so the word is read as unsigned before comparing.
                EXPECT_EQ(static_cast<uint16_t>(w[2 + 3 * e]), want.red * 256);
                EXPECT_EQ(static_cast<uint16_t>(w[3 + 3 * e]), want.green * 256);
                EXPECT_EQ(static_cast<uint16_t>(w[4 + 3 * e]), want.blue * 256);
            }
        }
        // The driver shows what was sent, and nothing else.
        int top = (1 << chart_display().page.bits_per_pixel()) - 1;
        // Entries outside the range must still be zero, as on the new machine. Red alone could not
        // show that entry 0 arrived, as its red is 0 either way; its green is 255.
        for (int i = 0; i < 256; ++i) {
            bool uploaded = i >= std::max<int>(r.first, 0) && i <= std::min<int>(r.last, top);
            const rgb8& shown = chart_display().palette[i];
            EXPECT_EQ(shown.red, uploaded ? palette[i].red : 0) << "entry " << i;
            EXPECT_EQ(shown.green, uploaded ? palette[i].green : 0) << "entry " << i;
        }
    }
}

// ---- row buffers ------------------------------------------------------------

TEST(wrappers_rows, any_number_of_distinct_buffers_can_take_rows) {
    install_test_machine({"--page=64x16"});
    drv_clear(0);
    drv_set_colour(7);
    drv_plot(0, 2);
    // All alive at once, so each has an address of its own.
    std::vector<std::vector<uint8_t>> buffers(200, std::vector<uint8_t>(64, 0xCD));
    // The buffers start as 0xCD, so one that received no row fails both checks below: the plotted
    // 7 at pixel 0 and the 0 beside it.
    for (auto& b : buffers) drv_read_row(0, 2, 63, 2, 0, b.data(), b.size());
    for (size_t i = 0; i < buffers.size(); ++i) {
        ASSERT_EQ(buffers[i][0], 7) << "buffer " << i;
        ASSERT_EQ(buffers[i][1], 0) << "buffer " << i;
    }
}

// ---- gates ------------------------------------------------------------------

using wrappers_gates = wrapper_fixture;

TEST_F(wrappers_gates, empty_slots_do_nothing) {
    start({"--layout=packed4"});
    drv_clear(0);
    // Taken after the clear, which itself draws, so that any later difference comes from the calls
    // for device 1.
    uint64_t changes = chart_display().changes;
    sent.clear();
    EXPECT_TRUE(drv_present(0));
    EXPECT_FALSE(drv_present(1));
    drv_open(1);
    drv_set_mode(write_replace, 1);
    drv_set_colour(5, 1);
    drv_clear(5, 1);
    drv_fill_rect(0, 0, 50, 50, 1);
    drv_line(0, 0, 50, 50, 1);
    drv_plot(3, 3, 1);
    int32_t x = 0, y = 0, buttons = 0;
    ptr_open(1);
    ptr_read(x, y, buttons, 1);
    // The recorder sits on device 0, so an empty record shows that calls for the empty slot were
    // not sent there instead.
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(chart_display().changes, changes);
    EXPECT_EQ(chart_display().page.pixel(3, 3), 0);
}

// The gate keeps the table it found at its first open, as the program
// does; these cases therefore run in a fresh process of their own.
int found_at_another_vector() {
    // Has to be set before the gate first opens, because the gate keeps the table it finds then.
    // The option is read as hexadecimal, so both name the same vector.
    chart_vector = 0x60;
    install_test_machine({"--chart-vector=60", "--page=320x200"});
    // The result becomes the exit code of the process: 1 if the driver was not found with its page
    // size, 2 if it was found but the plot did not arrive.
    if (!drv_present() || picture_width != 320 || picture_height != 200) return 1;
    drv_set_colour(1);
    drv_plot(4, 4);
    return chart_display().page.pixel(4, 4) == 1 ? 0 : 2;
}

int nothing_at_the_programs_vector() {
    // The driver sits at 0x60; the program looks at 0x7A.
    install_test_machine({"--chart-vector=60"});
    // Confirms that the vector really is empty and the picture size still zero; otherwise the
    // calls below would not be testing an absent driver.
    if (drv_present() || picture_width != 0 || !(dos_get_vector(0x7A) == far_address{})) return 1;
    uint8_t row[64] = {};
    rgb_entry colours[16] = {};
    int32_t x = 1, y = 1, buttons = 1;
    drv_clear(3);
    drv_line(0, 0, 10, 10);
    drv_read_row(0, 0, 15, 0, 0, row, sizeof row);
    drv_set_palette(0, 15, colours);
    ptr_read(x, y, buttons);
    return chart_display().changes == 0 && chart_display().page.pixel(0, 0) == 0 ? 0 : 2;
}

TEST(wrappers_gates_vector, a_driver_at_another_vector_is_found_through_chart_vector) {
    // In this style the child process starts the test program anew, so its gate has not been
    // opened. A plain fork would inherit the table found by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(found_at_another_vector()), ::testing::ExitedWithCode(0), "");
}

TEST(wrappers_gates_vector, no_driver_at_the_vector_is_harmless) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(nothing_at_the_programs_vector()), ::testing::ExitedWithCode(0), "");
}

// ---- pointer extents ------------------------------------------------------

struct mapping {
    // Both limits are inclusive, so the number of positions across is x_max - x_min + 1.
    int32_t x_min, y_min, x_max, y_max;
    // Picture pixels for each pointer unit, the same on both axes.
    float scale;
    // In pointer units, and subtracted from a reading before it is scaled.
    int32_t x_offset, y_offset;
};

// The program's set-up from the extents, in the same precision.
mapping map_extents() {
    mapping m{};
    ptr_extents(m.x_min, m.y_min, m.x_max, m.y_max);
    int32_t w = m.x_max - m.x_min + 1, h = m.y_max - m.y_min + 1;
    // Takes off a twentieth in whole numbers, so 1000 units become 950 and the picture is reached
    // without going to the very ends of the pointer's range.
    w = w - w / 20;
    h = h - h / 20;
    float sx = static_cast<float>(picture_width) / static_cast<float>(w);
    float sy = static_cast<float>(picture_height) / static_cast<float>(h);
    // With the larger scale, the picture needs no more than the shortened range on either axis.
    m.scale = sx > sy ? sx : sy;
    // Half of the units the picture does not use, which centres it. With limits 0 and 999, a width
    // of 640 and a scale of 640/950, the picture takes about 950 units and the offset is (999 -
    // 950 + 1) / 2 = 25.
    m.x_offset =
        (m.x_max - static_cast<int32_t>(std::trunc(picture_width / m.scale)) - m.x_min + 1) / 2;
    m.y_offset =
        (m.y_max - static_cast<int32_t>(std::trunc(picture_height / m.scale)) - m.y_min + 1) / 2;
    return m;
}

// Zoom-1 mapping of one reading, before the clamp.
std::pair<int, int> map_reading(const mapping& m) {
    int32_t x = 0, y = 0, buttons = 0;
    ptr_read(x, y, buttons);
    // Cutting toward zero, not down, puts results between -1 and 0 on pixel 0 as well.
    auto px =
        static_cast<int16_t>(std::trunc(static_cast<float>(x - m.x_offset - m.x_min) * m.scale));
    auto py =
        static_cast<int16_t>(std::trunc(static_cast<float>(y - m.y_offset - m.y_min) * m.scale));
    return {px, py};
}

TEST(wrappers_pointer, every_screen_pixel_lands_on_the_picture_pixel_under_it) {
    install_test_machine();
    mapping m = map_extents();
    for (int sy = 0; sy < 480; ++sy) {
        for (int sx = 0; sx < 640; ++sx) {
            chart_pointer_move_to_screen(sx, sy);
            auto [px, py] = map_reading(m);
            ASSERT_EQ(px, sx) << "screen " << sx << "," << sy;
            // Screen rows count down from the top and picture rows up from the bottom, so screen
            // row 0 is picture row 479.
            ASSERT_EQ(py, 479 - sy) << "screen " << sx << "," << sy;
        }
    }
}

// On any page and view the reading lands on the picture pixel the screen
// shows under the mouse (the origin of zooms above 1 is still 0 here).
TEST(wrappers_pointer, a_reading_lands_on_the_pixel_shown_under_the_mouse) {
    struct row {
        const char* screen;
        const char* page;
        int sw, sh, pw, ph;
        int16_t view_x, view_y, zoom;
    };
    const row rows[] = {
        {"--screen=640x480", "--page=1024x768", 640, 480, 1024, 768, 0, 0, 1},
        {"--screen=640x480", "--page=1024x768", 640, 480, 1024, 768, 384, 288, 1},
        {"--screen=640x480", "--page=2048x2048", 640, 480, 2048, 2048, 1000, 1500, 1},
        {"--screen=640x480", "--page=2048x2048", 640, 480, 2048, 2048, 100, -200, 2},
        {"--screen=640x480", "--page=2048x2048", 640, 480, 2048, 2048, 50, -360, 4},
        {"--screen=800x600", "--page=640x480", 800, 600, 640, 480, 0, 0, 1},
        {"--screen=640x480", "--page=2048x300", 640, 480, 2048, 300, 1408, -180, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.screen) + " " + r.page + " view " + std::to_string(r.view_x) +
                     "," + std::to_string(r.view_y) + " zoom " + std::to_string(r.zoom));
        install_test_machine({r.screen, r.page});
        drv_set_view_x(r.view_x);
        drv_set_view_y(r.view_y);
        drv_set_zoom(r.zoom);
        // Done after the view and zoom are set, so the extents belong to the state in which the
        // readings are taken.
        mapping m = map_extents();
        for (int sy = 0; sy < r.sh; sy += 7) {
            for (int sx = 0; sx < r.sw; sx += 3) {
                chart_pointer_move_to_screen(sx, sy);
                int32_t x = 0, y = 0, buttons = 0;
                ptr_read(x, y, buttons);
                auto px = static_cast<int>(
                    std::trunc(static_cast<float>(x - m.x_offset - m.x_min) * m.scale / r.zoom));
                auto py = static_cast<int>(
                    std::trunc(static_cast<float>(y - m.y_offset - m.y_min) * m.scale / r.zoom));
                // Each picture pixel covers zoom screen pixels. With view 100,-200 and zoom 2,
                // screen 0,0 shows column 100 and row -200 + 479 = 279, and screen row 476 shows
                // row 279 - 238 = 41.
                int column = std::clamp(r.view_x + sx / r.zoom, 0, r.pw - 1);
                int line = std::clamp(r.view_y + r.sh - 1 - sy / r.zoom, 0, r.ph - 1);
                // Both sides are held to the page because the screen can extend past it: with
                // view_y -180 on the 300-row page, screen rows from 300 on fall below row 0.
                ASSERT_EQ(std::clamp(px, 0, r.pw - 1), column) << sx << "," << sy;
                ASSERT_EQ(std::clamp(py, 0, r.ph - 1), line) << sx << "," << sy;
            }
        }
    }
}

TEST(wrappers_pointer, buttons_arrive_in_the_fourth_result) {
    install_test_machine();
    for (int code : {0, 1, 2, 3, 4}) {
        chart_pointer_set_buttons(code);
        // Starts at -1, which is none of the codes, so a result that was not written fails even
        // for code 0.
        int32_t x = 0, y = 0, buttons = -1;
        ptr_read(x, y, buttons);
        EXPECT_EQ(buttons, code);
    }
}

}  // namespace
