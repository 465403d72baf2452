#include "platform/web/web_page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/bios/bios_keyboard.h"
#include "platform/chart/chart_display.h"
#include "platform/chart/chart_pointer.h"
#include "platform/screen_image.h"
#include "platform/status_line.h"
#include "platform/web/web_keyboard.h"

// The page's side, in zpaint_page.js.
EM_JS(void, web_show_screen, (const uint8_t* rgba, int width, int height),
      { Module.zpShowScreen(rgba, width, height); });
// How long the program has waited with nothing new, and how many input
// events it had seen then: a test's step is done when both say so.
EM_JS(void, web_note_idle, (int idle_polls, int events_seen), {
    Module.zpIdlePolls = idle_polls;
    Module.zpEventsSeen = events_seen;
    if (idle_polls && !Module.zpFirstWaitAt) Module.zpFirstWaitAt = performance.now();
});
// A test may act just as the program begins to work after a wait for input
// (a fill's first key test): the page then gives the browser its turn at once.
EM_JS(int, web_work_begins, (), {
    const hook = Module.zpOnWorkBegins;
    if (!hook) return 0;
    Module.zpOnWorkBegins = null;
    hook();
    return 1;
});
// The status line beside the canvas, and the page's title.
EM_JS(void, web_show_status,
      (const char* title, const char* colour_1, int rgb_1, const char* colour_2, int rgb_2,
       const char* detail),
      {
          Module.zpShowStatus(UTF8ToString(title), UTF8ToString(colour_1), rgb_1,
                              UTF8ToString(colour_2), rgb_2, UTF8ToString(detail));
      });
EM_JS(void, web_files_may_have_changed, (), { Module.zpFilesChanged(); });
EM_JS(void, web_toggle_full_screen, (), { Module.zpToggleFullScreen(); });
// One turn of the browser's event loop, without the few milliseconds that a
// timer of no delay costs once timers nest.
EM_ASYNC_JS(void, web_yield, (), { await Module.zpNextTurn(); });
// Rests until new input comes, or `ms` milliseconds have passed.
EM_ASYNC_JS(void, web_rest, (int ms), { await Module.zpRest(ms); });
EM_JS(void, web_wake, (), { Module.zpWake(); });
namespace {

int input_events = 0;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int web_input_events() {
    return input_events;
}

namespace {

constexpr const char* canvas = "#canvas";
// Polls with nothing new for this long mean the program is waiting for the
// user: the page then sleeps between polls.
constexpr double idle_after_ms = 2;
// Input ends a rest at once; a program idle for long rests longer.
constexpr int idle_rest_ms = 10;
constexpr double long_idle_after_ms = 500;
constexpr int long_idle_rest_ms = 100;
// While the program works, the browser gets its turn this often.
constexpr double work_slice_ms = 8;
constexpr double frame_ms = 1000.0 / 60;
// The status is looked at this often.
constexpr double status_interval_ms = 100;

class web_page final : public presenter {
public:
    explicit web_page(const button_mapping& buttons);
    void pointer_polled() override;
    void keyboard_polled() override;
    void input_awaited() override { awaited_ = true; }
    void display_waited() override;
    uint32_t clock_ms() override { return static_cast<uint32_t>(emscripten_get_now() - start_); }

private:
    static EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* event, void* self);
    static EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL on_blur(int type, const EmscriptenFocusEvent* event, void* self);
    void mouse_moved(const EmscriptenMouseEvent& event);
    void mouse_button(int button, bool down);
    void key(int type, const EmscriptenKeyboardEvent& event);
    void follow_modifiers(int type, const EmscriptenKeyboardEvent& event);
    bool something_to_show() const { return chart_display().changes != shown_changes_; }
    void present();
    void follow_status(double now);
    void note_news() {
        news_ = true;
        ++input_events;
        web_wake();
    }

    button_queue buttons_;
    int screen_width_, screen_height_;
    std::vector<uint32_t> pixels_;
    std::vector<uint8_t> rgba_;

    int mouse_x_ = 0, mouse_y_;
    bool shift_left_ = false, shift_right_ = false;

