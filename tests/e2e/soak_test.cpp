// A soak of the whole program: random scripts from a fixed seed (clicks and
// drags with every button anywhere on the screen, function keys, Esc,
// Enter, Tab, letters, typed names, modifiers) run against the
// installation's files and a few pictures in a scratch directory, on
// several layouts, screen sizes and pages larger than the screen. Each run
// must end by itself within a bound, with status 0 and no sanitizer report,
// and leave every file unchanged or a valid picture the program loads back.
// A failure prints the seed and the shortest script found that still fails.
//
// Settings for long runs (environment): ZP_SOAK_RUNS (scripts, default
// 300), ZP_SOAK_SEED (default 18), ZP_SOAK_FIRST (the first run, default 0),
// ZP_SOAK_STEPS (steps a script, default 100), ZP_SOAK_SECONDS (the bound of
// one run, default 15), ZP_SOAK_SHRINK_SECONDS (the time spent shortening a
// failing script, default 45), ZP_SOAK_FAILURES (failures told before it
// stops, default 1, so that a failure is told within the test's 120 s),
// ZP_SOAK_DISPLAY (one display alone, 0 to 5), ZP_SOAK_PROGRAM (another
// zpaint binary) and ZP_SOAK_DATA (its installation files).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/input.h"
#include "core/program_entry.h"
#include "driver/display_driver.h"
#include "files/picture_loader.h"
#include "files/picture_stream.h"
#include "files/picture_writer.h"
#include "files/png_pictures.h"
#include "files/targa_reader.h"
#include "files/targa_writer.h"
#include "platform/chart/chart_display.h"
#include "platform/dos/dos_drives.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;

int setting(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != 0 ? std::atoi(text) : fallback;
}

std::string text_setting(const char* name, const std::string& fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != 0 ? text : fallback;
}

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const fs::path& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

struct display {
    const char* name;
    std::vector<std::string> options;
    int width, height;  // the screen
};

const display displays[] = {
    {"640 x 480, 256 colours", {"--layout=packed8"}, 640, 480},
    {"640 x 480, 2 colours", {"--layout=planar1"}, 640, 480},
    {"800 x 600, 8 colours, page 1024 x 768",
     {"--layout=planar3", "--screen=800x600", "--page=1024x768"},
     800,
     600},
    {"1024 x 768, 16 colours packed", {"--layout=packed4", "--screen=1024x768"}, 1024, 768},
    {"640 x 480, 4 colours, page 1280 x 960", {"--layout=planar2", "--page=1280x960"}, 640, 480},
    {"640 x 480, 16 colours, page 2048 x 600", {"--layout=planar4", "--page=2048x600"}, 640, 480},
};
constexpr int display_count = sizeof displays / sizeof displays[0];

// ---- Scripts ----

class script_maker {
public:
    script_maker(uint32_t seed, const display& d) : random_(seed), display_(d) {}

