// Undo and redo on the page in every layout: each step taken back gives the
// page and palette exactly as they were, each step done again gives them as
// they became; the depth, the budget and what a small step costs.
#include "core/undo.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/palette.h"
#include "driver/display_driver.h"
#include "driver/page_reach.h"
#include "files/picture_writer.h"
#include "menu/item_actions.h"
#include "menu/menu_tables.h"
#include "platform/chart/chart_display.h"
#include "tests/support/test_machine.h"

namespace {

// A colour as three numbers, to compare and to show.
std::array<int, 3> rgb(const rgb_entry& e) {
    return {e.red, e.green, e.blue};
}

struct snapshot {
    std::vector<uint8_t> pixels;
    std::vector<int> colours;
    int16_t first = 0, last = 0, length = 0;
    bool operator==(const snapshot&) const = default;
};

snapshot take_snapshot() {
    snapshot s;
    const chart_page& page = chart_display().page;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) s.pixels.push_back(page.pixel(x, y));
    for (const rgb_entry& e : palette) {
        s.colours.push_back(e.red);
        s.colours.push_back(e.green);
        s.colours.push_back(e.blue);
    }
    s.first = range_first;
    s.last = range_last;
    s.length = range_length;
    return s;
}

void fill(int x0, int y0, int x1, int y1, int colour) {
    drv_set_mode(write_replace);
    drv_set_colour(static_cast<int16_t>(colour));
    drv_fill_rect(static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1),
                  static_cast<int16_t>(y1));
}

void dot(int x, int y, int colour) {
    drv_set_mode(write_replace);
    drv_set_colour(static_cast<int16_t>(colour));
    drv_plot(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

class Undo : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        install_test_machine(
            {"--screen=640x480", "--page=" + page_size(), "--layout=" + GetParam(), "--circles"});
        build_default_palette();
        range_first = 1;
        range_last = 15;
        range_length = 15;
        undo_reset();
    }
    virtual std::string page_size() const { return "100x37"; }
    // A step of its own, as the main loop brackets one event.
    template <typename F>
    void step(F change) {
        undo_step_begin();
        change();
        undo_step_end();
    }
};

// Steps of every kind: a dot, rectangles at the page's edges (a width that
// is no whole number of words), an XOR over the whole page, the palette and
// the range, and a step that changes both.
TEST_P(Undo, EveryStepTakenBackAndDoneAgainGivesThePageAndPaletteExactly) {
    const int top = colour_count - 1;
    fill(0, 0, 99, 36, 1 % colour_count);
    undo_reset();
    std::vector<snapshot> states = {take_snapshot()};
    step([] { dot(0, 0, 0); });
    states.push_back(take_snapshot());
    step([&] { fill(90, 30, 99, 36, 2 % colour_count); });
    states.push_back(take_snapshot());
    step([&] {
        drv_set_mode(write_xor);
        drv_set_colour(static_cast<int16_t>(top));
        drv_fill_rect(0, 0, 99, 36);
    });
    states.push_back(take_snapshot());
    step([&] {
        palette[3] = rgb_entry{1, 2, 3};
        palette[255] = rgb_entry{250, 251, 252};
        range_first = 4;
        range_last = 9;
        range_length = 6;
    });
    states.push_back(take_snapshot());
    step([&] {
        palette[0] = rgb_entry{9, 9, 9};
        fill(17, 5, 17, 5, 3 % colour_count);
    });
    states.push_back(take_snapshot());

    for (size_t k = states.size() - 1; k > 0; --k) {
        ASSERT_TRUE(undo_step());
        ASSERT_EQ(take_snapshot(), states[k - 1]) << "after taking back step " << k;
    }
    EXPECT_FALSE(undo_step());
    EXPECT_EQ(take_snapshot(), states[0]);
    for (size_t k = 1; k < states.size(); ++k) {
        ASSERT_TRUE(redo_step());
        ASSERT_EQ(take_snapshot(), states[k]) << "after doing step " << k << " again";
    }
    EXPECT_FALSE(redo_step());
    EXPECT_EQ(take_snapshot(), states.back());
}

