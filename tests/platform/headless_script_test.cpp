// The headless script: parsing each step kind, refusing malformed lines,
// and the runner driven by a stand-in program loop that polls as the
// program's input polling does (its wait announced, pointer, shift state,
// key waiting, key).
#include "platform/headless/headless_script.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "driver/display_driver.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/chart/chart_display.h"
#include "platform/dos/dos_clock.h"
#include "platform/headless/headless_runner.h"
#include "platform/headless/script_stream.h"
#include "platform/presenter.h"
#include "tests/support/test_machine.h"

namespace {

using kind = script_action_kind;

// ---- parser -----------------------------------------------------------------

struct expected_action {
    kind k;
    int x = 0, y = 0, value = 0;
    std::string file = {};
};

TEST(script_parser, each_step_kind_gives_its_actions) {
    struct row {
        const char* line;
        std::vector<expected_action> actions;
    };
    const row rows[] = {
        {"move 10 20", {{kind::move, 10, 20}}},
        {"move -5 700", {{kind::move, -5, 700}}},
        {"down 3", {{kind::down, 0, 0, 3}}},
        {"up", {{kind::up}}},
        {"click 2 5 6", {{kind::move, 5, 6}, {kind::down, 0, 0, 2}, {kind::up}}},
        {"drag 4 0 0 10 20 2",
         {{kind::move, 0, 0},
          {kind::down, 0, 0, 4},
          {kind::move, 5, 10},
          {kind::move, 10, 20},
          {kind::up}}},
        {"key Esc", {{kind::key, 0, 0, 0x011B}}},
        {"key Shift+Tab", {{kind::key, 0, 0, 0x0F00}}},
        {"key Alt+x", {{kind::key, 0, 0, 0x2D00}}},
        {"key q", {{kind::key, 0, 0, 0x1071}}},
        {"type Hi #1",
         {{kind::key, 0, 0, 0x2348},
          {kind::key, 0, 0, 0x1769},
          {kind::key, 0, 0, 0x3920},
          {kind::key, 0, 0, 0x0423},
          {kind::key, 0, 0, 0x0231}}},
        {"hold Shift", {{kind::hold, 0, 0, 0x02}}},
        {"hold Ctrl", {{kind::hold, 0, 0, 0x04}}},
        {"release Alt", {{kind::release, 0, 0, 0x08}}},
        {"wait 5", {{kind::wait, 0, 0, 5}}},
        {"shot out/screen.png", {{kind::shot, 0, 0, 0, "out/screen.png"}}},
        {"page picture.png", {{kind::page, 0, 0, 0, "picture.png"}}},
        {"  up   # released", {{kind::up}}},
        {"# only a comment", {}},
        {"", {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.line);
        std::vector<script_action> actions;
        std::string error;
        ASSERT_TRUE(parse_script(r.line, "s.txt", actions, error)) << error;
        ASSERT_EQ(actions.size(), r.actions.size());
        for (size_t i = 0; i < actions.size(); ++i) {
            EXPECT_EQ(actions[i].kind, r.actions[i].k) << "action " << i;
            EXPECT_EQ(actions[i].x, r.actions[i].x) << "action " << i;
            EXPECT_EQ(actions[i].y, r.actions[i].y) << "action " << i;
            EXPECT_EQ(actions[i].value, r.actions[i].value) << "action " << i;
            EXPECT_EQ(actions[i].file, r.actions[i].file) << "action " << i;
            EXPECT_EQ(actions[i].line, 1);
        }
    }
}

TEST(script_parser, a_drag_ends_on_its_last_point_and_lines_are_counted) {
    std::vector<script_action> actions;
    std::string error;
    ASSERT_TRUE(parse_script("# drag\r\n\r\ndrag 1 0 0 31 -17\r\nup\r\n", "s.txt", actions, error))
        << error;
    ASSERT_GE(actions.size(), 4u);
    EXPECT_EQ(actions.front().kind, kind::move);
    EXPECT_EQ(actions[1].kind, kind::down);
    const script_action& last_move = actions[actions.size() - 3];
    EXPECT_EQ(last_move.kind, kind::move);
    EXPECT_EQ(last_move.x, 31);
    EXPECT_EQ(last_move.y, -17);
    EXPECT_EQ(actions[actions.size() - 2].kind, kind::up);
    EXPECT_EQ(actions[actions.size() - 2].line, 3);
    EXPECT_EQ(actions.back().line, 4);
}

TEST(script_parser, malformed_lines_name_the_file_and_line) {
    struct row {
        const char* script;
        const char* prefix;
    };
    const row rows[] = {
        {"jump 1 2", "s.txt:1: "},
        {"move 10", "s.txt:1: "},
        {"move 10 x", "s.txt:1: "},
        {"move 1 2 3", "s.txt:1: "},
        {"down 5", "s.txt:1: "},
        {"down 0", "s.txt:1: "},
        {"down", "s.txt:1: "},
        {"up 1", "s.txt:1: "},
        {"click 5 1 1", "s.txt:1: "},
        {"click 1 1", "s.txt:1: "},
        {"drag 1 0 0 5", "s.txt:1: "},
        {"drag 1 0 0 5 5 0", "s.txt:1: "},
        {"key Foo", "s.txt:1: "},
        {"key Ctrl+Foo", "s.txt:1: "},
        {"key", "s.txt:1: "},
        {"key a b", "s.txt:1: "},
        {"type", "s.txt:1: "},
        {"type \t", "s.txt:1: "},
        {"hold Meta", "s.txt:1: "},
        {"release", "s.txt:1: "},
        {"wait", "s.txt:1: "},
        {"wait -1", "s.txt:1: "},
        {"wait 99999999999", "s.txt:1: "},
        {"shot", "s.txt:1: "},
        {"page a.png b.png", "s.txt:1: "},
        {"move 1 2\n\n# fine so far\nwait x\nup", "s.txt:4: "},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.script);
        std::vector<script_action> actions;
        std::string error;
        EXPECT_FALSE(parse_script(r.script, "s.txt", actions, error));
        EXPECT_EQ(error.rfind(r.prefix, 0), 0u) << error;
    }
}

// ---- stream --------------------------------------------------------------

TEST(script_stream, lines_come_as_they_arrive_and_the_last_needs_no_newline) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    script_stream stream(ends[0]);
    std::string line;
    EXPECT_EQ(stream.next_line(line, false), script_stream::result::none_yet);
    ASSERT_EQ(write(ends[1], "key a\nwa", 8), 8);
    ASSERT_EQ(stream.next_line(line, false), script_stream::result::line);
    EXPECT_EQ(line, "key a");
    // Half a line is not a line yet.
    EXPECT_EQ(stream.next_line(line, false), script_stream::result::none_yet);
    ASSERT_EQ(write(ends[1], "it 3\r\nup", 8), 8);
    ASSERT_EQ(stream.next_line(line, false), script_stream::result::line);
    EXPECT_EQ(line, "wait 3\r");
    close(ends[1]);
    ASSERT_EQ(stream.next_line(line, true), script_stream::result::line);
    EXPECT_EQ(line, "up");
    EXPECT_EQ(stream.next_line(line, true), script_stream::result::end);
    EXPECT_EQ(stream.next_line(line, false), script_stream::result::end);
}