    std::vector<std::string> make(int steps) {
        std::vector<std::string> lines{"key Esc"};  // past the title
        for (int i = 0; i < steps; ++i) lines.push_back(step());
        return lines;
    }

private:
    int below(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
    template <size_t N>
    const char* pick(const char* const (&from)[N]) {
        return from[below(static_cast<int>(N))];
    }
    // Anywhere on the screen, now and then just past its edge.
    std::string point() {
        int x = below(display_.width), y = below(display_.height);
        if (below(20) == 0) x = below(2) ? -1 - below(4) : display_.width + below(4);
        if (below(20) == 0) y = below(2) ? -1 - below(4) : display_.height + below(4);
        return std::to_string(x) + " " + std::to_string(y);
    }
    // Painting buttons more often than the menu buttons.
    int button() {
        const int buttons[] = {2, 2, 2, 4, 4, 1, 1, 3};
        return buttons[below(8)];
    }
    std::string step() {
        static const char* const hot_letters[] = {"D", "S", "L", "B", "C", "R", "O", "F",
                                                  "T", "P", "X", "K", "G", "W", "E", "d",
                                                  "f", "t", "x", "Q", "y", "n", "Y", "N"};
        static const char* const keys[] = {
            "Esc", "Esc",  "Enter", "Enter", "Tab",    "Shift+Tab", "Backspace", "Space",
            "Up",  "Down", "Left",  "Right", "Home",   "End",       "PgUp",      "PgDn",
            "Ins", "Del",  "Alt+x", "Alt+d", "Ctrl+z", "Ctrl+y",    "F11",       "F12"};
        static const char* const names[] = {
            "A.DPI", "SOAK",      "B.TGA", "C.PNG", "PAINT.DPI",  "D.EPS",      "SMALL.DPI",
            "E",     "STAMP.DPI", "..",    "X.LBM", "SAMPLE.SLD", "SAMPLE.RND", "ROMAN.DFT"};
        static const char* const modifiers[] = {"Shift", "Ctrl", "Alt"};
        const int kind = below(100);
        if (kind < 28) return "click " + std::to_string(button()) + " " + point();
        if (kind < 38) {
            return "drag " + std::to_string(button()) + " " + point() + " " + point() + " " +
                   std::to_string(1 + below(8));
        }
        if (kind < 50) return std::string("key ") + pick(hot_letters);
        if (kind < 62) return "key F" + std::to_string(1 + below(10));
        if (kind < 74) return std::string("key ") + pick(keys);
        if (kind < 80) return std::string("type ") + pick(names);
        if (kind < 84) {
            return std::string(below(2) ? "hold " : "release ") + pick(modifiers);
        }
        if (kind < 94) return "move " + point();
        return "wait " + std::to_string(1 + below(20));
    }

    std::mt19937 random_;
    const display& display_;
};

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// ---- The files of a run ----

// The pictures every run starts with, written once by the program's own
// writers: native pictures, a palette file, a Targa and a PNG file.
std::map<std::string, std::string>& starting_files() {
    static std::map<std::string, std::string> files;
    return files;
}

void make_starting_files(const std::string& data) {
    auto& files = starting_files();
    if (!files.empty()) return;
    temporary_directory work;
    work.write("PAINT_MN.DAT", "");
    dos_reset(work.path().c_str());
    install_test_machine({"--layout=packed8"});
    init_display();
    auto& page = chart_display_for_tests().page;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            page.set_pixel(x, y, static_cast<uint8_t>((x / 10 + y / 7) % 16));
    EXPECT_EQ(save_picture_file(rect{0, 0, 299, 199}, "C:\\SMALL.DPI", save_display_layout), 0);
    EXPECT_EQ(save_picture_file(rect{0, 0, 39, 29}, "C:\\STAMP.DPI", save_byte_pixels), 0);
    EXPECT_EQ(save_picture_file(rect{0, 0, 1, 1}, "C:\\COLOURS.DPI", save_display_layout), 0);
    EXPECT_EQ(write_targa_file(targa_plain, rect{0, 0, 63, 47}, "C:\\PHOTO.TGA"), 0);
    EXPECT_EQ(save_png_file(rect{0, 0, 99, 79}, "C:\\SHOT.PNG"), 0);
    for (const char* name : {"SMALL.DPI", "STAMP.DPI", "COLOURS.DPI", "PHOTO.TGA", "SHOT.PNG"})
        files[name] = work.read(name);
    // The installation's own files.
    const std::pair<const char*, const char*> installed[] = {
        {"paint_mn.dat", "PAINT_MN.DAT"}, {"paint_hp.dat", "PAINT_HP.DAT"},
        {"DEFAULT.DFT", "DEFAULT.DFT"},   {"ROMAN.DFT", "ROMAN.DFT"},
        {"PAINT.DPI", "PAINT.DPI"},       {"SAMPLE.SLD", "SAMPLE.SLD"},
        {"SAMPLE.RND", "SAMPLE.RND"}};
    for (const auto& [from, to] : installed)
        if (fs::exists(data + "/" + from)) files[to] = file_text(data + "/" + from);
}

// A file the program wrote must be one it reads back whole, whatever its
// name says: a picture (native, ILBM, PNG), a Targa file, or a complete EPS.
std::string check_written_file(const std::string& name, const std::string& contents,
                               const display& d) {
    if (contents.rfind("%!PS-Adobe", 0) == 0) {
        if (contents.back() != 4) return "an EPS file cut short";
        return "";
    }
    install_test_machine(d.options);
    init_display();
    scroll_margin = 32767;
    memory_source source(reinterpret_cast<const uint8_t*>(contents.data()), contents.size());
    rect area{};
    const bool picture = contents.rfind("FORM", 0) == 0 || contents.rfind("\x89PNG", 0) == 0;
    if (picture) {
        if (read_any_picture(source, area, name.c_str(), load_centred) != 0)
            return "a picture that does not load";
        return "";
    }
    if (read_targa(source, area, name.c_str()) != 0) return "no file the program reads";
    return "";
}

struct outcome {
    std::string failure;  // empty when the run passed
    std::string output;
    double seconds = 0;
};

// The kind of failure, so that shrinking keeps the same one.
std::string kind_of(const std::string& failure) {
    return failure.substr(0, failure.find(':'));
}

class soak_runner {
public:
    soak_runner(std::string program, int bound) : program_(std::move(program)), bound_(bound) {}

