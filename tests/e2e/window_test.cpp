// The window in a real X server: zpaint started in Xvfb, driven with
// xdotool, its window read back with xwd and compared with the headless
// runner's shots of the same steps, pixel for pixel at the window's scale.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/status_line.h"
#include "platform/status_strip.h"
#include "tests/support/test_machine.h"

extern char** environ;

namespace {

using std::chrono::milliseconds;
using steady = std::chrono::steady_clock;

std::string find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// Starts a program with extra environment entries; its output goes to
// `output` (or nowhere), and `keep_fd` stays open in it.
pid_t start_program(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const std::string& dir = {}, const std::string& output = "/dev/null",
                    int keep_fd = -1) {
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        for (const auto& mine : env)
            replaced |= entry.substr(0, entry.find('=') + 1) == mine.substr(0, mine.find('=') + 1);
        if (!replaced) entries.push_back(entry);
    }
    entries.insert(entries.end(), env.begin(), env.end());
    std::vector<char*> envp, args;
    for (auto& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = argv;
    for (auto& w : words) args.push_back(w.data());
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid != 0) return pid;
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
    }
    int in = open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, 0);
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keep_fd) close(fd);
    execve(args[0], args.data(), envp.data());
    _exit(127);
}

// The exit status, or -1 when it has not ended by the deadline.
int wait_for_exit(pid_t pid, milliseconds patience) {
    steady::time_point deadline = steady::now() + patience;
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (steady::now() > deadline) return -1;
        std::this_thread::sleep_for(milliseconds(20));
    }
}