TEST(script_stream, a_line_beyond_the_limit_is_refused_not_held) {
    for (size_t length : {script_stream::line_limit + 1, 3 * script_stream::line_limit}) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        script_stream stream(ends[0]);
        std::string text = "key a\n" + std::string(length, 'w');
        ASSERT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(ends[1]);
        std::string line;
        ASSERT_EQ(stream.next_line(line, true), script_stream::result::line);
        EXPECT_EQ(stream.next_line(line, true), script_stream::result::too_long) << length;
    }
}

TEST(script_stream, a_directory_cannot_be_read) {
    script_stream stream(open("/", O_RDONLY));
    std::string line;
    EXPECT_EQ(stream.next_line(line, true), script_stream::result::failed);
}

// ---- runner -------------------------------------------------------------

struct sample {
    int x = 0, y = 0;  // picture position at zoom 1
    int buttons = 0;
    uint16_t key = 0;
    int shift = 0;
    bool operator==(const sample&) const = default;
};

std::ostream& operator<<(std::ostream& out, const sample& s) {
    return out << "(" << s.x << "," << s.y << " b" << s.buttons << " key " << std::hex << s.key
               << std::dec << " shift " << s.shift << ")";
}

class runner_fixture : public ::testing::Test {
protected:
    void start(const std::string& script, const std::vector<std::string>& machine = {}) {
        install_test_machine(machine);
        std::vector<script_action> actions;
        std::string error;
        ASSERT_TRUE(parse_script(script, "s.txt", actions, error)) << error;
        runner_ = std::make_unique<headless_runner>(std::move(actions), "s.txt");
        set_presenter(runner_.get());
        // The program's zoom-1 mapping of the device range onto the picture.
        int32_t x_min, y_min, x_max, y_max;
        ptr_extents(x_min, y_min, x_max, y_max);
        int32_t w = x_max - x_min + 1, h = y_max - y_min + 1;
        w -= w / 20;
        h -= h / 20;
        float sx = static_cast<float>(picture_width) / static_cast<float>(w);
        float sy = static_cast<float>(picture_height) / static_cast<float>(h);
        scale_ = sx > sy ? sx : sy;
        x_start_ = x_min + (x_max - static_cast<int32_t>(picture_width / scale_) - x_min + 1) / 2;
        y_start_ = y_min + (y_max - static_cast<int32_t>(picture_height / scale_) - y_min + 1) / 2;
    }
    void TearDown() override { set_presenter(nullptr); }