    outcome run(const std::vector<std::string>& script, const display& d) const {
        outcome result;
        temporary_directory dir;
        const fs::path scratch = fs::path(dir.path()) / "disk";
        fs::create_directory(scratch);
        for (const auto& [name, contents] : starting_files()) write_file(scratch / name, contents);
        const fs::path script_path = fs::path(dir.path()) / "script.txt";
        write_file(script_path, joined(script));

        std::string command = "cd " + quoted(scratch.string()) + " && timeout -k 5 " +
                              std::to_string(bound_) + " " + quoted(program_) +
                              " --headless --script=" + quoted(script_path.string());
        for (const auto& o : d.options) command += " " + quoted(o);
        command += " 2>&1";
        const auto start = std::chrono::steady_clock::now();
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) {
            result.failure = "could not start the program";
            return result;
        }
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            if (result.output.size() < 200000) result.output.append(buffer, n);
        }
        const int status = pclose(pipe);
        result.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (code == 124 || code == 137) {
            result.failure = "hang: no end within " + std::to_string(bound_) + " s";
        } else if (result.output.find("Sanitizer") != std::string::npos ||
                   result.output.find("runtime error:") != std::string::npos) {
            result.failure = "sanitizer: a report";
        } else if (code != 0) {
            result.failure = "status: the program ended with status " + std::to_string(code);
        } else {
            result.failure = check_files(scratch, d);
        }
        return result;
    }

private:
    static std::string check_files(const fs::path& scratch, const display& d) {
        for (const auto& entry : fs::recursive_directory_iterator(scratch)) {
            if (entry.is_directory()) continue;
            const std::string name = entry.path().filename().string();
            const std::string contents = file_text(entry.path());
            auto was = starting_files().find(name);
            if (was != starting_files().end() && was->second == contents) continue;
            const std::string why = check_written_file(name, contents, d);
            if (!why.empty()) return "file: " + name + " is " + why;
        }
        return "";
    }

    std::string program_;
    int bound_;
};

