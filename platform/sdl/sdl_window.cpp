#include "platform/sdl/sdl_window.h"

#if ZP_WINDOW
#include <SDL.h>
#if ZP_X11
#include <SDL_syswm.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/chart/chart_display.h"
#include "platform/chart/chart_pointer.h"
#include "platform/screen_changes.h"
#include "platform/screen_image.h"
#include "platform/screen_scaling.h"
#include "platform/sdl/sdl_keyboard.h"
#include "platform/status_line.h"
#include "platform/status_strip.h"
#endif

#if ZP_WINDOW

namespace {

using steady = std::chrono::steady_clock;

// Where the mouse is in the window, asked of the X server: SDL's own idea
// of it lags when the window moves or grows under a mouse that stays put.
bool mouse_in_window(SDL_Window* window, int& x, int& y) {
#if ZP_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        Window root = 0, child = 0;
        int root_x = 0, root_y = 0;
        unsigned int mask = 0;
        return XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &root_x,
                             &root_y, &x, &y, &mask) != 0;
    }
#else
    (void)window;
    (void)x;
    (void)y;
#endif
    return false;
}
using std::chrono::microseconds;
using std::chrono::milliseconds;

// At each of the program's waits for input the window sleeps until an
// event comes, the next frame is due, or this long has passed.
constexpr milliseconds longest_sleep{10};
// Events are fetched at most this often, so that a fill testing the
// keyboard at every pixel is not slowed by the window system.
constexpr microseconds pump_interval{1000};
constexpr int progress_share = 5;
// The status is looked at this often, and the title changed at most this
// often, so that window managers are not flooded with titles.
constexpr milliseconds status_interval{100};
constexpr milliseconds title_interval{250};

// How the window shows its frames: through its own surface, or, where the
// system has none, through SDL's renderer.
struct window_drawing {
    SDL_Renderer* renderer = nullptr;  // nullptr: through the window's surface
    SDL_Texture* texture = nullptr;
    SDL_Texture* strip = nullptr;
    bool status_strip = false;
};

class sdl_window final : public presenter {
public:
    sdl_window(SDL_Window* window, const window_drawing& drawing, const button_mapping& buttons);
    void input_awaited() override { input_awaited_ = true; }
    void pointer_polled() override;
    void keyboard_polled() override;
    void display_waited() override;
    uint32_t clock_ms() override { return SDL_GetTicks() - start_ticks_; }
    bool close_requested() override { return close_requested_; }
    void clear_close_request() override { close_requested_ = false; }

private:
    void service(bool may_sleep);
    // Whether the program announced a wait since the last poll; the poll
    // that follows is the wait's and may sleep.
    bool take_wait() { return std::exchange(input_awaited_, false); }
    bool handle_waiting_events();
    void handle(const SDL_Event& event);
    void mouse_button(int button, bool down, int x, int y);
    void move_mouse(int x, int y);
    std::pair<int, int> screen_pixel(int x, int y) const;
    void update_layout();
    void follow_mouse();
    void follow_status(steady::time_point now);
    void draw_strip();
    void drawable_size(int& w, int& h);
    void present_through_renderer(uint64_t changes);
    void present_through_surface(uint64_t changes);
    void draw_into(SDL_Surface* surface, const scaled_picture& picture, const uint32_t* pixels,
                   screen_rect area, std::vector<SDL_Rect>& sent);
    bool something_to_show() const {
        return dirty_ || strip_stale_ || chart_display().changes != shown_changes_;
    }
    // When the next frame may be shown: at the display's refresh, or while a
    // long drawing tests only the keyboard, late enough that showing its
    // progress takes no more than a fifth of the time.
    steady::time_point next_frame() const {
        if (pointer_read_) return last_present_ + frame_interval_;
        return last_present_ + std::max(frame_interval_, progress_share * present_cost_);
    }
    void present();

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    SDL_Texture* strip_;
    bool has_strip_;
    button_queue buttons_;
    sdl_keyboard keyboard_;
    int screen_width_, screen_height_;
    std::vector<uint32_t> pixels_;

    // Where the screen lands in the window's drawable, and the drawable's
    // pixels per window unit (above 1 on a HiDPI display).
    SDL_Rect target_{};
    SDL_Rect strip_target_{};  // right under the screen, as wide
    double drawable_per_unit_x_ = 1, drawable_per_unit_y_ = 1;
    int drawable_w_ = 0, drawable_h_ = 0;

    // Drawing through the window's surface: the frame last drawn into it,
    // and how the screen and the strip are scaled into it.
    std::vector<uint32_t> shown_;
    bool surface_filled_ = false;
    scaled_picture screen_scaled_, strip_scaled_;
    std::vector<uint32_t> strip_pixels_;
    std::vector<uint32_t> converted_;  // for surfaces of another pixel format