void kill_program(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Runs a program to its end; its standard output and error.
std::string run_program(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                        const temporary_directory& dir, int* status = nullptr) {
    std::string file = dir.file(".program-output");
    pid_t pid = start_program(argv, env, {}, file);
    int s = wait_for_exit(pid, milliseconds(20000));
    if (s < 0) kill_program(pid);
    if (status) *status = s;
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct rgb_picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, top row first
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

uint32_t big_endian_32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// An X window dump of a true-colour window (xwd's ZPixmap format).
bool read_xwd(const std::string& path, rgb_picture& picture, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (data.size() < 100) {
        error = "short window dump";
        return false;
    }
    auto field = [&data](int i) { return big_endian_32(data.data() + 4 * i); };
    uint32_t header = field(0), format = field(2), width = field(4), height = field(5);
    uint32_t byte_order = field(7), bits = field(11), line = field(12);
    uint32_t red = field(14), green = field(15), blue = field(16), colours = field(19);
    if (format != 2 || (bits != 24 && bits != 32) || red == 0 || green == 0 || blue == 0) {
        error = "not a true-colour ZPixmap dump";
        return false;
    }
    size_t start = header + size_t{colours} * 12;
    if (data.size() < start + size_t{line} * height) {
        error = "window dump cut short";
        return false;
    }
    auto channel = [](uint32_t value, uint32_t mask) {
        while ((mask & 1) == 0) {
            mask >>= 1;
            value >>= 1;
        }
        return (value & mask) * 255 / mask;
    };
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.pixels.assign(size_t{width} * height, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = data.data() + start + size_t{y} * line + x * (bits / 8);
            uint32_t v = 0;
            for (uint32_t b = 0; b < bits / 8; ++b)
                v |= uint32_t{p[byte_order == 0 ? b : bits / 8 - 1 - b]} << (8 * b);
            picture.pixels[size_t{y} * width + x] =
                channel(v, red) << 16 | channel(v, green) << 8 | channel(v, blue);
        }
    return true;
}

// A headless shot at the window's scale.
rgb_picture scaled(const png_picture& shot, int scale) {
    rgb_picture p{shot.width * scale, shot.height * scale, {}};
    p.pixels.resize(static_cast<size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels[static_cast<size_t>(y) * p.width + x] =
                shot.palette[shot.at(x / scale, y / scale)];
    return p;
}

// The rows `top` .. `top` + `height` - 1 and columns `left` .. of a window's
// picture (the screen in it, or the strip under the screen).
rgb_picture part_of(const rgb_picture& window, int left, int top, int width, int height) {
    if (left < 0 || top < 0 || left + width > window.width || top + height > window.height)
        return window;  // compared, it tells the sizes
    rgb_picture p{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.pixels.push_back(window.at(left + x, top + y));
    return p;
}

// Empty when equal, else where they differ.
std::string difference(const rgb_picture& window, const rgb_picture& expected) {
    if (window.width != expected.width || window.height != expected.height)
        return "window is " + std::to_string(window.width) + "x" + std::to_string(window.height) +
               ", expected " + std::to_string(expected.width) + "x" +
               std::to_string(expected.height);
    long count = 0;
    std::string first;
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x)
            if (window.at(x, y) != expected.at(x, y) && count++ == 0) {
                char text[120];
                std::snprintf(text, sizeof text, "first at (%d, %d): window %06X, headless %06X", x,
                              y, window.at(x, y), expected.at(x, y));
                first = text;
            }
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ, " + first;
}

// xdotool's names of the keys the headless script names.
std::string x_key_name(const std::string& key) {
    static const std::vector<std::pair<std::string, std::string>> names = {
        {"Esc", "Escape"},    {"Enter", "Return"}, {"Backspace", "BackSpace"}, {"Space", "space"},
        {"PgUp", "Prior"},    {"PgDn", "Next"},    {"Ins", "Insert"},          {"Del", "Delete"},
        {"Shift+", "shift+"}, {"Ctrl+", "ctrl+"},  {"Alt+", "alt+"},
    };
    std::string name = key;
    for (const auto& [from, to] : names) {
        size_t at = name.find(from);
        if (at != std::string::npos && (from.back() == '+' || at + from.size() == name.size()))
            name.replace(at, from.size(), to);
    }
    return name;
}

struct window_case {
    const char* name;
    std::vector<std::string> arguments;
    int scale;
    const char* buttons;  // --buttons=..., nullptr for none (the default, 2143)
    // Steps in the headless script's words; the window must match the
    // headless shot taken after each group.
    std::vector<std::vector<std::string>> groups;
};

void PrintTo(const window_case& c, std::ostream* out) {
    *out << c.name;
}

// Environment of a window: X11 only, so that no other video system of the
// machine is tried, and in a sanitizer build no leak report at the end (the
// system's display and bus libraries keep allocations until the process ends).
std::vector<std::string> window_environment(const std::string& display) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {
        display, "SDL_VIDEODRIVER=x11",
        std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "detect_leaks=0"};
}

// Keeps a picture that did not match for whoever reads the failure, in a
// directory of its own so that runs side by side never share a name.
std::string keep_picture(const rgb_picture& p, const std::string& name) {
    static std::string kept_in;
    if (kept_in.empty()) {
        std::string pattern = std::filesystem::temp_directory_path() / "zpaint-window-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) return "(not kept)";
        kept_in = pattern;
    }
    std::string path = kept_in + "/" + name + ".ppm";
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << p.width << " " << p.height << "\n255\n";
    for (uint32_t v : p.pixels) {
        char rgb[3] = {static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
        out.write(rgb, 3);
    }
    return path;
}

// An X server with zpaint in it, and the means to drive and read its window.
class window_fixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> missing;
        for (const char* tool : {"Xvfb", "xdotool", "xwd"})
            if (find_program(tool).empty()) missing.push_back(tool);
        if (!missing.empty()) {
            std::string list;
            for (const auto& m : missing) list += " " + m;
            GTEST_SKIP() << "no X server test: missing" << list
                         << " (Debian packages xvfb, xdotool, x11-apps)";
        }
        std::string error;
        if (!start_x_server(error)) GTEST_SKIP() << "no X server test: " << error;
        install_data_files(dir);
    }

    void TearDown() override {
        kill_program(zpaint_);
        kill_program(server_);
    }

    bool start_x_server(std::string& error) {
        int fds[2];
        if (pipe(fds) != 0) {
            error = "no pipe";
            return false;
        }
        server_ = start_program({find_program("Xvfb"), "-displayfd", std::to_string(fds[1]),
                                 "-screen", "0", "2048x1536x24", "-nolisten", "tcp"},
                                {}, {}, "/dev/null", fds[1]);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            error = "Xvfb did not start";
            return false;
        }
        display_ = "DISPLAY=:" + number;
        return true;
    }

    std::string xdotool(const std::vector<std::string>& words, int* status = nullptr) {
        std::vector<std::string> argv = {find_program("xdotool")};
        argv.insert(argv.end(), words.begin(), words.end());
        return run_program(argv, {display_}, dir, status);
    }

    // Starts the window and waits for it to be mapped; false when zpaint ended.
    bool open_window(const window_case& c) {
        std::vector<std::string> argv = {ZP_BINARY, "--scale=" + std::to_string(c.scale)};
        if (c.buttons) argv.push_back(std::string("--buttons=") + c.buttons);
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        std::vector<std::string> environment = window_environment(display_);
        environment.insert(environment.end(), more_environment_.begin(), more_environment_.end());
        zpaint_ = start_program(argv, environment, dir.path(), dir.file(".zpaint-output"));
        steady::time_point deadline = steady::now() + milliseconds(20000);
        while (steady::now() < deadline) {
            // The title ends with the program's name; a window that went
            // while xdotool looked at it makes it print an error line.
            std::istringstream found(
                xdotool({"search", "--onlyvisible", "--name", "Zarnik Paint$"}));
            for (std::string line; std::getline(found, line);)
                if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
                    window_ = line;
                    return true;
                }
            int status = 0;
            if (waitpid(zpaint_, &status, WNOHANG) == zpaint_) {
                zpaint_ = -1;
                return false;
            }
            std::this_thread::sleep_for(milliseconds(50));
        }
        return false;
    }

    std::string zpaint_output() const { return dir.read(".zpaint-output"); }

    // The X button that gives pointer code `code` under the case's mapping.
    static std::string x_button(const window_case& c, int code) {
        static const char* x_buttons[4] = {"1", "2", "3", "8"};  // left middle right side
        const char* mapping = c.buttons ? c.buttons : "2143";
        for (int i = 0; i < 4; ++i)
            if (mapping[i] - '0' == code) return x_buttons[i];
        return "9";  // no button gives it
    }

    void perform(const window_case& c, const std::string& step) {
        std::istringstream in(step);
        std::string verb;
        in >> verb;
        auto at = [&c](int screen) { return std::to_string(screen * c.scale + c.scale / 2); };
        int b = 0, x = 0, y = 0;
        if (verb == "move") {
            in >> x >> y;
            xdotool({"mousemove", "--window", window_, at(x), at(y)});
        } else if (verb == "click") {
            in >> b >> x >> y;
            xdotool({"mousemove", "--window", window_, at(x), at(y)});
            xdotool({"click", x_button(c, b)});
        } else if (verb == "down") {
            in >> b;
            held_ = x_button(c, b);
            xdotool({"mousedown", held_});
        } else if (verb == "up") {
            xdotool({"mouseup", held_});
        } else if (verb == "key") {
            std::string key;
            in >> key;
            xdotool({"key", x_key_name(key)});
        } else if (verb == "type") {
            std::string text;
            std::getline(in >> std::ws, text);
            xdotool({"type", "--", text});
        } else if (verb == "hold" || verb == "release") {
            std::string modifier;
            in >> modifier;
            std::transform(modifier.begin(), modifier.end(), modifier.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            xdotool({verb == "hold" ? "keydown" : "keyup", modifier});
        } else if (verb != "wait") {
            ADD_FAILURE() << "the window test cannot do '" << step << "'";
        }
    }

    // Waits until the window shows `expected` where the screen lies in it
    // (at the top left, unless the window was resized); empty when it did,
    // else what differed at the deadline.
    std::string wait_until_shown(const rgb_picture& expected, steady::time_point deadline,
                                 rgb_picture& window, int left = 0, int top = 0) {
        std::string differs = "no picture of the window";
        while (!differs.empty() && steady::now() < deadline) {
            std::string error;
            window = grab(error);
            differs = error.empty()
                          ? difference(part_of(window, left, top, expected.width, expected.height),
                                       expected)
                          : error;
            if (!differs.empty()) std::this_thread::sleep_for(milliseconds(50));
        }
        return differs;
    }

    rgb_picture grab(std::string& error) {
        rgb_picture p;
        std::string file = dir.file(".window.xwd");
        std::string said = run_program(
            {find_program("xwd"), "-silent", "-id", window_, "-out", file}, {display_}, dir);
        if (!read_xwd(file, p, error)) error += " " + said;
        return p;
    }

    temporary_directory dir;
    pid_t server_ = -1, zpaint_ = -1;
    std::string display_, window_, held_ = "1";
    std::vector<std::string> more_environment_;  // for the window's program
};

