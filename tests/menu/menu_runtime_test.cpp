// The installation's menus worked in this process as a user works them: keys
// typed faster than the menus handle them, a window closed while menus or the
// quit question show, help asked for from a question or over items that act
// while pressed.
#include "menu/menu_runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/input.h"
#include "core/main_loop.h"
#include "core/palette.h"
#include "core/program_entry.h"
#include "menu/item_actions.h"
#include "menu/menu_file.h"
#include "menu/message_box.h"
#include "menu/string_table.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/chart/chart_pointer.h"
#include "platform/dos/dos_drives.h"
#include "platform/key_names.h"
#include "platform/presenter.h"
#include "tests/support/menu_geometry.h"
#include "tests/support/test_machine.h"
#include "tools/brush_state.h"
#include "tools/tool_state.h"

namespace {

constexpr int screen_w = 640, screen_h = 480;
// Where the pointer rests while menus open: they are placed around it.
constexpr int anchor_x = 320, anchor_y = 240;

// Thrown by the player when the program has not done what the steps expect
// long after the last one: the test fails instead of hanging.
struct program_stuck {};

struct step {
    enum kind_t { move, down, up, keys, close, taken, hold, release, wait, click } kind;
    // Screen pixel (top row 0), button code, shift bits, polls, or the menu,
    // item and button of a click.
    int x = 0, y = 0, z = 0;
    std::vector<uint16_t> words = {};  // keys pushed at once, as typed ahead
};

step move_to(int x, int y) {
    return {step::move, x, y};
}
step press(int button) {
    return {step::down, button};
}
step lift() {
    return {step::up};
}
step typed(std::vector<uint16_t> words) {
    return {step::keys, 0, 0, 0, std::move(words)};
}
step typed(const std::string& text) {
    std::vector<uint16_t> words;
    for (char c : text) words.push_back(key_for_character(c));
    return typed(words);
}
step key(const char* name, unsigned modifiers = 0) {
    return typed(std::vector<uint16_t>{key_for_name(name, modifiers)});
}
// The window's close button.
step close_window() {
    return {step::close};
}
// Waits until the program has taken the close request.
step request_taken() {
    return {step::taken};
}
step hold_alt() {
    return {step::hold, shift_alt};
}
step release_alt() {
    return {step::release, shift_alt};
}
step wait_polls(int polls) {
    return {step::wait, polls};
}

// A click on the middle of an item of a menu opened at the anchor.
std::vector<step> click_item(int16_t menu, int16_t item, int button = 2) {
    return {{step::click, menu, item, button}};
}

// The steps with each click on an item turned into the pointer's steps,
// once the menu tables are loaded.
std::vector<step> with_clicks_placed(const std::vector<step>& steps) {
    std::vector<step> placed;
    for (const step& s : steps) {
        if (s.kind != step::click) {
            placed.push_back(s);
            continue;
        }
        item_place p = place_of_item(static_cast<int16_t>(s.x), static_cast<int16_t>(s.y), anchor_x,
                                     anchor_y, screen_w, screen_h);
        const int x = (p.x0 + p.x1) / 2, y = screen_h - 1 - (p.y0 + p.y1) / 2;
        placed.insert(placed.end(), {move_to(x, y), wait_polls(2), press(s.z), wait_polls(2),
                                     lift(), wait_polls(2)});
    }
    return placed;
}

// Plays the steps as the program polls: a pointer step once the program has
// read the pointer since the last one, keys once the buffer is empty.
class step_player : public presenter {
public:
    explicit step_player(std::vector<step> steps) : steps_(std::move(steps)) {}
    bool finished() const { return next_ >= steps_.size(); }
    bool close_requested() override { return closing_; }
    void clear_close_request() override {
        closing_ = false;
        ++taken_;
    }
    void pointer_polled() override { pointer_seen_ = true; }
    void keyboard_polled() override {
        if (++polls_ > poll_budget) throw program_stuck{};
        // A program typing a text reads only the keyboard: a pointer step
        // counts as seen a while later.
        if (!pointer_seen_ && ++unread_ >= unread_allowed) pointer_seen_ = true;
        if (finished() || !pointer_seen_ || !bios_buffer_empty()) return;
        unread_ = 0;
        const step& s = steps_[next_];
        if (s.kind == step::wait && waited_ < s.x) {
            ++waited_;
            return;
        }
        if (s.kind == step::taken && taken_ == taken_seen_) return;
        waited_ = 0;
        ++next_;
        switch (s.kind) {
            case step::move:
                chart_pointer_move_to_screen(s.x, s.y);
                pointer_seen_ = false;
                break;
            case step::down:
                chart_pointer_set_buttons(s.x);
                pointer_seen_ = false;
                break;
            case step::up:
                chart_pointer_set_buttons(0);
                pointer_seen_ = false;
                break;
            case step::keys:
                for (uint16_t w : s.words) bios_push_key(w);
                break;
            case step::close:
                closing_ = true;
                break;
            case step::taken:
                taken_seen_ = taken_;
                break;
            case step::hold:
                bios_set_shift_state(static_cast<uint8_t>(bios_shift_state() | s.x));
                break;
            case step::release:
                bios_set_shift_state(static_cast<uint8_t>(bios_shift_state() & ~s.x));
                break;
            case step::wait:
            case step::click:
                break;
        }
    }

private:
    static constexpr long poll_budget = 200000;
    static constexpr int unread_allowed = 200;
    int unread_ = 0;
    std::vector<step> steps_;
    size_t next_ = 0;
    int waited_ = 0;
    long polls_ = 0;
    int taken_ = 0, taken_seen_ = 0;
    bool closing_ = false;
    bool pointer_seen_ = true;
};

class InstalledMenus : public ::testing::Test {
protected:
    void SetUp() override {
        install_data_files(dir_);
        dos_reset(dir_.path().c_str());
        install_test_machine();
        ASSERT_TRUE(init_display());
        ASSERT_TRUE(load_menu_file());
        bios_keyboard_reset();
        key_code = key_pending = 0;
        chart_pointer_move_to_screen(anchor_x, anchor_y);
        poll_input(mode_picture);
    }
    void TearDown() override {
        set_presenter(nullptr);
        bios_keyboard_reset();
    }