    int mouse_x_ = 0, mouse_y_ = 0;  // screen pixel under the mouse

    bool close_requested_ = false;
    bool dirty_ = true;  // the window lost its contents (exposed, resized)
    bool texture_filled_ = false;
    uint64_t shown_changes_ = 0;
    steady::duration frame_interval_;
    steady::time_point last_present_{};
    steady::duration present_cost_{};
    bool pointer_read_ = false;  // since the last frame
    bool input_awaited_ = false;
    steady::time_point last_pump_{};
    uint32_t start_ticks_;

    status_items strip_items_;
    bool strip_stale_ = true;
    std::string title_;
    steady::time_point last_status_{};
    steady::time_point last_title_{};
};

sdl_window::sdl_window(SDL_Window* window, const window_drawing& drawing,
                       const button_mapping& buttons)
    : window_(window),
      renderer_(drawing.renderer),
      texture_(drawing.texture),
      strip_(drawing.strip),
      has_strip_(drawing.status_strip),
      buttons_(buttons),
      screen_width_(chart_display().screen_width),
      screen_height_(chart_display().screen_height),
      pixels_(static_cast<size_t>(screen_width_) * static_cast<size_t>(screen_height_)),
      mouse_y_(screen_height_ - 1),
      start_ticks_(SDL_GetTicks()) {
    SDL_DisplayMode mode{};
    int hz = 60;
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window)), &mode) == 0 &&
        mode.refresh_rate > 0)
        hz = mode.refresh_rate;
    frame_interval_ = std::chrono::duration_cast<steady::duration>(microseconds(1000000 / hz));
    update_layout();
}

void sdl_window::drawable_size(int& w, int& h) {
    if (renderer_ != nullptr) {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface != nullptr) {
        w = surface->w;
        h = surface->h;
    } else {
        SDL_GetWindowSize(window_, &w, &h);
    }
}

void sdl_window::update_layout() {
    int units_w = 0, units_h = 0, w = 0, h = 0;
    SDL_GetWindowSize(window_, &units_w, &units_h);
    drawable_size(w, h);
    drawable_w_ = w;
    drawable_h_ = h;
    drawable_per_unit_x_ = units_w > 0 ? static_cast<double>(w) / units_w : 1;
    drawable_per_unit_y_ = units_h > 0 ? static_cast<double>(h) / units_h : 1;
    // The screen and the strip under it are scaled as one block.
    const int strip_rows = has_strip_ ? status_strip_height : 0;
    const int block_height = screen_height_ + strip_rows;
    int scale = std::min(w / screen_width_, h / block_height);
    int tw, bh;
    if (scale >= 1) {
        // Whole drawable pixels per screen pixel keep every pixel sharp.
        tw = screen_width_ * scale;
        bh = block_height * scale;
    } else if (int64_t{w} * block_height <= int64_t{h} * screen_width_) {
        tw = w;
        bh = static_cast<int>(int64_t{w} * block_height / screen_width_);
    } else {
        bh = h;
        tw = static_cast<int>(int64_t{h} * screen_width_ / block_height);
    }
    int th = static_cast<int>(int64_t{bh} * screen_height_ / block_height);
    target_ = SDL_Rect{(w - tw) / 2, (h - bh) / 2, std::max(tw, 1), std::max(th, 1)};
    strip_target_ = SDL_Rect{target_.x, target_.y + th, std::max(tw, 1), std::max(bh - th, 1)};
    screen_scaled_.place(screen_width_, screen_height_,
                         {target_.x, target_.y, target_.w, target_.h});
    strip_scaled_.place(screen_width_, status_strip_height,
                        {strip_target_.x, strip_target_.y, strip_target_.w, strip_target_.h});
    follow_mouse();
}

// The screen moved under a mouse that did not: the pointer goes to the
// screen pixel now under it.
void sdl_window::follow_mouse() {
    int x = 0, y = 0;
    if (!mouse_in_window(window_, x, y)) SDL_GetMouseState(&x, &y);
    move_mouse(x, y);
}

// The status as the program's state says: the title at once when it may
// change again, the strip at the next frame.
void sdl_window::follow_status(steady::time_point now) {
    if (now - last_status_ < status_interval) return;
    last_status_ = now;
    status_items items = gather_status_items();
    if (has_strip_ && !(items == strip_items_)) {
        strip_items_ = items;
        strip_stale_ = true;
    }
    if (now - last_title_ < title_interval) return;
    std::string title = status_title(items);
    if (title == title_) return;
    title_ = title;
    last_title_ = now;
    SDL_SetWindowTitle(window_, title_.c_str());
}