class Window : public window_fixture, public ::testing::WithParamInterface<window_case> {};

TEST_P(Window, ShowsWhatTheHeadlessRunnerShows) {
    const window_case& c = GetParam();
    // A headless shot after every step: the window is compared with each
    // before the next step is taken, so a busy machine cannot make a step
    // overtake the one before it.
    std::vector<std::string> steps;
    for (const auto& group : c.groups) steps.insert(steps.end(), group.begin(), group.end());
    std::string script;
    for (size_t k = 0; k < steps.size(); ++k)
        script += steps[k] + "\nwait 3\nshot step" + std::to_string(k) + ".png\n";
    run_result headless = run_zpaint(dir.path(), c.arguments, script);
    ASSERT_EQ(headless.status, 0) << headless.output;

    steady::time_point started = steady::now();
    ASSERT_TRUE(open_window(c)) << "no window appeared: " << zpaint_output();
    xdotool({"windowfocus", window_});
    // The mouse where the headless runner starts it: the screen's lower left.
    int screen_height = 480;
    for (const auto& a : c.arguments)
        if (a.rfind("--screen=", 0) == 0) screen_height = std::stoi(a.substr(a.find('x') + 1));
    perform(c, "move 0 " + std::to_string(screen_height - 1));
    auto expected_after = [&](const std::string& name) {
        png_picture shot;
        EXPECT_TRUE(read_png(dir.file(name), shot)) << name;
        return scaled(shot, c.scale);
    };
    for (size_t k = 0; k < steps.size(); ++k) {
        perform(c, steps[k]);
        rgb_picture expected = expected_after("step" + std::to_string(k) + ".png");
        rgb_picture window;
        // The title lasts ten seconds of the program's own clock: a machine
        // too busy to show it in time cannot compare it, and says so.
        const bool title = k == 0;
        steady::time_point deadline =
            title ? started + milliseconds(9000) : steady::now() + milliseconds(15000);
        std::string differs = wait_until_shown(expected, deadline, window);
        if (title && !differs.empty()) {
            std::cout << "[   NOTE   ] the title ended before the window could be compared\n";
            continue;
        }
        if (!differs.empty()) {
            std::string name = std::string(c.name) + "-" + std::to_string(k);
            differs += "; pictures in " + keep_picture(window, name) + " and " +
                       keep_picture(expected, name + "-headless");
        }
        ASSERT_EQ(differs, "") << "after step " << k << " (" << steps[k] << "); "
                               << zpaint_output();
        ASSERT_EQ(window.height, expected.height + status_strip_height * c.scale)
            << "the strip under the screen";
    }

    // A request to close opens the quit question; once the window has
    // changed to show it, a second request ends the program that has not
    // answered the first.
    rgb_picture last = expected_after("step" + std::to_string(steps.size() - 1) + ".png");
    kill(zpaint_, SIGTERM);
    bool question_shown = false;
    for (steady::time_point deadline = steady::now() + milliseconds(15000);
         !question_shown && steady::now() < deadline;) {
        std::string error;
        rgb_picture window = grab(error);
        question_shown = error.empty() &&
                         !difference(part_of(window, 0, 0, last.width, last.height), last).empty();
        if (!question_shown) std::this_thread::sleep_for(milliseconds(50));
    }
    ASSERT_TRUE(question_shown) << "the first request to close changed nothing; "
                                << zpaint_output();
    kill(zpaint_, SIGTERM);
    EXPECT_EQ(wait_for_exit(zpaint_, milliseconds(10000)), 0) << zpaint_output();
    zpaint_ = -1;
}

// The window is compared after every step. The first shows the title; the
// last leaves no menu open, so that a request to close shows its question.
const window_case window_cases[] = {
    {"title_cursor_and_zoom",
     {},
     1,
     nullptr,
     {{"wait 3"},
      {"key Esc", "move 100 100"},
      {"move 400 300"},
      {"key Tab"},
      {"key Shift+Tab"},
      {"key Shift+Tab"},
      {"key Tab"},
      // Shift holds the column, Ctrl the row.
      {"hold Shift", "move 200 150"},
      {"release Shift", "hold Ctrl", "move 250 100"},
      {"release Ctrl", "move 250 100"}}},
    {"scaled_screen_and_buttons",
     {"--screen=640x480"},
     2,
     nullptr,
     {{"wait 3"},
      {"key Esc", "move 40 50"},
      {"click 2 60 70"},
      {"click 4 200 100"},
      {"click 1 100 100"},
      {"key Esc"},
      {"click 3 150 120"},
      {"key Esc"},
      {"move 639 479"}}},
    {"keys_and_menus",
     {},
     1,
     nullptr,
     {{"wait 3"},
      {"key Esc", "move 300 200"},
      {"key F1"},
      {"type L"},
      {"key F3"},
      {"key Esc"},
      {"move 320 240"}}},
    {"buttons_mapped_otherwise",
     {"--layout=packed4"},
     3,
     "4213",
     {{"wait 3"},
      {"key Esc", "move 100 100"},
      {"click 4 120 90"},
      {"click 1 30 200"},
      {"key Esc"}}},
};