    // One poll as the program's input polling makes it.
    sample poll() {
        current_presenter().input_awaited();
        int32_t x, y, buttons;
        ptr_read(x, y, buttons);
        sample s;
        s.x = static_cast<int>(std::trunc(static_cast<float>(x - x_start_) * scale_));
        s.y = static_cast<int>(std::trunc(static_cast<float>(y - y_start_) * scale_));
        s.buttons = buttons & 0xFFFF;
        s.shift = bios_shift_state();
        if (bios_key_waiting()) s.key = bios_read_key();
        return s;
    }

    // A key test between two pieces of a long drawing, which reads no
    // pointer; a fill over rows already read, or dabs off the picture, draw
    // nothing between their tests.
    static bool working_poll(bool draws = true) {
        if (draws) drv_plot(0, 0);
        return bios_key_waiting();
    }
    // The key test of a program that waits for a key alone (a text typed).
    static bool key_awaited_poll() {
        current_presenter().input_awaited();
        return bios_key_waiting();
    }

    std::unique_ptr<headless_runner> runner_;
    float scale_ = 1;
    int32_t x_start_ = 0, y_start_ = 0;
};

TEST_F(runner_fixture, one_step_per_poll_each_seen_when_the_program_looks) {
    start("move 10 20\ndown 2\nup\nkey Esc\nhold Shift\nrelease Shift\nkey a\nwait 1000000\n");
    const sample expected[] = {
        {0, 0, 0, 0, 0},          // the move is applied during this poll
        {10, 459, 0, 0, 0},       // and seen at the next pointer read; down 2
        {10, 459, 2, 0, 0},       // up
        {10, 459, 0, 0, 0},       // the program acts on the release
        {10, 459, 0, 0x011B, 0},  // Esc pushed and read in the same poll
        {10, 459, 0, 0, 0},       // the program acts on the key
        {10, 459, 0, 0, 0},       // hold applied after the shift state was read
        {10, 459, 0, 0, 0x02},    // held; release applied
        {10, 459, 0, 0x1E61, 0},  // released; key a
        {10, 459, 0, 0, 0},       // acting on it, then waiting
        {10, 459, 0, 0, 0},
    };
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(poll(), expected[i]) << "poll " << i + 1;
}

TEST_F(runner_fixture, a_key_waits_until_the_program_reads_it) {
    start("key a\nkey b\nwait 1000000\n");
    uint16_t key = 0;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(bios_key_waiting(&key));
        EXPECT_EQ(key, 0x1E61);
    }
    EXPECT_EQ(bios_read_key(), 0x1E61);
    EXPECT_TRUE(bios_buffer_empty());  // b comes a poll later, not before
    EXPECT_FALSE(bios_key_waiting(&key));
    ASSERT_TRUE(bios_key_waiting(&key));
    EXPECT_EQ(key, 0x3062);
}

TEST_F(runner_fixture, a_move_waits_for_the_next_pointer_read_while_the_program_works) {
    start("move 100 200\ndown 2\nwait 1000000\n");
    poll();  // the move is applied
    for (int i = 0; i < 500; ++i) EXPECT_FALSE(working_poll());
    sample s = poll();  // sees the move; the press is applied at its end
    EXPECT_EQ(s.x, 100);
    EXPECT_EQ(s.y, 279);
    EXPECT_EQ(s.buttons, 0);
    EXPECT_EQ(poll().buttons, 2);
}

TEST_F(runner_fixture, a_key_reaches_a_program_that_watches_only_the_keyboard) {
    // Typing into a text tool: the click's release is not read, the keys are.
    start("move 100 200\nkey x\nwait 1000000\n");
    int polls = 1;
    while (!key_awaited_poll() && polls < 100) ++polls;
    // The first poll takes the move; the next the key, which need not wait
    // for the pointer to be read.
    EXPECT_EQ(polls, 2);
    EXPECT_EQ(bios_read_key(), 0x2D78);
}