void sdl_window::draw_strip() {
    if (strip_ == nullptr) return;
    if (strip_stale_) {
        std::vector<uint32_t> pixels = render_status_strip(strip_items_, screen_width_);
        SDL_UpdateTexture(strip_, nullptr, pixels.data(),
                          screen_width_ * static_cast<int>(sizeof(uint32_t)));
        strip_stale_ = false;
    }
    SDL_RenderCopy(renderer_, strip_, nullptr, &strip_target_);
}

std::pair<int, int> sdl_window::screen_pixel(int x, int y) const {
    // Window units to drawable pixels to screen pixels, rounding down also
    // left of and above the picture (the pointer then holds at the edge).
    auto to_screen = [](double unit, double per_unit, int origin, int size, int screen) {
        double drawable = unit * per_unit - origin;
        return static_cast<int>(std::floor(drawable * screen / size));
    };
    return {to_screen(x + 0.5, drawable_per_unit_x_, target_.x, target_.w, screen_width_),
            to_screen(y + 0.5, drawable_per_unit_y_, target_.y, target_.h, screen_height_)};
}

void sdl_window::move_mouse(int x, int y) {
    std::tie(mouse_x_, mouse_y_) = screen_pixel(x, y);
}

void sdl_window::mouse_button(int button, bool down, int x, int y) {
    size_t index;
    switch (button) {
        case SDL_BUTTON_LEFT:
            index = 0;
            break;
        case SDL_BUTTON_MIDDLE:
            index = 1;
            break;
        case SDL_BUTTON_RIGHT:
            index = 2;
            break;
        case SDL_BUTTON_X1:
            index = 3;
            break;
        default:
            return;
    }
    const auto [screen_x, screen_y] = screen_pixel(x, y);
    if (buttons_.change(index, down, screen_x, screen_y)) {
        mouse_x_ = screen_x;
        mouse_y_ = screen_y;
    }
}

void sdl_window::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            close_requested_ = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keysym& key = event.key.keysym;
            sdl_keyboard::follow_modifiers(key.mod);
            if (event.type == SDL_KEYUP) break;
            if ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) &&
                !(key.mod & (KMOD_CTRL | KMOD_SHIFT))) {
                if (event.key.repeat) break;
                bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
                SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                update_layout();
                dirty_ = true;
                break;
            }
            keyboard_.key_down(key);
            break;
        }
        case SDL_TEXTINPUT:
            keyboard_.text_input(event.text.text);
            break;
        case SDL_MOUSEMOTION:
            move_mouse(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            mouse_button(event.button.button, event.type == SDL_MOUSEBUTTONDOWN, event.button.x,
                         event.button.y);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    update_layout();
                    [[fallthrough]];
                case SDL_WINDOWEVENT_EXPOSED:
                    dirty_ = true;
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    follow_mouse();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST: {
                    // Keys and buttons let go elsewhere never come back up here.
                    sdl_keyboard::follow_modifiers(0);
                    int x = 0, y = 0;
                    SDL_GetMouseState(&x, &y);
                    for (int b :
                         {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT, SDL_BUTTON_X1})
                        mouse_button(b, false, x, y);
                    break;
                }
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

bool sdl_window::handle_waiting_events() {
    last_pump_ = steady::now();
    bool any = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handle(event);
        any = true;
    }
    return any;
}

void sdl_window::service(bool may_sleep) {
    steady::time_point now = steady::now();
    if (now - last_pump_ >= pump_interval) handle_waiting_events();
    follow_status(now);
    if (something_to_show() && now >= next_frame()) present();
    // Only a program at its wait for input sleeps: a drawing's key tests
    // between its pieces of work go on at full speed.
    if (!may_sleep) return;
    steady::duration sleep = longest_sleep;
    if (something_to_show()) sleep = std::min(sleep, next_frame() - now);
    int ms = static_cast<int>(std::chrono::ceil<milliseconds>(sleep).count());
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, std::max(ms, 1))) {
        handle(event);
        handle_waiting_events();
    }
    if (something_to_show() && steady::now() >= next_frame()) present();
}

void sdl_window::pointer_polled() {
    pointer_read_ = true;
    service(take_wait());
    const button_change read = buttons_.next(mouse_x_, mouse_y_);
    chart_pointer_move_to_screen(read.x, read.y);
    chart_pointer_set_buttons(read.code);
}

void sdl_window::keyboard_polled() {
    service(take_wait());
}