INSTANTIATE_TEST_SUITE_P(Steps, Window, ::testing::ValuesIn(window_cases),
                         [](const ::testing::TestParamInfo<window_case>& p) {
                             return std::string(p.param.name);
                         });

// The window driven as a hurried user drives it, each case in a window of
// its own: the steps wait for nothing the program shows.
class WindowSession : public Window {
protected:
    const window_case plain{"plain", {}, 1, nullptr, {}};

    // The window open, its title ended and the pointer at (320, 240).
    bool start_session() {
        if (!open_window(plain)) return false;
        xdotool({"windowfocus", window_});
        perform(plain, "move 320 240");
        perform(plain, "key Esc");
        pause(1000);
        return true;
    }
    static void pause(int ms) { std::this_thread::sleep_for(milliseconds(ms)); }
    rgb_picture shown() {
        std::string error;
        return grab(error);
    }
    // Waits until the window shows something other than `before` (a menu or
    // a question opened or closed); false when it has not by the deadline.
    bool changes_from(const rgb_picture& before) {
        for (steady::time_point deadline = steady::now() + milliseconds(15000);
             steady::now() < deadline; pause(50)) {
            std::string error;
            rgb_picture now = grab(error);
            if (error.empty() && !difference(now, before).empty()) return true;
        }
        return false;
    }
    void close_request() { kill(zpaint_, SIGTERM); }
    // The exit status, or -1 while the program still runs after `ms`.
    int ended_within(int ms) {
        int status = wait_for_exit(zpaint_, milliseconds(ms));
        if (status >= 0) zpaint_ = -1;
        return status;
    }
};

TEST_F(WindowSession, KeysTypedWithoutDelayAllReachTheNameField) {
    ASSERT_TRUE(start_session()) << zpaint_output();
    rgb_picture picture = shown();
    perform(plain, "key F9");
    ASSERT_TRUE(changes_from(picture)) << "no menu opened";
    rgb_picture menu = shown();
    // All eight keys reach the window at once, faster than the menu draws.
    xdotool({"type", "--delay", "0", "abcdefgh"});
    ASSERT_TRUE(changes_from(menu)) << "nothing typed";
    pause(1000);
    perform(plain, "click 1 429 292");  // Save PNG
    std::vector<std::string> written;
    for (steady::time_point deadline = steady::now() + milliseconds(15000);
         written.empty() && steady::now() < deadline;) {
        pause(100);
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            std::string name = entry.path().filename().string();
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
            if (name.size() > 4 && name.substr(name.size() - 4) == ".PNG") written.push_back(name);
        }
    }
    EXPECT_EQ(written, std::vector<std::string>{"ABCDEFGH.PNG"}) << zpaint_output();
}

// A request to close while a menu is open: the menu closes and the quit
// question shows. No keeps the program; a request while the question shows
// ends it, as Yes does.
TEST_F(WindowSession, ClosingWithAMenuOpenAsksTheQuitQuestion) {
    struct closing_case {
        const char* name;
        std::vector<std::string> answers;  // "close" or a key, a second apart
        bool ends;
    };
    const closing_case cases[] = {
        {"yes", {"y"}, true},
        {"a second close", {"close"}, true},
        {"no", {"n"}, false},
        {"no, then close twice", {"n", "close", "close"}, true},
    };
    for (const closing_case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(start_session()) << zpaint_output();
        rgb_picture before = shown();
        perform(plain, "key F9");
        ASSERT_TRUE(changes_from(before)) << "no menu opened";
        before = shown();
        close_request();
        // Each answer once the window has changed: the question shown, or
        // gone after No.
        for (const std::string& answer : c.answers) {
            ASSERT_TRUE(changes_from(before)) << "the window did not change before " << answer;
            pause(200);
            before = shown();
            if (answer == "close")
                close_request();
            else
                perform(plain, "key " + answer);
        }
        if (c.ends) {
            EXPECT_EQ(ended_within(10000), 0) << zpaint_output();
        } else {
            EXPECT_EQ(ended_within(2000), -1) << "the program ended: " << zpaint_output();
        }
        kill_program(zpaint_);
        zpaint_ = -1;
    }
}

// The installation's interface colour `index`, the colour of palette entry
// `index` once the title has gone, as the menu file gives it.
status_colour interface_colour(int index) {
    std::ifstream in(std::string(ZP_SOURCE_DIR) + "/data/paint_mn.dat");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string record;
        status_colour c;
        if (words >> record >> c.index >> c.red >> c.green >> c.blue && record == "C" &&
            c.index == index)
            return c;
    }
    ADD_FAILURE() << "no colour " << index << " in the menu file";
    return {};
}

// What the status says right after the title: the default name, the first
// tool, colours 15 and 0 of the interface, zoom 1.
status_items status_at_start() {
    status_items s;
    s.ready = true;
    s.file_name = "DEFAULT.DPI";
    s.tool = "Dots";
    s.colour_1 = interface_colour(15);
    s.colour_2 = interface_colour(0);
    return s;
}