TEST_P(Undo, TheDisplayShowsTheRestoredColours) {
    const int k = colour_count - 1;
    const int16_t before = palette[k].red;
    step([k] {
        palette[k] = rgb_entry{10, 20, 30};
        upload_palette();
    });
    ASSERT_EQ(chart_display().palette[k].red, 10);
    ASSERT_TRUE(undo_step());
    EXPECT_EQ(chart_display().palette[k].red, before);
    EXPECT_NE(before, 10);
}

TEST_P(Undo, ANewChangeAfterUndoingDropsTheRedoSteps) {
    step([] { dot(1, 1, 1); });
    step([] { dot(2, 2, 1); });
    ASSERT_TRUE(undo_step());
    EXPECT_EQ(redo_steps_held(), 1);
    step([] { dot(3, 3, 1); });
    EXPECT_EQ(redo_steps_held(), 0);
    EXPECT_FALSE(redo_step());
    const chart_page& page = chart_display().page;
    EXPECT_EQ(page.pixel(2, 2), 0);
    EXPECT_EQ(page.pixel(3, 3), 1);
    ASSERT_TRUE(undo_step());
    ASSERT_TRUE(undo_step());
    EXPECT_EQ(page.pixel(1, 1), 0);
    EXPECT_FALSE(undo_step());
}

TEST_P(Undo, AStepThatChangesNothingIsNoStep) {
    step([] {});
    step([] {
        // Drawn twice in XOR, as previews are: nothing is left.
        drv_set_mode(write_xor);
        drv_set_colour(1);
        drv_fill_rect(0, 0, 50, 20);
        drv_fill_rect(0, 0, 50, 20);
    });
    EXPECT_EQ(undo_steps_held(), 0);
    EXPECT_FALSE(undo_step());
}

// Dots of one step on several rows, each row's change outside the columns
// the rows before it changed, left and right in turn, near and far from
// them: the step takes back and brings again every one.
TEST_P(Undo, ScatteredDotsOfOneStepAreTakenBackAndDoneAgainEveryOne) {
    struct dot_at {
        int x, y;
    };
    const std::vector<std::vector<dot_at>> cases = {
        {{50, 2}, {49, 5}, {51, 9}, {0, 20}, {99, 30}},
        {{99, 36}, {0, 35}, {98, 1}, {1, 0}},
        {{40, 10}, {40, 11}, {7, 12}, {93, 13}, {8, 14}, {92, 15}},
        {{3, 0}, {96, 0}, {50, 36}},
    };
    for (const auto& dots : cases) {
        fill(0, 0, 99, 36, 0);
        undo_reset();
        snapshot before = take_snapshot();
        step([&] {
            for (const dot_at& d : dots) dot(d.x, d.y, 1);
        });
        snapshot after = take_snapshot();
        ASSERT_TRUE(undo_step());
        EXPECT_EQ(take_snapshot(), before) << "first dot at " << dots[0].x << "," << dots[0].y;
        ASSERT_TRUE(redo_step());
        EXPECT_EQ(take_snapshot(), after) << "first dot at " << dots[0].x << "," << dots[0].y;
    }
}