// Drops chunks of steps, halving the chunk, while the same kind of failure
// remains; no further trial starts after `until`.
std::vector<std::string> shortened(const soak_runner& runner, std::vector<std::string> script,
                                   const display& d, const std::string& kind,
                                   std::chrono::steady_clock::time_point until) {
    auto time_left = [&] { return std::chrono::steady_clock::now() < until; };
    // First the shortest beginning that fails: the steps after a fault seldom matter.
    size_t low = 1, high = script.size();
    while (low < high && time_left()) {
        const size_t middle = (low + high) / 2;
        std::vector<std::string> trial(script.begin(), script.begin() + middle);
        if (kind_of(runner.run(trial, d).failure) == kind) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    if (high < script.size()) script.resize(high);
    for (size_t chunk = script.size() / 2; chunk >= 1 && time_left(); chunk /= 2) {
        for (size_t at = 1; at < script.size() && time_left();) {
            std::vector<std::string> trial(script.begin(), script.begin() + at);
            const size_t end = std::min(script.size(), at + chunk);
            trial.insert(trial.end(), script.begin() + end, script.end());
            if (kind_of(runner.run(trial, d).failure) == kind) {
                script = trial;
            } else {
                at += chunk;
            }
        }
    }
    return script;
}

TEST(Soak, RandomScriptsEndByThemselvesAndLeaveEveryFileReadable) {
    const int runs = setting("ZP_SOAK_RUNS", 300);
    const int seed = setting("ZP_SOAK_SEED", 18);
    const int first = setting("ZP_SOAK_FIRST", 0);
    const int steps = setting("ZP_SOAK_STEPS", 100);
    const int bound = setting("ZP_SOAK_SECONDS", 15);
    const int shrinking = setting("ZP_SOAK_SHRINK_SECONDS", 45);
    const int most_failures = setting("ZP_SOAK_FAILURES", 1);
    const int only_display = setting("ZP_SOAK_DISPLAY", -1);
    const std::string program = text_setting("ZP_SOAK_PROGRAM", ZP_BINARY);
    const std::string data = text_setting("ZP_SOAK_DATA", std::string(ZP_SOURCE_DIR) + "/data");
    make_starting_files(data);
    const soak_runner runner(program, bound);

    double total = 0, longest = 0;
    int failures = 0, ran = 0;
    for (int i = first; i < first + runs && failures < most_failures; ++i) {
        ++ran;
        const display& d =
            displays[only_display >= 0 ? only_display % display_count : i % display_count];
        const uint32_t run_seed = static_cast<uint32_t>(seed) * 100003u + static_cast<uint32_t>(i);
        const std::vector<std::string> script = script_maker(run_seed, d).make(steps);
        const outcome result = runner.run(script, d);
        total += result.seconds;
        if (result.failure.empty()) {
            longest = std::max(longest, result.seconds);
            continue;
        }
        ++failures;
        // While shortening, a run that goes on ten times as long as the
        // longest that passed is taken as the same hang.
        const int quick_bound =
            std::clamp(static_cast<int>(10 * longest) + 1, std::min(3, bound), bound);
        const std::vector<std::string> shorter =
            shortened(soak_runner(program, quick_bound), script, d, kind_of(result.failure),
                      std::chrono::steady_clock::now() + std::chrono::seconds(shrinking));
        std::ostringstream report;
        report << "run " << i << " of seed " << seed << " on " << d.name << ": " << result.failure
               << "\nagain: ZP_SOAK_SEED=" << seed << " ZP_SOAK_FIRST=" << i
               << " ZP_SOAK_RUNS=1 ZP_SOAK_STEPS=" << steps << "\nthe program said (its end):\n"
               << result.output.substr(result.output.size() > 3000 ? result.output.size() - 3000
                                                                   : 0)
               << "\na shorter script that still fails (" << shorter.size() << " of "
               << script.size() << " steps), run with";
        for (const auto& o : d.options) report << " " << o;
        report << ":\n" << joined(shorter);
        ADD_FAILURE() << report.str();
    }
    ::testing::Test::RecordProperty("scripts_run", ran);
    std::printf(
        "soak: %d scripts of %d steps from seed %d, %.1f s in all, the longest passed in %.1f s\n",
        ran, steps, seed, total, longest);
}

}  // namespace