std::string colour_words(int number, const status_colour& c) {
    return std::to_string(number) + ": " + std::to_string(c.index) + " (" + std::to_string(c.red) +
           "," + std::to_string(c.green) + "," + std::to_string(c.blue) + ")";
}

class StatusWindow : public window_fixture {
protected:
    void TearDown() override {
        kill_program(window_manager_);
        window_fixture::TearDown();
    }

    static window_case plain(std::vector<std::string> arguments, int scale) {
        return {"status", std::move(arguments), scale, nullptr, {}};
    }

    std::string title() {
        std::string name = xdotool({"getwindowname", window_});
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
        return name;
    }

    // The title once it reads `expected`, else what it read at the deadline.
    std::string wait_for_title(const std::string& expected) {
        std::string read;
        for (steady::time_point deadline = steady::now() + milliseconds(10000);
             steady::now() < deadline; std::this_thread::sleep_for(milliseconds(50)))
            if ((read = title()) == expected) break;
        return read;
    }

    // The number a tool prints after `label`, or -1.
    static int number_after(const std::string& text, const std::string& label) {
        size_t at = text.find(label);
        if (at == std::string::npos) return -1;
        std::istringstream in(text.substr(at + label.size()));
        int v = -1;
        in >> v;
        return v;
    }

    pid_t window_manager_ = -1;
};

// The title follows the picture's name and mark, the tool, the colours, the
// zoom and the pointer, each as the user changes it.
TEST_F(StatusWindow, TitleReadsNameToolColoursZoomAndPointer) {
    window_case c = plain({}, 1);
    ASSERT_TRUE(open_window(c)) << zpaint_output();
    xdotool({"windowfocus", window_});
    const std::string colours =
        colour_words(1, interface_colour(15)) + " " + colour_words(2, interface_colour(0));
    auto expected = [&](const std::string& name, const std::string& tool, int zoom, int x, int y) {
        return name + " - " + tool + " - " + colours + " - x" + std::to_string(zoom) + " - " +
               std::to_string(x) + ", " + std::to_string(y) + " - Zarnik Paint";
    };
    // Zoom 2 from the pointer at (320, 240) shows columns 320 - 160 = 160
    // onward and rows up to 240 + 120 - 1 = 359; screen pixel (100, 100) is
    // then picture (160 + 50, 359 - 50).
    const struct {
        std::vector<std::string> steps;
        std::string title;
    } cases[] = {
        {{"key Esc", "move 100 100"}, expected("DEFAULT.DPI", "Dots", 1, 100, 479 - 100)},
        {{"type L"}, expected("DEFAULT.DPI", "Line", 1, 100, 379)},
        {{"move 320 239", "key Tab", "move 100 100"},
         expected("DEFAULT.DPI", "Line", 2, 160 + 50, 359 - 50)},
        {{"key Shift+Tab", "move 100 100"}, expected("DEFAULT.DPI", "Line", 1, 100, 379)},
        {{"type D", "click 2 100 100", "move 120 100"},
         expected("DEFAULT.DPI*", "Dots", 1, 120, 379)},
    };
    for (const auto& step : cases) {
        for (const auto& s : step.steps) perform(c, s);
        EXPECT_EQ(wait_for_title(step.title), step.title) << step.steps.back();
    }
}

struct strip_case {
    const char* name;
    std::vector<std::string> arguments;
    int scale;
    std::vector<std::string> steps;
    void (*change)(status_items&);  // from the status at start
};

void PrintTo(const strip_case& c, std::ostream* out) {
    *out << c.name;
}

class StatusStripWindow : public StatusWindow, public ::testing::WithParamInterface<strip_case> {};

// The strip under the screen, pixel for pixel at the window's scale: its
// swatches in colours 1 and 2 and its text, for the items worked out here.
TEST_P(StatusStripWindow, ShowsTheStatusUnderTheScreen) {
    const strip_case& sc = GetParam();
    window_case c = plain(sc.arguments, sc.scale);
    int width = 640, height = 480;
    for (const auto& a : sc.arguments)
        if (a.rfind("--screen=", 0) == 0) {
            width = std::stoi(a.substr(9));
            height = std::stoi(a.substr(a.find('x') + 1));
        }
    ASSERT_TRUE(open_window(c)) << zpaint_output();
    xdotool({"windowfocus", window_});
    for (const auto& s : sc.steps) perform(c, s);
    status_items items = status_at_start();
    sc.change(items);
    std::vector<uint32_t> strip = render_status_strip(items, width);
    rgb_picture expected{width * sc.scale, status_strip_height * sc.scale, {}};
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            expected.pixels.push_back(
                strip[static_cast<size_t>(y / sc.scale) * width + x / sc.scale] & 0xFFFFFF);
    rgb_picture window;
    std::string differs = wait_until_shown(expected, steady::now() + milliseconds(15000), window, 0,
                                           height * sc.scale);
    if (!differs.empty())
        differs += "; pictures in " + keep_picture(window, std::string(sc.name)) + " and " +
                   keep_picture(expected, std::string(sc.name) + "-expected");
    ASSERT_EQ(differs, "") << zpaint_output();
    EXPECT_EQ(window.height, (height + status_strip_height) * sc.scale);
    // The swatches' insides in the colours' own values: colour 1's from the
    // margin of 4, colour 2's after colour 1's text and a gap of 3 cells.
    auto rgb = [](const status_colour& k) {
        return static_cast<uint32_t>(k.red << 16 | k.green << 8 | k.blue);
    };
    const int row = (height + status_line_top[0] + 4) * sc.scale;
    const int second =
        4 + 12 + 4 + static_cast<int>(colour_words(1, items.colour_1).size() + 3) * 6;
    EXPECT_EQ(window.at((4 + 6) * sc.scale, row), rgb(items.colour_1));
    EXPECT_EQ(window.at((second + 6) * sc.scale, row), rgb(items.colour_2));
}