// Each drawing operation is seen, in a step of its own or drawn between
// steps, where the next step takes it in: over a page of noise, in XOR and
// in replace, steep and shallow lines, lines and rectangles reaching off
// the page, circles, rows written bottom up and from no word's start. Each
// is taken back and done again exactly.
TEST_P(Undo, EveryKindOfDrawingIsAStepAndSoIsDrawingBetweenSteps) {
    std::vector<uint8_t> noise(4096);
    for (size_t k = 0; k < noise.size(); ++k) noise[k] = static_cast<uint8_t>(k * 37 + k / 5);
    std::vector<uint8_t> row(512);
    for (size_t k = 0; k < row.size(); ++k) row[k] = static_cast<uint8_t>(k * 11 + 3);
    auto line = [](int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
        return [=] { drv_line(x0, y0, x1, y1); };
    };
    const std::vector<std::pair<const char*, std::function<void()>>> drawings = {
        {"plot", [] { drv_plot(3, 4); }},
        {"shallow line", line(0, 10, 60, 12)},
        {"steep line", line(40, 0, 47, 36)},
        {"line off the page", line(-30, 50, 130, -9)},
        {"rectangle", [] { drv_fill_rect(30, 25, 20, 20); }},
        {"rectangle off the page", [] { drv_fill_rect(90, -5, 200, 3); }},
        {"circle", [] { drv_circle(50, 18, 15); }},
        {"circle off the page", [] { drv_circle(95, 2, 30); }},
        {"rows bottom up",
         [&] {
             for (int p = 0; p < plane_count; ++p)
                 drv_write_row(5, 20, 37, 17, static_cast<int16_t>(packed_pixels ? 0 : p),
                               row.data(), row.size());
         }},
        {"clear", [] { drv_clear(1); }},
    };
    for (int16_t mode : {write_xor, write_replace}) {
        for (bool between : {false, true}) {
            for (const auto& [what, draw] : drawings) {
                SCOPED_TRACE(std::string(what) + (between ? " between steps" : " in a step") +
                             (mode == write_xor ? " in XOR" : " replacing"));
                for (int p = 0; p < plane_count; ++p)
                    drv_write_row(0, 36, 99, 0, static_cast<int16_t>(packed_pixels ? 0 : p),
                                  noise.data(), noise.size());
                undo_reset();
                snapshot before = take_snapshot();
                drv_set_mode(mode);
                // A colour that differs from the noise where the dot goes.
                drv_set_colour(static_cast<int16_t>(
                    (colour_count - 1) ^
                    (mode == write_xor ? 0 : chart_display().page.pixel(3, 4))));
                drv_set_pattern(0xFFFF);
                if (between) {
                    draw();
                    step([] {});
                } else {
                    step(draw);
                }
                snapshot after = take_snapshot();
                ASSERT_NE(after, before);
                EXPECT_EQ(undo_steps_held(), 1);
                ASSERT_TRUE(undo_step());
                EXPECT_EQ(take_snapshot(), before);
                ASSERT_TRUE(redo_step());
                EXPECT_EQ(take_snapshot(), after);
            }
        }
    }
}

// Random drawing of every kind in random steps, some drawn between steps,
// some steps taken back before the next: every step taken back and done
// again gives the page as a full snapshot saw it, and the steps hold the
// same bytes as when each step compares the whole page.
TEST_P(Undo, RandomStepsAreTakenBackAndDoneAgainAsFullSnapshotsShowThem) {
    struct run_result {
        std::vector<snapshot> states;
        std::vector<size_t> bytes;
    };
    auto run = [&](bool whole_page) {
        fill(0, 0, 99, 36, 0);
        undo_reset();
        std::mt19937 random(11);
        std::vector<uint8_t> row(512);
        auto at = [&](int extent) {
            return static_cast<int16_t>(static_cast<int>(random() % (extent + 40)) - 20);
        };
        auto draw = [&] {
            const int16_t modes[] = {write_xor, write_replace, write_or};
            drv_set_mode(modes[random() % 3]);
            drv_set_colour(static_cast<int16_t>(random() % colour_count));
            drv_set_pattern(random() % 2 ? uint16_t{0xFFFF} : static_cast<uint16_t>(random()));
            const int16_t x0 = at(100), y0 = at(37), x1 = at(100), y1 = at(37);
            switch (random() % 12) {
                case 0:
                case 1:
                    drv_plot(x0, y0);
                    break;
                case 2:
                case 3:
                case 4:
                    drv_line(x0, y0, x1, y1);
                    break;
                case 5:
                case 6:
                    drv_fill_rect(x0, y0, static_cast<int16_t>(x0 + random() % 9),
                                  static_cast<int16_t>(y0 + random() % 5));
                    break;
                case 7:
                case 8:
                    drv_circle(x0, y0, static_cast<int16_t>(random() % 25));
                    break;
                case 9:
                case 10:
                    for (uint8_t& b : row) b = static_cast<uint8_t>(random());
                    drv_write_row(x0, y0, x1, static_cast<int16_t>(y0 + random() % 3),
                                  static_cast<int16_t>(random() % plane_count), row.data(),
                                  row.size());
                    break;
                default:
                    if (random() % 4 == 0) drv_clear(static_cast<int16_t>(random() % colour_count));
                    break;
            }
        };
        run_result result;
        result.states.push_back(take_snapshot());
        for (int k = 0; k < 60; ++k) {
            if (random() % 5 == 0) draw();  // between steps
            if (random() % 7 == 0 && undo_step()) result.states.pop_back();
            step([&] {
                if (whole_page) reach_whole_page();
                for (int n = 1 + static_cast<int>(random() % 5); n > 0; --n) draw();
            });
            if (take_snapshot() != result.states.back()) result.states.push_back(take_snapshot());
            result.bytes.push_back(undo_bytes_held());
        }
        EXPECT_EQ(static_cast<size_t>(undo_steps_held()), result.states.size() - 1);
        for (size_t k = result.states.size() - 1; k > 0; --k) {
            EXPECT_TRUE(undo_step());
            EXPECT_EQ(take_snapshot(), result.states[k - 1]) << "taking back step " << k;
        }
        for (size_t k = 1; k < result.states.size(); ++k) {
            EXPECT_TRUE(redo_step());
            EXPECT_EQ(take_snapshot(), result.states[k]) << "doing step " << k << " again";
        }
        return result;
    };
    const run_result reached = run(false);
    const run_result whole = run(true);
    EXPECT_EQ(reached.bytes, whole.bytes);
    EXPECT_GT(reached.states.size(), 30u);
}