TEST_F(runner_fixture, a_key_reaches_a_long_drawing_before_the_pointer_is_read) {
    start("move 100 200\nkey x\nwait 1000000\n");
    poll();  // the move is applied
    EXPECT_TRUE(working_poll());
}

TEST_F(runner_fixture, other_steps_wait_while_the_program_works) {
    // A long drawing tests the keyboard between its pieces of work; what
    // follows a click waits for it, however long it takes and whether or
    // not it draws between its tests.
    for (bool draws : {true, false}) {
        SCOPED_TRACE(draws ? "drawing" : "drawing nothing");
        start("move 100 200\nwait 2\nkey x\nwait 1000000\n");
        poll();  // the move is applied
        for (int i = 0; i < 500; ++i) ASSERT_FALSE(working_poll(draws));
        EXPECT_EQ(poll().key, 0);                                         // the pointer is read
        EXPECT_EQ(poll().key, 0);                                         // the wait begins
        for (int i = 0; i < 500; ++i) ASSERT_FALSE(working_poll(draws));  // and is not counted here
        EXPECT_EQ(poll().key, 0);
        EXPECT_EQ(poll().key, 0x2D78);
    }
}

TEST_F(runner_fixture, a_picture_shows_the_work_a_click_started) {
    temporary_directory dir;
    start("move 100 200\npage " + dir.file("page.png") + "\nwait 1000000\n");
    poll();  // the move is applied
    poll();  // and read; the program starts its drawing
    for (int x = 0; x < 10; ++x) {
        drv_plot(static_cast<int16_t>(x), 0);
        ASSERT_FALSE(bios_key_waiting());
        EXPECT_FALSE(std::filesystem::exists(dir.file("page.png"))) << x;
        // Tests with nothing drawn between them are work all the same.
        ASSERT_FALSE(bios_key_waiting());
        EXPECT_FALSE(std::filesystem::exists(dir.file("page.png"))) << x;
    }
    poll();
    png_picture page;
    ASSERT_TRUE(read_png(dir.file("page.png"), page));
    for (int x = 0; x < 10; ++x) EXPECT_EQ(page.at(x, 479), 15) << x;
}

TEST_F(runner_fixture, wait_lets_that_many_polls_pass_with_nothing_new) {
    for (int n : {0, 1, 3, 10}) {
        SCOPED_TRACE(::testing::Message() << "wait " << n);
        start("key a\nwait " + std::to_string(n) + "\nkey b\nwait 1000000\n");
        ASSERT_EQ(poll().key, 0x1E61);
        int idle = 0;
        while (poll().key == 0 && idle < 100) ++idle;
        EXPECT_EQ(idle, n + 1);  // the poll after a key is the program's
    }
}

TEST_F(runner_fixture, the_clock_moves_ten_milliseconds_per_keyboard_poll) {
    start("wait 1000000\n");
    EXPECT_EQ(dos_clock_ms(), 0u);
    for (int i = 0; i < 7; ++i) bios_key_waiting();
    EXPECT_EQ(dos_clock_ms(), 70u);
    int32_t x, y, buttons;
    ptr_read(x, y, buttons);  // pointer reads take no time
    EXPECT_EQ(dos_clock_ms(), 70u);
    EXPECT_EQ(headless_runner::ms_per_poll, 10u);
}

TEST_F(runner_fixture, shot_and_page_show_the_page_through_its_palette) {
    temporary_directory dir;
    start("shot " + dir.file("screen.png") + "\npage " + dir.file("page.png") + "\nwait 1000000\n",
          {"--layout=packed4", "--screen=40x30", "--page=64x48"});
    chart_page& page = chart_display_for_tests().page;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) page.set_pixel(x, y, static_cast<uint8_t>((x / 3 + y) & 15));
    rgb_entry colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = {static_cast<int16_t>(i * 16), static_cast<int16_t>(255 - i),
                      static_cast<int16_t>(i * 5)};
    drv_set_palette(0, 15, colours);
    const int view_x = 8, view_y = 10, zoom = 2;
    drv_set_view_x(view_x);
    drv_set_view_y(view_y);
    drv_set_zoom(zoom);
    poll();

    auto check_palette = [&](const png_picture& picture) {
        ASSERT_EQ(picture.palette.size(), 16u);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(picture.palette[i],
                      static_cast<uint32_t>(colours[i].red << 16 | colours[i].green << 8 |
                                            colours[i].blue))
                << "entry " << i;
    };
    png_picture screen;
    ASSERT_TRUE(read_png(dir.file("screen.png"), screen));
    ASSERT_EQ(screen.width, 40);
    ASSERT_EQ(screen.height, 30);
    check_palette(screen);
    for (int r = 0; r < 30; ++r) {
        for (int c = 0; c < 40; ++c) {
            // At zoom z the top edge of the shown part is tied to view_y + screen height.
            int x = view_x + c / zoom, y = view_y + 30 - 1 - r / zoom;
            ASSERT_EQ(screen.at(c, r), page.pixel(x, y)) << c << "," << r;
        }
    }
    png_picture whole;
    ASSERT_TRUE(read_png(dir.file("page.png"), whole));
    ASSERT_EQ(whole.width, 64);
    ASSERT_EQ(whole.height, 48);
    check_palette(whole);
    for (int r = 0; r < 48; ++r)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(whole.at(x, r), page.pixel(x, 47 - r)) << x << "," << r;
}