const strip_case strip_cases[] = {
    {"pointer_at_640",
     {},
     1,
     {"key Esc", "move 100 100"},
     [](status_items& s) {
         s.pointer_x = 100;
         s.pointer_y = 479 - 100;
     }},
    // Stretched from screen (40, 50) to (69, 70): 30 columns, 21 rows.
    {"box_being_stretched_at_scale_2",
     {},
     2,
     {"key Esc", "type B", "move 40 50", "down 2", "move 69 70"},
     [](status_items& s) {
         s.tool = "Box";
         s.pointer_x = 69;
         s.pointer_y = 479 - 70;
         s.figure = true;
         s.figure_width = 30;
         s.figure_height = 21;
     }},
    // From (200, 279) to (203, 275): a radius of sqrt(9 + 16).
    {"circle_being_stretched",
     {},
     1,
     {"key Esc", "type C", "move 200 200", "down 2", "move 203 204"},
     [](status_items& s) {
         s.tool = "Circle";
         s.pointer_x = 203;
         s.pointer_y = 479 - 204;
         s.figure = true;
         s.figure_round = true;
         s.figure_radius = 5;
     }},
    {"view_in_a_larger_page",
     {"--page=1024x768"},
     1,
     {"key Esc", "move 100 100"},
     [](status_items& s) {
         s.pointer_x = 100;
         s.pointer_y = 379;
         s.view_in_page = true;
         s.view_x1 = 639;
         s.view_y1 = 479;
         s.page_width = 1024;
         s.page_height = 768;
     }},
    {"at_1024x768",
     {"--screen=1024x768"},
     1,
     {"key Esc", "type F", "move 500 300"},
     [](status_items& s) {
         s.tool = "Fill";
         s.pointer_x = 500;
         s.pointer_y = 767 - 300;
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, StatusStripWindow, ::testing::ValuesIn(strip_cases),
                         [](const ::testing::TestParamInfo<strip_case>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(StatusWindow, StatusOffLeavesTheScreenAlone) {
    window_case c = plain({"--status=off"}, 2);
    ASSERT_TRUE(open_window(c)) << zpaint_output();
    std::string error;
    rgb_picture window = grab(error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(window.width, 1280);
    EXPECT_EQ(window.height, 960);
}

// The program's cursor stays under a mouse that does not move while the
// window is resized and goes full screen at another scale: the window
// shows what the headless runner shows with the pointer moved to the
// screen pixel the layout puts under the mouse.
TEST_F(StatusWindow, CursorStaysUnderTheMouseThroughResizeAndFullScreen) {
    if (find_program("xwininfo").empty())
        GTEST_SKIP() << "no xwininfo (Debian package x11-utils) to tell where the window is";
    const bool managed = !find_program("openbox").empty();
    if (managed) {
        window_manager_ = start_program({find_program("openbox")}, {display_});
        std::this_thread::sleep_for(milliseconds(500));
    }
    const int width = 640, height = 480, block = height + status_strip_height;
    window_case c = plain({}, 1);
    ASSERT_TRUE(open_window(c)) << zpaint_output();
    xdotool({"windowfocus", window_});
    perform(c, "key Esc");
    perform(c, "move 400 350");
    std::vector<std::string> moves = {"move 400 350"};

    // Where the screen lies in the window, and the pixel under the mouse.
    auto check = [&](const std::string& what, int window_width, int window_height) {
        std::string geometry;
        for (steady::time_point deadline = steady::now() + milliseconds(10000);
             steady::now() < deadline; std::this_thread::sleep_for(milliseconds(50))) {
            geometry = run_program({find_program("xwininfo"), "-id", window_}, {display_}, dir);
            if (number_after(geometry, "Width:") == window_width &&
                number_after(geometry, "Height:") == window_height)
                break;
        }
        std::vector<int> at = {number_after(geometry, "Absolute upper-left X:"),
                               number_after(geometry, "Absolute upper-left Y:")};
        std::vector<int> size = {number_after(geometry, "Width:"),
                                 number_after(geometry, "Height:")};
        std::string pointer = xdotool({"getmouselocation"});
        std::vector<int> mouse = {number_after(pointer, "x:"), number_after(pointer, "y:")};
        ASSERT_GT(size[0], 0) << geometry;
        ASSERT_GT(size[1], 0) << geometry;
        int scale = std::max(1, std::min(size[0] / width, size[1] / block));
        int left = (size[0] - width * scale) / 2, top = (size[1] - block * scale) / 2;
        auto pixel = [&](int mouse_at, int window_at, int origin) {
            return static_cast<int>(std::floor((mouse_at - window_at + 0.5 - origin) / scale));
        };
        int sx = std::clamp(pixel(mouse[0], at[0], left), 0, width - 1);
        int sy = std::clamp(pixel(mouse[1], at[1], top), 0, height - 1);
        moves.push_back("move " + std::to_string(sx) + " " + std::to_string(sy));
        std::string script = "wait 3\nkey Esc\n";
        for (const auto& m : moves) script += m + "\n";
        script += "wait 3\nshot now.png\n";
        temporary_directory headless_dir;
        install_data_files(headless_dir);
        run_result headless = run_zpaint(headless_dir.path(), {}, script);
        ASSERT_EQ(headless.status, 0) << headless.output;
        png_picture shot;
        ASSERT_TRUE(read_png(headless_dir.file("now.png"), shot));
        rgb_picture expected = scaled(shot, scale);
        rgb_picture window;
        std::string differs =
            wait_until_shown(expected, steady::now() + milliseconds(15000), window, left, top);
        if (!differs.empty())
            differs += "; pictures in " + keep_picture(window, "cursor-" + what) + " and " +
                       keep_picture(expected, "cursor-" + what + "-headless");
        ASSERT_EQ(differs, "") << what << ": " << geometry << zpaint_output();
    };
    check("at_start", width, block);
    // Larger, the screen is centred at the same scale.
    xdotool({"windowsize", window_, "1000", "800"});
    check("resized", 1000, 800);
    if (!managed) {
        std::cout << "[   NOTE   ] no openbox: full screen needs a window manager\n";
        return;
    }
    // Full screen on Xvfb's 1280 x 1024 doubles the scale.
    perform(c, "key Alt+Enter");
    check("full_screen_at_scale_2", 1280, 1024);
}

// How the window is asked to show its frames: its own surface (the
// default), or SDL's renderer, as SDL's framebuffer acceleration asks.
struct drawing_case {
    const char* name;
    std::vector<std::string> environment;
};

void PrintTo(const drawing_case& c, std::ostream* out) {
    *out << c.name;
}

class WindowFrames : public StatusWindow, public ::testing::WithParamInterface<drawing_case> {};

// After each small change (the cursor moved a few pixels) the whole window
// is exactly the new screen and the strip under it at the window's scale,
// centred in black, at the first size and after resizes to other scales.
TEST_P(WindowFrames, ASmallChangeShowsExactlyTheNewScreenAfterResizes) {
    if (find_program("xwininfo").empty())
        GTEST_SKIP() << "no xwininfo (Debian package x11-utils) to tell the window's size";
    more_environment_ = GetParam().environment;
    const int width = 640, height = 480, block = height + status_strip_height;
    // Each size with the two screen pixels the mouse goes to there.
    const struct {
        int window_width, window_height, scale;
        std::vector<std::pair<int, int>> moves;
    } sizes[] = {
        {width, block, 1, {{200, 150}, {203, 152}}},
        {1001, 801, 1, {{203, 152}, {204, 152}}},
        {1400, 1100, 2, {{204, 152}, {206, 155}}},
        {width, block, 1, {{206, 155}, {206, 153}}},
    };
    // The cursor takes the colour that stands out best on the black page
    // only after it has been drawn a few times: moves enough for that first.
    std::vector<std::string> settle;
    for (int k = 0; k < 16; ++k) settle.push_back("move " + std::to_string(100 + 2 * k) + " 100");
    std::string script = "wait 3\nkey Esc\n";
    for (const std::string& m : settle) script += m + "\n";
    int shots = 0;
    for (const auto& size : sizes)
        for (const auto& [x, y] : size.moves)
            script += "move " + std::to_string(x) + " " + std::to_string(y) +
                      "\nwait 3\nshot step" + std::to_string(shots++) + ".png\n";
    run_result headless = run_zpaint(dir.path(), {}, script);
    ASSERT_EQ(headless.status, 0) << headless.output;

    window_case c = plain({}, 1);
    ASSERT_TRUE(open_window(c)) << zpaint_output();
    xdotool({"windowfocus", window_});
    // At the screen's corner, so that the largest size is wholly on it.
    xdotool({"windowmove", window_, "0", "0"});
    perform(c, "key Esc");
    for (const std::string& m : settle) perform(c, m);
    int shot = 0;
    for (const auto& size : sizes) {
        const std::string w = std::to_string(size.window_width);
        const std::string h = std::to_string(size.window_height);
        xdotool({"windowsize", window_, w, h});
        std::string geometry;
        for (steady::time_point deadline = steady::now() + milliseconds(10000);
             steady::now() < deadline; std::this_thread::sleep_for(milliseconds(50))) {
            geometry = run_program({find_program("xwininfo"), "-id", window_}, {display_}, dir);
            if (number_after(geometry, "Width:") == size.window_width &&
                number_after(geometry, "Height:") == size.window_height)
                break;
        }
        ASSERT_EQ(number_after(geometry, "Width:"), size.window_width) << geometry;
        ASSERT_EQ(number_after(geometry, "Height:"), size.window_height) << geometry;
        const int s = size.scale;
        const int left = (size.window_width - width * s) / 2;
        const int top = (size.window_height - block * s) / 2;
        for (const auto& [x, y] : size.moves) {
            xdotool({"mousemove", "--window", window_, std::to_string(left + x * s + s / 2),
                     std::to_string(top + y * s + s / 2)});
            png_picture headless_shot;
            const std::string name = "step" + std::to_string(shot++) + ".png";
            ASSERT_TRUE(read_png(dir.file(name), headless_shot)) << name;
            status_items items = status_at_start();
            items.pointer_x = x;
            items.pointer_y = height - 1 - y;
            const std::vector<uint32_t> strip = render_status_strip(items, width);
            // Black all round, the screen, and the strip right under it.
            rgb_picture expected{size.window_width, size.window_height, {}};
            expected.pixels.assign(static_cast<size_t>(expected.width) * expected.height, 0);
            for (int py = 0; py < block * s; ++py)
                for (int px = 0; px < width * s; ++px) {
                    const int sx = px / s, sy = py / s;
                    const uint32_t colour =
                        sy < height
                            ? headless_shot.palette[headless_shot.at(sx, sy)]
                            : strip[static_cast<size_t>(sy - height) * width + sx] & 0xFFFFFF;
                    expected.pixels[static_cast<size_t>(top + py) * expected.width + left + px] =
                        colour;
                }
            rgb_picture window;
            std::string differs =
                wait_until_shown(expected, steady::now() + milliseconds(15000), window);
            if (!differs.empty()) {
                const std::string kept = std::string(GetParam().name) + "-" + name;
                differs += "; pictures in " + keep_picture(window, kept) + " and " +
                           keep_picture(expected, kept + "-expected");
            }
            ASSERT_EQ(differs, "") << w << " x " << h << ", screen pixel " << x << ", " << y << "; "
                                   << zpaint_output();
            ASSERT_EQ(window.width, size.window_width);
            ASSERT_EQ(window.height, size.window_height);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drawing, WindowFrames,
    ::testing::Values(drawing_case{"own_surface", {}},
                      drawing_case{"renderer", {"SDL_FRAMEBUFFER_ACCELERATION=1"}}),
    [](const ::testing::TestParamInfo<drawing_case>& p) { return std::string(p.param.name); });

// No display to show a window on: none served, none named, or only SDL's
// drivers that show nothing (offscreen, dummy).
TEST(WindowWithoutDisplay, EndsWithOneLineNamingHeadless) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string no_leaks =
        std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "detect_leaks=0";
    const std::vector<std::vector<std::string>> displays = {
        window_environment("DISPLAY=:4095"),  // a display number nobody serves
        {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", no_leaks},
        {"SDL_VIDEODRIVER=offscreen", no_leaks},
        {"SDL_VIDEODRIVER=dummy", no_leaks},
    };
    for (const auto& environment : displays) {
        SCOPED_TRACE(environment[0]);
        temporary_directory dir;
        std::filesystem::copy_file(std::string(ZP_SOURCE_DIR) + "/data/paint_mn.dat",
                                   dir.file("PAINT_MN.DAT"));
        int status = 0;
        std::string output = run_program({ZP_BINARY}, environment, dir, &status);
        EXPECT_EQ(status, 1) << output;
        EXPECT_NE(output.find("--headless"), std::string::npos) << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    }
}

// A program that shows no window ends at SIGTERM or SIGINT, whatever it is
// doing: here waiting for the next line of its script.
TEST(WindowWithoutDisplay, TerminateAndInterruptEndAProgramShowingNoWindow) {
    for (int signal_number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal_number);
        temporary_directory dir;
        std::filesystem::copy_file(std::string(ZP_SOURCE_DIR) + "/data/paint_mn.dat",
                                   dir.file("PAINT_MN.DAT"));
        int script[2];
        ASSERT_EQ(pipe(script), 0);
        pid_t pid = start_program(
            {ZP_BINARY, "--headless", "--script=/dev/fd/" + std::to_string(script[0])}, {},
            dir.path(), "/dev/null", script[0]);
        close(script[0]);
        ASSERT_EQ(write(script[1], "key Esc\n", 8), 8);
        std::this_thread::sleep_for(milliseconds(300));
        kill(pid, signal_number);
        int status = wait_for_exit(pid, milliseconds(5000));
        if (status < 0) kill_program(pid);
        close(script[1]);
        EXPECT_EQ(status, 128 + signal_number);
    }
}

TEST(WindowButtons, MalformedMappingIsRefused) {
    temporary_directory dir;
    for (const char* value : {"213", "21345", "2x34", "2154"}) {
        run_result r = run_zpaint(dir.path(), {std::string("--buttons=") + value}, "");
        EXPECT_EQ(r.status, 2) << value << ": " << r.output;
        EXPECT_NE(r.output.find("--buttons="), std::string::npos) << r.output;
    }
}

}  // namespace

// On a page larger than the screen, a mouse resting in the scroll margin
// scrolls the view at a steady pace of real time, not at every poll nor
// at every frame shown. Each column of the page carries its
// position in its colour, so the window's left column tells the view.
class WindowScroll : public Window {};

TEST_F(WindowScroll, RestingInTheMarginScrollsAtASteadyPace) {
    const int side = 2048;
    std::filesystem::create_directory(dir.file("PICS"));
    {
        std::ofstream ppm(dir.file("in.ppm"), std::ios::binary);
        ppm << "P6\n" << side << " " << side << "\n255\n";
        std::string row;
        for (int x = 0; x < side; ++x) row += {static_cast<char>(x / 32 * 4), '\x80', '\x40'};
        for (int y = 0; y < side; ++y) ppm << row;
    }
    const std::string make = "ppmtoilbm -fixplanes 8 '" + dir.file("in.ppm") + "' > '" +
                             dir.file("PICS/IN.IFF") + "' 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const window_case c{"scroll", {"-R=C:\\PICS", "IN.IFFX", "--page=2048x2048"}, 1, nullptr, {}};
    ASSERT_TRUE(open_window(c)) << "no window appeared: " << zpaint_output();
    xdotool({"windowfocus", window_});
    perform(c, "move 320 240");
    perform(c, "key Esc");
    // The view's first column, from the colour of the window's left edge.
    auto view_x = [&]() {
        std::string error;
        rgb_picture window = grab(error);
        if (!error.empty() || window.width < 1 || window.height < 11) return -1;
        const uint32_t v = window.at(0, 10);
        return (v & 0xFFFF) == 0x8040 ? static_cast<int>(v >> 16) / 4 * 32 : -1;
    };
    steady::time_point deadline = steady::now() + milliseconds(20000);
    while (view_x() != 0 && steady::now() < deadline) std::this_thread::sleep_for(milliseconds(50));
    ASSERT_EQ(view_x(), 0) << "the picture never showed; " << zpaint_output();

    steady::time_point arrived = steady::now();
    perform(c, "move 639 240");
    std::this_thread::sleep_for(milliseconds(500));
    perform(c, "move 320 240");
    const double rested =
        std::chrono::duration<double, std::milli>(steady::now() - arrived).count();
    std::this_thread::sleep_for(milliseconds(300));
    // Each step there moves the view by 32 columns (the margin and two
    // scroll steps of 16); at most one step each 30 ms, and one at once.
    const int scrolled = view_x();
    EXPECT_GT(scrolled, 0);
    EXPECT_LE(scrolled, 32 * (2 + static_cast<int>(rested / 30))) << rested << " ms";
}