    bool news_ = false;
    bool worked_ = false;  // input or work since the page last told that files may have changed
    bool awaited_ = false;
    bool was_waiting_ = true;  // at the keyboard poll before
    uint64_t shown_changes_ = ~uint64_t{0};
    int idle_polls_ = 0;
    double start_;
    double last_activity_;
    double last_yield_;
    double last_present_ = 0;
    double last_status_ = 0;
    status_items shown_status_;
    bool status_shown_ = false;
};

web_page::web_page(const button_mapping& buttons)
    : buttons_(buttons),
      screen_width_(chart_display().screen_width),
      screen_height_(chart_display().screen_height),
      pixels_(static_cast<size_t>(screen_width_) * static_cast<size_t>(screen_height_)),
      rgba_(pixels_.size() * 4),
      mouse_y_(screen_height_ - 1),
      start_(emscripten_get_now()),
      last_activity_(start_),
      last_yield_(start_) {
    emscripten_set_mousedown_callback(canvas, this, true, on_mouse);
    emscripten_set_mousemove_callback(canvas, this, true, on_mouse);
    // A button let go outside the canvas still comes up.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, on_mouse);
    emscripten_set_keydown_callback(canvas, this, true, on_key);
    emscripten_set_keyup_callback(canvas, this, true, on_key);
    emscripten_set_blur_callback(canvas, this, true, on_blur);
}

EM_BOOL web_page::on_mouse(int type, const EmscriptenMouseEvent* event, void* self) {
    auto* page = static_cast<web_page*>(self);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        page->mouse_moved(*event);
        return true;
    }
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) page->mouse_moved(*event);
    page->mouse_button(event->button, type == EMSCRIPTEN_EVENT_MOUSEDOWN);
    // The back and forward buttons would leave the page as they come up.
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN || event->button >= 3;
}

void web_page::mouse_moved(const EmscriptenMouseEvent& event) {
    // The canvas is shown at a whole scale: CSS pixels to screen pixels.
    double shown_width = 0, shown_height = 0;
    emscripten_get_element_css_size(canvas, &shown_width, &shown_height);
    if (shown_width <= 0 || shown_height <= 0) return;
    auto to_screen = [](long at, double shown, int size) {
        int x = static_cast<int>((static_cast<double>(at) + 0.5) * size / shown);
        return x < 0 ? 0 : x >= size ? size - 1 : x;
    };
    mouse_x_ = to_screen(event.targetX, shown_width, screen_width_);
    mouse_y_ = to_screen(event.targetY, shown_height, screen_height_);
    note_news();
}

void web_page::mouse_button(int button, bool down) {
    // The DOM numbers left 0, middle 1, right 2, back 3.
    if (button < 0 || button > 3) return;
    if (buttons_.change(static_cast<size_t>(button), down, mouse_x_, mouse_y_)) note_news();
}

EM_BOOL web_page::on_key(int type, const EmscriptenKeyboardEvent* event, void* self) {
    static_cast<web_page*>(self)->key(type, *event);
    // Every key the program may take stays from the browser's own shortcuts.
    return true;
}

void web_page::follow_modifiers(int type, const EmscriptenKeyboardEvent& event) {
    std::string_view code = event.code;
    if (code == "ShiftLeft") shift_left_ = type == EMSCRIPTEN_EVENT_KEYDOWN;
    if (code == "ShiftRight") shift_right_ = type == EMSCRIPTEN_EVENT_KEYDOWN;
    // A Shift pressed before the canvas had the focus counts as the left one.
    if (!event.shiftKey) shift_left_ = shift_right_ = false;
    if (event.shiftKey && !shift_left_ && !shift_right_) shift_left_ = true;
    bios_set_shift_state(web_shift_state(shift_left_, shift_right_, event.ctrlKey, event.altKey));
}

void web_page::key(int type, const EmscriptenKeyboardEvent& event) {
    follow_modifiers(type, event);
    note_news();
    if (type != EMSCRIPTEN_EVENT_KEYDOWN) return;
    std::string_view name = event.key;
    if (name == "Enter" && event.altKey && !event.ctrlKey && !event.shiftKey) {
        if (!event.repeat) web_toggle_full_screen();
        return;
    }
    uint16_t word = web_bios_key(
        {name, event.code, event.shiftKey != 0, event.ctrlKey != 0, event.altKey != 0});
    if (word != 0) bios_push_key(word);
}