// The colours Restore brings back belong to each step: a load changes
// them with the palette, and taking the load back takes them back too, so
// that Restore then gives the colours from before the load. A save that
// changes only them is no step of its own.
TEST_P(Undo, TheColoursRestoreUsesAreTakenBackWithTheirStep) {
    const int k = colour_count - 1;
    keep_palette_for_restore();
    undo_reset();
    const std::array<int, 3> before = rgb(palette[k]);
    // The Colours menu's Restore, as a click runs it.
    auto restore_colour = [k] {
        menu_item restore{};
        restore.action = action_value_command;
        restore.param = command_restore_palette;
        int16_t done = 0, next = -1;
        run_item_action(done, next, restore);
        return rgb(palette[k]);
    };
    // A load: the file's colours and a picture.
    step([k] {
        palette[k] = rgb_entry{10, 20, 30};
        keep_palette_for_restore();
        upload_palette();
        dot(5, 5, 1);
    });
    // Then the colour is edited; Restore would bring back the loaded one.
    step([k] {
        palette[k] = rgb_entry{200, 100, 50};
        upload_palette();
    });
    ASSERT_TRUE(undo_step());
    ASSERT_TRUE(undo_step());
    EXPECT_EQ(rgb(palette[k]), before);
    EXPECT_EQ(restore_colour(), before);
    ASSERT_TRUE(redo_step());
    EXPECT_EQ(restore_colour(), (std::array<int, 3>{10, 20, 30}));
    ASSERT_TRUE(redo_step());
    EXPECT_EQ(rgb(palette[k]), (std::array<int, 3>{200, 100, 50}));
    EXPECT_EQ(restore_colour(), (std::array<int, 3>{10, 20, 30}));

    // A save keeps the edited colour for Restore: no step, and the step
    // before it is still the one Undo takes back.
    step([k] {
        palette[k] = rgb_entry{7, 8, 9};
        upload_palette();
    });
    const int held = undo_steps_held();
    step([] { keep_palette_for_restore(); });
    EXPECT_EQ(undo_steps_held(), held);
    ASSERT_TRUE(undo_step());
    EXPECT_EQ(rgb(palette[k]), (std::array<int, 3>{200, 100, 50}));
}

INSTANTIATE_TEST_SUITE_P(Layouts, Undo,
                         ::testing::Values("packed8", "packed4", "planar1", "planar2", "planar3",
                                           "planar4", "planar8"));

class UndoLargePage : public Undo {
    std::string page_size() const override { return "2048x2048"; }
};

TEST_P(UndoLargePage, ADotCostsBytesNotAPage) {
    step([] { dot(1000, 1000, 1); });
    ASSERT_EQ(undo_steps_held(), 1);
    EXPECT_LT(undo_bytes_held(), 512u);
    ASSERT_TRUE(undo_step());
    EXPECT_EQ(chart_display().page.pixel(1000, 1000), 0);
}