void sdl_window::display_waited() {
    // The program's wait for the display: the next refresh, then what it drew.
    handle_waiting_events();
    steady::time_point refresh = last_present_ + frame_interval_;
    for (steady::time_point now = steady::now(); now < refresh; now = steady::now()) {
        int ms = static_cast<int>(std::chrono::ceil<milliseconds>(refresh - now).count());
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, std::max(ms, 1))) {
            handle(event);
            handle_waiting_events();
        }
    }
    if (something_to_show()) present();
}

void sdl_window::present() {
    steady::time_point start = steady::now();
    uint64_t changes = chart_display().changes;
    if (renderer_ != nullptr)
        present_through_renderer(changes);
    else
        present_through_surface(changes);
    shown_changes_ = changes;
    last_present_ = steady::now();
    present_cost_ = last_present_ - start;
    pointer_read_ = false;
}

void sdl_window::present_through_renderer(uint64_t changes) {
    if (changes != shown_changes_ || !texture_filled_) {
        void* locked = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &locked, &pitch) == 0) {
            auto row_bytes = static_cast<size_t>(screen_width_) * sizeof(uint32_t);
            if (static_cast<size_t>(pitch) == row_bytes) {
                screen_rgba(static_cast<uint32_t*>(locked));
            } else {
                screen_rgba(pixels_.data());
                for (int r = 0; r < screen_height_; ++r)
                    std::memcpy(static_cast<char*>(locked) + static_cast<size_t>(r) * pitch,
                                pixels_.data() + static_cast<size_t>(r) * screen_width_, row_bytes);
            }
            SDL_UnlockTexture(texture_);
            texture_filled_ = true;
        }
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target_);
    draw_strip();
    SDL_RenderPresent(renderer_);
    dirty_ = false;
}

// Only what changed since the last frame is drawn into the surface and sent
// to the display; a frame that changed no pixel sends nothing.
void sdl_window::present_through_surface(uint64_t changes) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    if (surface->w != drawable_w_ || surface->h != drawable_h_) {
        update_layout();
        dirty_ = true;
    }
    const bool whole = dirty_ || !surface_filled_;
    if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        dirty_ = true;
        return;
    }
    std::vector<SDL_Rect> sent;
    const changed_rows rows = chart_display_take_changed_rows();
    const int w = screen_width_;
    if (whole || rows.everything || shown_.size() != pixels_.size()) {
        shown_.resize(pixels_.size());
        screen_rgba(shown_.data());
        draw_into(surface, screen_scaled_, shown_.data(), {0, 0, w, screen_height_}, sent);
    } else if (changes != shown_changes_) {
        // Only the screen rows showing the page rows that were drawn on are
        // made again and compared with what the surface shows.
        int top = 0, bottom = -1;
        screen_rows_showing(rows.first, rows.last, top, bottom);
        if (top <= bottom) {
            const int count = bottom - top + 1;
            uint32_t* band = pixels_.data();
            uint32_t* shown = shown_.data() + static_cast<size_t>(top) * w;
            screen_rgba(band, top, count);
            std::vector<screen_rect> rects = changed_rects(shown, band, w, count);
            std::copy_n(band, static_cast<size_t>(count) * w, shown);
            for (screen_rect& r : rects) {
                r.y += top;
                draw_into(surface, screen_scaled_, shown_.data(), r, sent);
            }
        }
    }
    if (has_strip_ && (strip_stale_ || whole)) {
        if (strip_stale_ || strip_pixels_.empty())
            strip_pixels_ = render_status_strip(strip_items_, screen_width_);
        strip_stale_ = false;
        draw_into(surface, strip_scaled_, strip_pixels_.data(),
                  {0, 0, screen_width_, status_strip_height}, sent);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole)
        surface_filled_ = SDL_UpdateWindowSurface(window_) == 0;
    else if (!sent.empty())
        SDL_UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(sent.size()));
    dirty_ = false;
}

void sdl_window::draw_into(SDL_Surface* surface, const scaled_picture& picture,
                           const uint32_t* pixels, screen_rect area, std::vector<SDL_Rect>& sent) {
    const screen_rect d = picture.shown(area);
    if (d.w <= 0 || d.h <= 0 || d.x < 0 || d.y < 0 || d.x + d.w > surface->w ||
        d.y + d.h > surface->h)
        return;
    const uint32_t format = surface->format->format;
    // Pixels of the frame's own order are written straight in, others converted.
    auto* at = static_cast<char*>(surface->pixels) + static_cast<size_t>(d.y) * surface->pitch +
               static_cast<size_t>(d.x) * surface->format->BytesPerPixel;
    if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
        picture.draw(pixels, area, reinterpret_cast<uint32_t*>(at), surface->pitch, d.x, d.y);
    } else {
        converted_.resize(static_cast<size_t>(d.w) * d.h);
        const int pitch = d.w * static_cast<int>(sizeof(uint32_t));
        picture.draw(pixels, area, converted_.data(), pitch, d.x, d.y);
        SDL_ConvertPixels(d.w, d.h, SDL_PIXELFORMAT_ARGB8888, converted_.data(), pitch, format, at,
                          surface->pitch);
    }
    sent.push_back({d.x, d.y, d.w, d.h});
}