EM_BOOL web_page::on_blur(int, const EmscriptenFocusEvent*, void* self) {
    // Keys and buttons let go elsewhere never come back up here.
    auto* page = static_cast<web_page*>(self);
    page->shift_left_ = page->shift_right_ = false;
    bios_set_shift_state(0);
    for (int b = 0; b < 4; ++b) page->mouse_button(b, false);
    return false;
}

void web_page::pointer_polled() {
    const button_change read = buttons_.next(mouse_x_, mouse_y_);
    chart_pointer_move_to_screen(read.x, read.y);
    chart_pointer_set_buttons(read.code);
}

void web_page::keyboard_polled() {
    double now = emscripten_get_now();
    // The program says when a keyboard poll is one of its waits for input;
    // every other one is work still going on.
    const bool waiting = awaited_;
    if (!waiting) worked_ = true;
    awaited_ = false;
    // Only new input wakes a waiting program: at the picture's edge it sends
    // the same viewport again at every poll, which shows nothing new, and a
    // program typing a text reads no button changes.
    if (news_) {
        // What the input led to may have written files.
        worked_ = true;
        news_ = false;
        last_activity_ = now;
        idle_polls_ = 0;
    }
    if (something_to_show() && now >= last_present_ + frame_ms) present();
    follow_status(now);
    if (waiting && now - last_activity_ >= idle_after_ms && bios_buffer_empty()) {
        if (something_to_show()) present();
        if (worked_) {
            // Whatever the program wrote goes to the browser's storage.
            worked_ = false;
            web_files_may_have_changed();
        }
        web_note_idle(++idle_polls_, input_events);
        web_rest(now - last_activity_ >= long_idle_after_ms ? long_idle_rest_ms : idle_rest_ms);
        last_yield_ = emscripten_get_now();
        return;
    }
    if (idle_polls_ != 0) web_note_idle(idle_polls_ = 0, input_events);
    if (!waiting && was_waiting_ && web_work_begins()) last_yield_ = 0;
    was_waiting_ = waiting;
    if (now - last_yield_ >= work_slice_ms) {
        // The browser's turn: its input, and the frame shown so far.
        web_yield();
        last_yield_ = emscripten_get_now();
    }
}

void web_page::display_waited() {
    // The program's wait for the display: the next frame, then what it drew.
    double wait = last_present_ + frame_ms - emscripten_get_now();
    if (wait > 0) emscripten_sleep(static_cast<unsigned>(wait) + 1);
    if (something_to_show()) present();
    last_yield_ = emscripten_get_now();
}

void web_page::present() {
    uint64_t changes = chart_display().changes;
    screen_rgba(pixels_.data());
    // 0xFFRRGGBB words to the canvas's red, green, blue, alpha bytes.
    for (size_t i = 0; i < pixels_.size(); ++i) {
        uint32_t p = pixels_[i];
        rgba_[4 * i] = static_cast<uint8_t>(p >> 16);
        rgba_[4 * i + 1] = static_cast<uint8_t>(p >> 8);
        rgba_[4 * i + 2] = static_cast<uint8_t>(p);
        rgba_[4 * i + 3] = 255;
    }
    web_show_screen(rgba_.data(), screen_width_, screen_height_);
    shown_changes_ = changes;
    last_present_ = emscripten_get_now();
}

void web_page::follow_status(double now) {
    if (now - last_status_ < status_interval_ms) return;
    last_status_ = now;
    status_items items = gather_status_items();
    if (status_shown_ && items == shown_status_) return;
    shown_status_ = items;
    status_shown_ = true;
    auto rgb = [](const status_colour& c) { return c.red << 16 | c.green << 8 | c.blue; };
    const bool colours = items.ready;
    web_show_status(
        status_title(items).c_str(), colours ? status_colour_text(1, items.colour_1).c_str() : "",
        rgb(items.colour_1), colours ? status_colour_text(2, items.colour_2).c_str() : "",
        rgb(items.colour_2), colours ? status_detail_text(items).c_str() : "");
}

}  // namespace

std::unique_ptr<presenter> open_web_page(const button_mapping& buttons) {
    return std::make_unique<web_page>(buttons);
}