    // Runs `work` with the steps played; false when the program got stuck.
    template <typename Work>
    bool play(std::vector<step> steps, Work work) {
        player_ = std::make_unique<step_player>(with_clicks_placed(steps));
        set_presenter(player_.get());
        bool ended = true;
        try {
            work();
        } catch (const program_stuck&) {
            ended = false;
        }
        set_presenter(nullptr);
        return ended;
    }
    bool all_steps_taken() const { return player_ && player_->finished(); }

    temporary_directory dir_;
    std::unique_ptr<step_player> player_;
};

// Keys typed faster than the menu handles them, all waiting in the BIOS
// buffer when the menu opens, then Esc.
struct typing_case {
    const char* name;
    int16_t menu, field;
    std::vector<uint16_t> keys;
    const char* text;  // what the field holds afterwards
};

std::vector<uint16_t> characters(const std::string& text) {
    std::vector<uint16_t> words;
    for (char c : text)
        words.push_back(c == '\b' ? key_for_name("Backspace", 0) : key_for_character(c));
    return words;
}

void PrintTo(const typing_case& c, std::ostream* out) {
    *out << c.name;
}

class TypingAhead : public InstalledMenus, public ::testing::WithParamInterface<typing_case> {};

TEST_P(TypingAhead, EveryKeyReachesTheNameField) {
    const typing_case& c = GetParam();
    std::vector<uint16_t> keys = c.keys;
    keys.push_back(key_for_name("Esc", 0));
    ASSERT_LE(keys.size(), 15u);
    for (uint16_t k : keys) ASSERT_TRUE(bios_push_key(k));
    ASSERT_TRUE(play({}, [&] { show_menu(c.menu); })) << "the menu never closed";
    EXPECT_STREQ(lookup_string(c.field), c.text);
    EXPECT_TRUE(bios_buffer_empty());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, TypingAhead,
    ::testing::Values(
        typing_case{"SavePicture", 211, 604, characters("abcdefgh"), "abcdefgh"},
        typing_case{"LoadPicture", 210, 603, characters("pic.dpi"), "pic.dpi"},
        typing_case{"Font", 212, 606, characters("ROMAN"), "ROMAN"},
        typing_case{"BackspacesInBetween", 211, 604, characters("abx\bcy\b\bd"), "abd"},
        // Fourteen keys and Esc fill the buffer's fifteen places.
        typing_case{"AFullBuffer", 211, 604, characters("ABCDEFGHIJ\b\b\b\b"), "ABCDEF"},
        // Keys of no character leave the name as the menu opened it.
        typing_case{"ControlKeysChangeNothing",
                    211,
                    604,
                    {key_for_name("Z", modifier_ctrl), key_for_name("Y", modifier_ctrl),
                     key_for_name("A", modifier_ctrl), key_for_name("Tab", 0)},
                    "DEFAULT.DPI"}),
    [](const ::testing::TestParamInfo<typing_case>& p) { return std::string(p.param.name); });

TEST_F(InstalledMenus, KeysTypedAheadAnswerABoxInTheirOrder) {
    // No declines the question; the key typed after it must not overtake it,
    // and still waits for whoever reads next.
    for (char c : {'n', 'z'}) ASSERT_TRUE(bios_push_key(key_for_character(c)));
    int16_t declined = 0;
    int16_t event = 0;
    ASSERT_TRUE(play({}, [&] {
        declined = message_box(352, box_question, nullptr);
        event = wait_event(mode_picture);
    })) << "the question was never answered";
    EXPECT_EQ(declined, 1);
    EXPECT_EQ(event, event_key);
    EXPECT_EQ(key_code, 'z');
}

// Closing the window: wherever it happens, the quit question comes, and
// only a close while it shows ends the program without an answer.
struct closing_case {
    const char* name;
    std::vector<step> opening;  // what is on the screen when the close comes
};

std::vector<step> then(std::vector<step> a, const std::vector<step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void PrintTo(const closing_case& c, std::ostream* out) {
    *out << c.name;
}

class ClosingTheWindow : public InstalledMenus,
                         public ::testing::WithParamInterface<closing_case> {};

TEST_P(ClosingTheWindow, AsksTheQuitQuestionAndYesQuits) {
    std::vector<step> steps =
        then(GetParam().opening,
             {wait_polls(20), close_window(), request_taken(), wait_polls(20), typed("y")});
    ASSERT_TRUE(play(steps, [] { main_loop(); })) << "the close was never asked about";
    EXPECT_TRUE(all_steps_taken());
    EXPECT_EQ(quit_requested, 1);
    // The answer went to the question, not to a name field.
    EXPECT_STREQ(lookup_string(604), "DEFAULT.DPI");
}

TEST_P(ClosingTheWindow, ASecondCloseWhileTheQuestionShowsQuits) {
    std::vector<step> steps =
        then(GetParam().opening,
             {wait_polls(20), close_window(), request_taken(), wait_polls(20), close_window()});
    ASSERT_TRUE(play(steps, [] { main_loop(); })) << "the program did not end";
    EXPECT_TRUE(all_steps_taken());
    EXPECT_EQ(quit_requested, 1);
}

TEST_P(ClosingTheWindow, NoGoesOnAndTheNextCloseAsksAgain) {
    std::vector<step> steps =
        then(GetParam().opening,
             {wait_polls(20), close_window(), request_taken(), wait_polls(20), typed("n"),
              wait_polls(200), close_window(), request_taken(), wait_polls(20), typed("y")});
    ASSERT_TRUE(play(steps, [] { main_loop(); })) << "the program did not end";
    EXPECT_TRUE(all_steps_taken());
    EXPECT_EQ(quit_requested, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Where, ClosingTheWindow,
    ::testing::Values(
        closing_case{"OnThePicture", {}}, closing_case{"InAMenuOpenedByItsKey", {key("F9")}},
        closing_case{"InAMenuOpenedByAButton",
                     {move_to(anchor_x, anchor_y), press(1), wait_polls(2), lift()}},
        // The tools menu, then its file menu switched to by an item.
        closing_case{"InAMenuSwitchedTo",
                     then({move_to(anchor_x, anchor_y), press(1), wait_polls(2), lift()},
                          click_item(200, 131))},
        closing_case{"InAHelpPage", then({move_to(anchor_x, anchor_y), press(3), wait_polls(2),
                                          lift(), hold_alt()},
                                         then(click_item(209, 214), {release_alt()}))}),
    [](const ::testing::TestParamInfo<closing_case>& p) { return std::string(p.param.name); });

TEST_F(InstalledMenus, ClosingWhileTypingATextAsksTheQuitQuestion) {
    current_tool = 2025;  // the text tool: a click, then the text is typed
    std::vector<step> steps = {
        move_to(100, 100), wait_polls(2),  press(2),        wait_polls(2),  lift(),    typed("ab"),
        wait_polls(20),    close_window(), request_taken(), wait_polls(20), typed("y")};
    ASSERT_TRUE(play(steps, [] { main_loop(); })) << "the close was never asked about";
    EXPECT_TRUE(all_steps_taken());
    EXPECT_EQ(quit_requested, 1);
}

// Help asked for from the quit question (Alt and a click on No): however the
// page is closed, the question shows again and Yes then quits.
struct help_case {
    const char* name;
    std::vector<step> closing_the_page;
};

void PrintTo(const help_case& c, std::ostream* out) {
    *out << c.name;
}

class HelpFromAQuestion : public InstalledMenus, public ::testing::WithParamInterface<help_case> {};

TEST_P(HelpFromAQuestion, ClosingThePageGoesBackToTheQuestion) {
    std::vector<step> steps = {close_window(), request_taken(), wait_polls(20), hold_alt()};
    steps = then(steps, click_item(226, 405));
    steps = then(steps, {release_alt(), wait_polls(20)});
    steps = then(steps, GetParam().closing_the_page);
    steps = then(steps, {wait_polls(20), typed("y")});
    ASSERT_TRUE(play(steps, [] { main_loop(); })) << "the question did not come back";
    EXPECT_TRUE(all_steps_taken()) << "the page answered the question";
    EXPECT_EQ(quit_requested, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HelpFromAQuestion,
    ::testing::Values(help_case{"Ok", click_item(220, 424)}, help_case{"OkByItsKey", {typed("y")}},
                      help_case{"Enter", {key("Enter")}}, help_case{"Esc", {key("Esc")}},
                      help_case{"End", {key("End")}},
                      help_case{"ClickOutside",
                                {move_to(2, 2), wait_polls(2), press(2), wait_polls(2), lift()}},
                      help_case{"HelpOnTheHelpPageThenOk",
                                then(then({hold_alt()}, click_item(220, 424)),
                                     then({release_alt(), wait_polls(20)}, click_item(220, 424)))}),
    [](const ::testing::TestParamInfo<help_case>& p) { return std::string(p.param.name); });

// Alt with a click shows an item's help and changes nothing, whatever the
// item does when pressed.
struct alt_click_case {
    const char* name;
    int16_t menu, item;
    int button;
};

void PrintTo(const alt_click_case& c, std::ostream* out) {
    *out << c.name;
}

class HelpClick : public InstalledMenus, public ::testing::WithParamInterface<alt_click_case> {};

TEST_P(HelpClick, ShowsHelpAndChangesNothing) {
    const alt_click_case& c = GetParam();
    colour_1 = 1;
    colour_2 = 2;
    const rgb_entry colour_1_before = palette[1];
    const int16_t brush_before = brush_size;
    // The sliders as every menu opens them, from colour 1.
    refresh_live_items();
    std::vector<int16_t> values;
    for (int i = 0; i < menu_item_count; ++i) values.push_back(menu_items[i].value);
    const std::string name_before = lookup_string(604);
    write_string(304, "");
    text_sel_start = text_sel_end = 0;

    std::vector<step> steps = {hold_alt()};
    steps = then(steps, click_item(c.menu, c.item, c.button));
    steps = then(steps, {release_alt(), wait_polls(20), key("Esc")});
    ASSERT_TRUE(play(steps, [&] { show_menu(c.menu); })) << "the menus never closed";
    EXPECT_TRUE(all_steps_taken());
    EXPECT_STRNE(lookup_string(304), "") << "no help page was filled";
    EXPECT_EQ(colour_1, 1);
    EXPECT_EQ(colour_2, 2);
    EXPECT_EQ(palette[1].red, colour_1_before.red);
    EXPECT_EQ(palette[1].green, colour_1_before.green);
    EXPECT_EQ(palette[1].blue, colour_1_before.blue);
    EXPECT_EQ(brush_size, brush_before);
    for (int i = 0; i < menu_item_count; ++i)
        EXPECT_EQ(menu_items[i].value, values[static_cast<size_t>(i)]) << menu_items[i].id;
    EXPECT_EQ(lookup_string(604), name_before);
}

INSTANTIATE_TEST_SUITE_P(Items, HelpClick,
                         ::testing::Values(alt_click_case{"PaletteWithTheLeftButton", 209, 202, 2},
                                           alt_click_case{"PaletteWithTheRightButton", 209, 202, 4},
                                           alt_click_case{"RedSlider", 209, 208, 2},
                                           alt_click_case{"GreenSlider", 209, 210, 2},
                                           alt_click_case{"BlueSlider", 209, 212, 4},
                                           alt_click_case{"BrushSizeSlider", 201, 177, 2},
                                           alt_click_case{"ColourRangeButton", 209, 214, 2},
                                           alt_click_case{"NameField", 211, 604, 2}),
                         [](const ::testing::TestParamInfo<alt_click_case>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