TEST_P(UndoLargePage, AWholePageOfOneColourCostsLittle) {
    step([] { fill(0, 0, 2047, 2047, 1); });
    EXPECT_LT(undo_bytes_held(), 4096u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, UndoLargePage, ::testing::Values("packed8", "planar4"));

// Pages large enough that one step changes more words than undo puts
// aside while it compares, in every layout.
class UndoWidePage : public Undo {
    std::string page_size() const override { return "1600x1000"; }
};

// Large steps of rows of every width and start: a page of noise, a disc
// drawn row by row in XOR after a band of noise, a disc's outline, lines
// and dots across the page, a clear with a palette change. Each is taken
// back and done again exactly, and the steps hold the same bytes as when
// each step compares the whole page.
TEST_P(UndoWidePage, LargeStepsOfRowsOfEveryWidthAreTakenBackAndDoneAgain) {
    std::vector<uint8_t> row(1600);
    uint32_t seed = 7;
    auto noise_rows = [&](int y0, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int p = 0; p < plane_count; ++p) {
                for (uint8_t& b : row)
                    b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
                drv_write_row(0, static_cast<int16_t>(y), 1599, static_cast<int16_t>(y),
                              static_cast<int16_t>(packed_pixels ? 0 : p), row.data(), row.size());
            }
    };
    auto disc = [](int x, int y, int radius) {
        for (int dy = -radius; dy <= radius; ++dy) {
            const int half =
                static_cast<int>(std::sqrt(static_cast<double>(radius * radius - dy * dy)));
            drv_fill_rect(static_cast<int16_t>(x - half), static_cast<int16_t>(y + dy),
                          static_cast<int16_t>(x + half), static_cast<int16_t>(y + dy));
        }
    };
    const int16_t top = static_cast<int16_t>(colour_count - 1);
    const std::vector<std::function<void()>> steps = {
        [&] { noise_rows(0, 999); },
        [&] {
            noise_rows(0, 699);
            drv_set_mode(write_xor);
            drv_set_colour(top);
            disc(800, 850, 300);
        },
        [&] {
            drv_set_mode(write_replace);
            drv_set_colour(1);
            drv_circle(700, 500, 480);
            for (int k = 0; k < 40; ++k)
                drv_line(static_cast<int16_t>(k * 40), 0, 1599, static_cast<int16_t>(k * 25));
            for (int k = 0; k < 300; ++k)
                drv_plot(static_cast<int16_t>(k * 53 % 1600), static_cast<int16_t>(k * 31 % 1000));
        },
        [&] {
            drv_clear(static_cast<int16_t>(2 % colour_count));
            palette[1] = rgb_entry{7, 8, 9};
        },
    };
    auto run = [&](bool whole_page) {
        seed = 7;
        fill(0, 0, 1599, 999, 0);
        build_default_palette();
        undo_reset();
        std::vector<snapshot> states = {take_snapshot()};
        std::vector<size_t> bytes;
        for (const auto& change : steps) {
            step([&] {
                if (whole_page) reach_whole_page();
                change();
            });
            states.push_back(take_snapshot());
            bytes.push_back(undo_bytes_held());
        }
        EXPECT_EQ(static_cast<size_t>(undo_steps_held()), steps.size());
        for (size_t k = states.size() - 1; k > 0; --k) {
            EXPECT_TRUE(undo_step());
            EXPECT_EQ(take_snapshot(), states[k - 1]) << "taking back step " << k;
        }
        for (size_t k = 1; k < states.size(); ++k) {
            EXPECT_TRUE(redo_step());
            EXPECT_EQ(take_snapshot(), states[k]) << "doing step " << k << " again";
        }
        return bytes;
    };
    const std::vector<size_t> reached = run(false);
    EXPECT_EQ(reached, run(true));
}

INSTANTIATE_TEST_SUITE_P(Layouts, UndoWidePage,
                         ::testing::Values("packed8", "packed4", "planar1", "planar2", "planar3",
                                           "planar4", "planar8"));

class UndoDepth : public Undo {};

TEST_P(UndoDepth, TheOldestStepsGoFirstBeyondTheDepth) {
    const int steps = undo_depth_limit + 5;
    for (int k = 0; k < steps; ++k) step([k] { dot(k % 100, k / 100, 1); });
    EXPECT_EQ(undo_steps_held(), undo_depth_limit);
    while (undo_step()) {
    }
    // The five oldest dots could no longer be taken back.
    const chart_page& page = chart_display().page;
    for (int k = 0; k < steps; ++k) EXPECT_EQ(page.pixel(k % 100, k / 100), k < 5 ? 1 : 0) << k;
}

INSTANTIATE_TEST_SUITE_P(Layouts, UndoDepth, ::testing::Values("packed8"));

}  // namespace