TEST_F(runner_fixture, a_shot_beyond_the_page_shows_colour_zero) {
    temporary_directory dir;
    start("shot " + dir.file("screen.png") + "\nwait 1000000\n",
          {"--page=32x32", "--screen=64x48"});
    drv_clear(5);
    drv_set_view_x(-8);
    poll();
    png_picture screen;
    ASSERT_TRUE(read_png(dir.file("screen.png"), screen));
    for (int r = 0; r < 48; ++r) {
        for (int c = 0; c < 64; ++c) {
            int x = c - 8, y = 47 - r;
            bool on_page = x >= 0 && x < 32 && y < 32;
            ASSERT_EQ(screen.at(c, r), on_page ? 5 : 0) << c << "," << r;
        }
    }
}

// The end of the script ends the program; these run in a child process,
// which first works for `working_polls` key tests and then polls as `how`
// says: the pointer and the keyboard, or the keyboard alone (a text typed).
enum class polling { input, keyboard_only };
void run_until_the_end(const std::string& script, int working_polls = 0,
                       polling how = polling::input) {
    install_test_machine();
    std::vector<script_action> actions;
    std::string error;
    if (!parse_script(script, "s.txt", actions, error)) std::exit(3);
    headless_runner runner(std::move(actions), "s.txt");
    set_presenter(&runner);
    for (int i = 0; i < working_polls; ++i) {
        if (i % 2 == 0) drv_plot(0, 0);  // every other test follows no drawing
        bios_key_waiting();
    }
    std::fprintf(stderr, "worked\n");
    for (int i = 0; i < 10 * headless_runner::unread_polls_allowed; ++i) {
        int32_t x, y, buttons;
        current_presenter().input_awaited();
        if (how == polling::input) ptr_read(x, y, buttons);
        if (bios_key_waiting()) std::fprintf(stderr, "key %04x\n", bios_read_key());
    }
    std::exit(4);  // the script should have ended the program by now
}

TEST(runner_end, the_end_of_the_script_exits_with_status_zero) {
    EXPECT_EXIT(run_until_the_end("key a\nmove 3 3\nkey b\n"), ::testing::ExitedWithCode(0),
                "worked\nkey 1e61\nkey 3062\n");
    EXPECT_EXIT(run_until_the_end(""), ::testing::ExitedWithCode(0), "");
}

TEST(runner_end, the_end_waits_until_the_program_waits_for_input) {
    EXPECT_EXIT(run_until_the_end("wait 100\n", 5000), ::testing::ExitedWithCode(0), "worked");
    EXPECT_EXIT(run_until_the_end("", 5000), ::testing::ExitedWithCode(0), "worked");
}

TEST(runner_end, every_script_ends_while_the_program_watches_only_the_keyboard) {
    for (const char* script :
         {"move 5 5\ndown 2\nup\n", "down 2\nup\nwait 3\nmove 9 9\n",
          "down 2\nup\nshot /dev/null\nhold Alt\n", "move 5 5\nkey a\nwait 2\n"})
        EXPECT_EXIT(run_until_the_end(script, 0, polling::keyboard_only),
                    ::testing::ExitedWithCode(0), "")
            << script;
}

TEST(runner_end, a_picture_that_cannot_be_written_names_the_line_and_exits_with_two) {
    EXPECT_EXIT(run_until_the_end("wait 2\nshot /nonexistent-directory/x.png\n"),
                ::testing::ExitedWithCode(2), "s.txt:2: .*x.png");
}

}  // namespace