// The largest whole scale at which the window fits the desktop's free area,
// leaving room for a title bar.
int fitting_scale(int screen_width, int screen_height) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    constexpr int decoration = 48;
    int scale = std::min(usable.w / screen_width, (usable.h - decoration) / screen_height);
    return std::max(scale, 1);
}

}  // namespace

std::unique_ptr<presenter> open_window(const machine_options& options,
                                       const button_mapping& buttons, std::string& error) {
    auto fail = [&error](const char* what) -> std::unique_ptr<presenter> {
        error = std::string("zpaint: cannot open a window (") + what + ": " + SDL_GetError() +
                "); run it with --headless --script=FILE to work without a display";
        SDL_Quit();
        return nullptr;
    };
    // With no display named and no driver chosen there is nothing to show a
    // window on; probing SDL's drivers would only let their libraries print.
    auto named = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value != nullptr && *value != 0;
    };
    if (!named("DISPLAY") && !named("WAYLAND_DISPLAY") && !named("SDL_VIDEODRIVER")) {
        error =
            "zpaint: cannot open a window (no display: DISPLAY and WAYLAND_DISPLAY are not "
            "set); run it with --headless --script=FILE to work without a display";
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // A window's surface of its own, not one SDL keeps in a texture and
    // shows whole through its renderer at every update.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("no display");
    // SDL falls back to drivers that show nothing when there is no display;
    // a window there would paint unseen and ignore the terminal's signals.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_SetError("only SDL's %s video driver", driver);
        return fail("no display");
    }
    std::atexit(SDL_Quit);
    const chart_display_state& d = chart_display();
    const int block_height = d.screen_height + (options.status ? status_strip_height : 0);
    int scale = options.scale > 0 ? options.scale : fitting_scale(d.screen_width, block_height);
    SDL_Window* window = SDL_CreateWindow(
        "Zarnik Paint", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, d.screen_width * scale,
        block_height * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (window == nullptr) return fail("window");
    // Made smaller, the window still holds the strip under the screen.
    SDL_SetWindowMinimumSize(window, std::max(d.screen_width / 2, 1),
                             std::max(block_height / 2, 1));
    window_drawing drawing;
    drawing.status_strip = options.status;
    // The window's own surface where the system gives one (X11's shared
    // memory): only the rectangles that changed then travel to the display.
    // Asked in the environment for SDL's accelerated framebuffer, or where
    // there is no such surface, the frames go through SDL's renderer.
    const bool through_surface =
        !SDL_GetHintBoolean(SDL_HINT_FRAMEBUFFER_ACCELERATION, SDL_FALSE) &&
        SDL_GetWindowSurface(window) != nullptr;
    if (!through_surface) {
        drawing.renderer = SDL_CreateRenderer(window, -1, 0);
        if (drawing.renderer == nullptr) return fail("renderer");
        drawing.texture =
            SDL_CreateTexture(drawing.renderer, SDL_PIXELFORMAT_ARGB8888,
                              SDL_TEXTUREACCESS_STREAMING, d.screen_width, d.screen_height);
        if (drawing.texture == nullptr) return fail("texture");
        if (options.status) {
            drawing.strip =
                SDL_CreateTexture(drawing.renderer, SDL_PIXELFORMAT_ARGB8888,
                                  SDL_TEXTUREACCESS_STATIC, d.screen_width, status_strip_height);
            if (drawing.strip == nullptr) return fail("texture");
        }
    }
    // Shown only now: a renderer may make the window anew for a visual of its
    // own, and the first window, had it been shown, would vanish under
    // whoever found it.
    SDL_ShowWindow(window);
    SDL_ShowCursor(SDL_DISABLE);  // the program draws its own
    SDL_StartTextInput();
    return std::make_unique<sdl_window>(window, drawing, buttons);
}

#else

std::unique_ptr<presenter> open_window(const machine_options&, const button_mapping&,
                                       std::string& error) {
    error = "zpaint: this build has no window; run it with --headless --script=FILE";
    return nullptr;
}

#endif
