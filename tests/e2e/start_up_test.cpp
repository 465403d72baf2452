// The real program through the headless runner: start-up, the command line,
// the title screen and the zoom keys.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/test_machine.h"

namespace {

class StartUp : public ::testing::Test {
protected:
    void SetUp() override { install_data_files(dir); }
    run_result run(const std::vector<std::string>& arguments, const std::string& script) {
        return run_zpaint(dir.path(), arguments, script);
    }
    png_picture shot(const std::string& name) {
        png_picture p;
        EXPECT_TRUE(read_png(dir.file(name), p)) << name;
        return p;
    }
    temporary_directory dir;
};

int lit_pixels(const png_picture& p, int x0, int y0, int x1, int y1) {
    int lit = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) lit += p.palette[p.at(x, y)] != 0;
    return lit;
}

TEST_F(StartUp, TitleShowsTitleAndCopyrightNearTheBottom) {
    run_result r = run({}, "shot title.png\n");
    ASSERT_EQ(r.status, 0) << r.output;
    png_picture p = shot("title.png");
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 480);
    // 640 x 480: cells of 8 x 19; the title box spans picture rows 61..76 and
    // is drawn with 28-pixel characters centred on it, the copyright line in
    // rows 9..19. Picture row y is screen row 479 - y.
    EXPECT_GT(lit_pixels(p, 0, 479 - 90, 639, 479 - 50), 100);
    EXPECT_GT(lit_pixels(p, 0, 479 - 25, 639, 479 - 5), 100);
    EXPECT_EQ(lit_pixels(p, 0, 0, 639, 479 - 100), 0);
}

TEST_F(StartUp, AKeyEndsTheTitleAtOnce) {
    // Far fewer than the 1000 polls of the title's ten seconds.
    run_result r = run({}, "wait 5\nkey Esc\nwait 3\nshot after.png\n");
    ASSERT_EQ(r.status, 0) << r.output;
    png_picture p = shot("after.png");
    EXPECT_EQ(lit_pixels(p, 40, 479 - 90, 639, 479 - 5), 0);  // the cursor sits at (0, 0)
}

TEST_F(StartUp, TitleEndsByItselfAfterTenSeconds) {
    run_result r = run({}, "wait 1100\nshot after.png\n");
    ASSERT_EQ(r.status, 0) << r.output;
    png_picture p = shot("after.png");
    EXPECT_EQ(lit_pixels(p, 40, 479 - 90, 639, 479 - 5), 0);  // the cursor sits at (0, 0)
}

struct vector_case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* output;  // expected as a part of the output
};

class VectorOption : public StartUp, public ::testing::WithParamInterface<vector_case> {};

TEST_P(VectorOption, ChoosesTheInterrupt) {
    const vector_case& c = GetParam();
    run_result r = run(c.arguments, "key Esc\n");
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(c.output), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, VectorOption,
    ::testing::Values(
        vector_case{"equals", {"-I=7A"}, 0, ""}, vector_case{"lower_letter", {"-i:7A"}, 0, ""},
        // Position 2 is skipped: the digits read are "A" and the end: 0xA0.
        vector_case{"no_separator", {"-I7A"}, 1, "NO CHART DRIVER AT INTERRUPT A0"},
        vector_case{"no_separator_found", {"-I7A", "--chart-vector=A0"}, 0, ""},
        // Lower-case hexadecimal digits add nothing: 0x70.
        vector_case{"lower_digit", {"-I=7a"}, 1, "NO CHART DRIVER AT INTERRUPT 70"},
        vector_case{"moved_driver", {"-I=60", "--chart-vector=60"}, 0, ""},
        vector_case{
            "driver_elsewhere", {"--chart-vector=60"}, 1, "NO CHART DRIVER AT INTERRUPT 7A"},
        vector_case{"later_wins", {"-I=60", "-I=7A"}, 0, ""},
        vector_case{"too_low", {"-I=1F"}, 0, "INVALID CHART INTERRUPT VECTOR\a\n"}),
    [](const ::testing::TestParamInfo<vector_case>& p) { return std::string(p.param.name); });

TEST_F(StartUp, MissingMenuFileEndsTheProgram) {
    std::filesystem::remove(dir.file("PAINT_MN.DAT"));
    run_result r = run({}, "key Esc\nwait 5\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "PAINT_MN.DAT NOT FOUND\a\n");
}

TEST_F(StartUp, MenuFileIsFoundWhateverItsCase) {
    std::filesystem::rename(dir.file("PAINT_MN.DAT"), dir.file("paint_mn.dat"));
    run_result r = run({}, "key Esc\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output.find("NOT FOUND"), std::string::npos) << r.output;
}

TEST_F(StartUp, UnknownMachineOptionIsRefused) {
    run_result r = run({"--colours=999"}, "key Esc\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("unknown option '--colours=999'"), std::string::npos) << r.output;
}

TEST_F(StartUp, MalformedScriptLineIsNamed) {
    run_result r = run({}, "key Esc\nclick 9 1 1\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find(":2:"), std::string::npos) << r.output;
}

// A script on standard input runs as its lines arrive: the first picture is
// taken while the rest has not been written yet.
TEST_F(StartUp, AScriptOnStandardInputRunsAsItArrives) {
    const std::string command = "cd '" + dir.path() + "' && timeout -k 5 60 '" + ZP_BINARY +
                                "' --headless --script=- > output.txt 2>&1";
    FILE* script = popen(command.c_str(), "w");
    ASSERT_NE(script, nullptr);
    std::fputs("key Esc\nwait 3\nshot first.png\n", script);
    std::fflush(script);
    bool arrived = false;
    for (int i = 0; i < 500 && !arrived; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        arrived = std::filesystem::exists(dir.file("first.png"));
    }
    EXPECT_TRUE(arrived);
    std::fputs("key F1\nwait 3\nshot second.png\n", script);
    int status = pclose(script);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << dir.read("output.txt");
    EXPECT_TRUE(std::filesystem::exists(dir.file("second.png")));
}

// A malformed line of standard input is told when its turn comes; a line of
// more than the stream's room is refused rather than held.
TEST_F(StartUp, StandardInputsBadLinesAreNamed) {
    struct bad_input {
        std::string script;
        const char* told;
    };
    const bad_input inputs[] = {
        {"key Esc\nwait 3\nshot first.png\nclick 9 1 1\n", "standard input:4: "},
        {"key Esc\nwait 3\nshot first.png\nwait 1" + std::string(5000, ' ') + "\n",
         "standard input:4: a line longer than 4096 characters"},
    };
    for (const bad_input& input : inputs) {
        SCOPED_TRACE(input.told);
        dir.write("input.txt", input.script);
        const std::string command = "cd '" + dir.path() + "' && timeout -k 5 60 '" + ZP_BINARY +
                                    "' --headless --script=- < input.txt 2>&1";
        FILE* program = popen(command.c_str(), "r");
        ASSERT_NE(program, nullptr);
        std::string output;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, program)) output += buffer;
        int status = pclose(program);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << output;
        EXPECT_EQ(output.rfind(std::string("zpaint: ") + input.told, 0), 0u) << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
        EXPECT_TRUE(std::filesystem::exists(dir.file("first.png")));
        std::filesystem::remove(dir.file("first.png"));
    }
}

// Bad values of the machine options: one line each and status 2, before
// anything runs.
TEST_F(StartUp, BadMachineOptionValuesAreRefused) {
    std::filesystem::create_directory(dir.file("scripts"));
    struct bad_option {
        std::vector<std::string> arguments;
        const char* told;
    };
    const bad_option options[] = {
        {{"--drive=C=/no/such/dir"}, "/no/such/dir"},
        {{"--drive=D=" + dir.file("PAINT_MN.DAT")}, "PAINT_MN.DAT"},
        {{"--chart-vector=-1"}, "--chart-vector=-1"},
        {{"--chart-vector=1FF"}, "--chart-vector=1FF"},
        {{"--chart-vector=7G"}, "--chart-vector=7G"},
        // The menus, the title and the placements need the whole screen.
        {{"--page=320x200"}, "page 320x200 is smaller than the screen 640x480"},
        {{"--screen=800x600", "--page=2048x599"}, "page 2048x599 is smaller than the screen"},
    };
    for (const bad_option& option : options) {
        SCOPED_TRACE(option.told);
        run_result r = run(option.arguments, "key Esc\n");
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find(option.told), std::string::npos) << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
    const std::string command = "cd '" + dir.path() + "' && timeout -k 5 60 '" + ZP_BINARY +
                                "' --headless --script=scripts 2>&1";
    FILE* program = popen(command.c_str(), "r");
    ASSERT_NE(program, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, program)) output += buffer;
    int status = pclose(program);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << output;
    EXPECT_NE(output.find("scripts"), std::string::npos) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
}

// Every machine option that takes a value names its limits when a value is
// out of them, and --help gives the same limits.
TEST_F(StartUp, BadMachineOptionValuesNameTheirLimits) {
    struct limits_case {
        const char* argument;
        std::vector<std::string> told;  // each part of the message
    };
    const limits_case cases[] = {
        {"--page=4096x4096", {"--page=4096x4096", "16 to 2048", "at least the screen"}},
        {"--screen=8x8", {"--screen=8x8", "16 to 2048"}},
        {"--screen=640", {"--screen=640", "WxH"}},
        {"--layout=planar9", {"packed8", "packed4", "planar1", "planar8"}},
        {"--max-zoom=0", {"1 to 32"}},
        {"--scroll=0,16", {"1 to 512"}},
        {"--level=-1", {"0 to 32767"}},
        {"--scale=17", {"1 to 16"}},
        {"--chart-vector=1FF", {"00 to FF"}},
        {"--drive=1=/tmp", {"A to Z"}},
        {"--buttons=215", {"--buttons=215", "0 to 4", "default 2143"}},
        {"--buttons=2153", {"--buttons=2153", "0 to 4"}},
    };
    run_result help = run({"--help"}, "");
    ASSERT_EQ(help.status, 0) << help.output;
    for (const limits_case& c : cases) {
        SCOPED_TRACE(c.argument);
        run_result r = run({c.argument}, "key Esc\n");
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        for (const std::string& part : c.told) {
            EXPECT_NE(r.output.find(part), std::string::npos) << part << " in " << r.output;
            if (part.rfind("--", 0) != 0 && part != "WxH") {
                EXPECT_NE(help.output.find(part), std::string::npos) << part << " in --help";
            }
        }
    }
}

// The needed size read from a refusal: "... need at least WxH ...".
bool needed_size(const std::string& told, int& w, int& h) {
    size_t at = told.find("at least ");
    return at != std::string::npos && std::sscanf(told.c_str() + at + 9, "%dx%d", &w, &h) == 2;
}

// A screen on which the installation's menus would show cut is refused
// before anything runs, as a page smaller than the screen is; the size it
// names is the least that works.
TEST_F(StartUp, AScreenSmallerThanTheMenusIsRefused) {
    run_result small = run({"--screen=320x200"}, "key Esc\n");
    EXPECT_EQ(small.status, 2) << small.output;
    EXPECT_EQ(std::count(small.output.begin(), small.output.end(), '\n'), 1) << small.output;
    EXPECT_NE(small.output.find("320x200"), std::string::npos) << small.output;
    int w = 0, h = 0;
    ASSERT_TRUE(needed_size(small.output, w, h)) << small.output;
    // The Tools menu's frame alone spans 430 x 300 pixels.
    EXPECT_GE(w, 430);
    EXPECT_GE(h, 300);
    const std::string at_least = std::to_string(w) + "x" + std::to_string(h);
    run_result fits = run({"--screen=" + at_least}, "key Esc\nwait 3\n");
    EXPECT_EQ(fits.status, 0) << fits.output;
    for (const std::string& less : {std::to_string(w - 1) + "x" + std::to_string(h),
                                    std::to_string(w) + "x" + std::to_string(h - 1)}) {
        run_result r = run({"--screen=" + less}, "key Esc\n");
        EXPECT_EQ(r.status, 2) << less << ": " << r.output;
    }
    // From 1024 pixels wide the menus grow by a third: 1024x400 is too low.
    run_result wide = run({"--screen=1024x400"}, "key Esc\n");
    EXPECT_EQ(wide.status, 2) << wide.output;
    int wide_w = 0, wide_h = 0;
    ASSERT_TRUE(needed_size(wide.output, wide_w, wide_h)) << wide.output;
    EXPECT_GE(wide_h, h + h / 3 - 2);
}

// A script saved with a byte-order mark runs; a bad line is shown whole,
// its control bytes escaped, so a NUL cuts nothing short.
TEST_F(StartUp, ScriptLinesAreReadAsSavedAndShownWhole) {
    run_result marked = run({}, "\xEF\xBB\xBFkey Esc\nwait 3\nshot marked.png\n");
    EXPECT_EQ(marked.status, 0) << marked.output;
    EXPECT_TRUE(std::filesystem::exists(dir.file("marked.png")));
    static constexpr char script[] = "key Esc\nclick 2 1\0 1 # the end\x01\n";
    const std::string bad(script, sizeof script - 1);
    run_result r = run({}, bad);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find(":2: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("click 2 1\\x00 1 # the end\\x01"), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
}

// The width of the cursor's vertical stroke at the pointer's row in a shot.
int stroke_width(const png_picture& p, int row) {
    int widest = 0, run_length = 0;
    for (int x = 0; x < p.width; ++x) {
        run_length = p.palette[p.at(x, row)] != 0 ? run_length + 1 : 0;
        widest = std::max(widest, run_length);
    }
    return widest;
}

TEST_F(StartUp, TabMagnifiesTheScreen) {
    // The cursor is a plain cross; away from its centre a row crosses only
    // its vertical stroke, one pixel wide at zoom 1, two at zoom 2.
    run_result r = run({},
                       "key Esc\nmove 320 240\nwait 3\nshot z1.png\nkey Tab\nmove 321 240\n"
                       "wait 3\nshot z2.png\nkey Shift+Tab\nmove 320 240\nwait 3\n"
                       "shot z3.png\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(stroke_width(shot("z1.png"), 240 - 10), 1);
    EXPECT_EQ(stroke_width(shot("z2.png"), 240 - 20), 2);
    EXPECT_EQ(stroke_width(shot("z3.png"), 240 - 10), 1);
}

TEST_F(StartUp, AKeyDuringTheTitleIsTheMainLoopsFirstKey) {
    // F1 opens the tools menu; pressed during the title, it opens it at once.
    run_result during = run({}, "move 320 240\nkey F1\nwait 3\nshot during.png\n");
    run_result after = run({}, "move 320 240\nkey Esc\nwait 3\nkey F1\nwait 3\nshot after.png\n");
    ASSERT_EQ(during.status, 0) << during.output;
    ASSERT_EQ(after.status, 0) << after.output;
    png_picture a = shot("during.png"), b = shot("after.png");
    EXPECT_EQ(a.indexes, b.indexes);
    EXPECT_GT(lit_pixels(a, 200, 150, 440, 330), 10000);  // a menu, not an empty picture
}

TEST_F(StartUp, PictureOptionLoadsThePicture) {
    // A whole-screen picture made by netpbm: four quarters of four colours.
    std::filesystem::create_directory(dir.file("PICS"));
    std::string make = "cd '" + dir.path() +
                       "' && ppmmake '#ff0000' 320 240 > a.ppm && ppmmake '#00ff00' 320 240 > "
                       "b.ppm && ppmmake '#0000ff' 320 240 > c.ppm && ppmmake '#ffff00' 320 240 > "
                       "d.ppm && pnmcat -lr a.ppm b.ppm > top.ppm && pnmcat -lr c.ppm d.ppm > "
                       "bottom.ppm && pnmcat -tb top.ppm bottom.ppm | ppmtoilbm > PICS/QUAD.IFF "
                       "2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    // The last character of the name is dropped: "QUAD.IFFX" names QUAD.IFF.
    // Whether the title is waited out or ended by a key (which then still
    // waits for the main loop), the whole picture loads.
    for (const char* title : {"wait 1100\n", "key Esc\n"}) {
        run_result r = run({"-R=C:\\PICS", "QUAD.IFFX"},
                           std::string(title) + "move 630 5\nwait 3\npage p.png\n");
        ASSERT_EQ(r.status, 0) << r.output;
        png_picture p = shot("p.png");
        EXPECT_EQ(p.palette[p.at(100, 100)], 0xFF0000u) << title;
        EXPECT_EQ(p.palette[p.at(500, 100)], 0x00FF00u) << title;
        EXPECT_EQ(p.palette[p.at(100, 400)], 0x0000FFu) << title;
        EXPECT_EQ(p.palette[p.at(500, 400)], 0xFFFF00u) << title;
    }
    // The key that ended the title still reaches the main loop: F1's menu,
    // whose title bar has interface colour 8, shows over the picture.
    run_result r =
        run({"-R=C:\\PICS", "QUAD.IFFX"}, "move 320 240\nkey F1\nwait 2000\nshot m.png\n");
    ASSERT_EQ(r.status, 0) << r.output;
    png_picture m = shot("m.png");
    int title_bar = 0;
    for (uint8_t index : m.indexes) title_bar += index == 8;
    EXPECT_GT(title_bar, 1000);
}

TEST_F(StartUp, KeysOfTheTitleComeFirstInTheOrderTyped) {
    std::filesystem::create_directory(dir.file("PICS"));
    std::string make = "cd '" + dir.path() +
                       "' && ppmmake '#ff0000' 640 480 | ppmtoilbm > PICS/RED.IFF 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    // F1 ends the title, Esc follows while the picture loads: the menu F1
    // opens is closed again by Esc.
    run_result r =
        run({"-R=C:\\PICS", "RED.IFFX"},
            "move 320 240\nkey F1\nkey Esc\nwait 2000\nmove 630 5\nwait 3\nshot m.png\n");
    ASSERT_EQ(r.status, 0) << r.output;
    png_picture m = shot("m.png");
    int title_bar = 0;
    for (uint8_t index : m.indexes) title_bar += index == 8;
    EXPECT_EQ(title_bar, 0);
}

// The steps after the title wait until the picture of -R has loaded whole,
// whether they come at once or after a wait.
TEST_F(StartUp, StepsAfterTheTitleSeeTheWholePictureOptionLoaded) {
    std::filesystem::create_directory(dir.file("PICS"));
    // Stripes of eight rows, red and blue, made by netpbm.
    std::string make = "cd '" + dir.path() +
                       "' && ppmmake '#ff0000' 640 8 > r.ppm && ppmmake '#0000ff' 640 8 > b.ppm"
                       " && pnmcat -tb r.ppm b.ppm > rb.ppm && pnmtile 640 480 rb.ppm | "
                       "ppmtoilbm > PICS/STRIPES.IFF 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    for (const char* steps : {"key Esc\npage p.png\n", "key Esc\nwait 5\npage p.png\n"}) {
        SCOPED_TRACE(steps);
        run_result r = run({"-R=C:\\PICS", "STRIPES.IFFX"}, steps);
        ASSERT_EQ(r.status, 0) << r.output;
        png_picture p = shot("p.png");
        // Every row is there but the bottom ones, where the cursor rests.
        for (int row = 0; row < 440; ++row)
            for (int x = 0; x < 640; x += 7)
                ASSERT_EQ(p.palette[p.at(x, row)], (row / 8) % 2 ? 0x0000FFu : 0xFF0000u)
                    << x << "," << row;
    }
}

struct zoom_steps {
    const char* name;
    int max_zoom;
    const char* key;
    std::vector<int> widths;  // of the cursor's stroke after each press
};

class ZoomKeys : public StartUp, public ::testing::WithParamInterface<zoom_steps> {};

TEST_P(ZoomKeys, StepThroughTheFactors) {
    const zoom_steps& c = GetParam();
    std::string script = "key Esc\nmove 320 240\nwait 3\n";
    for (size_t i = 0; i < c.widths.size(); ++i)
        script += std::string("key ") + c.key + "\nmove 321 240\nmove 320 240\nwait 3\nshot z" +
                  std::to_string(i) + ".png\n";
    run_result r = run({"--max-zoom=" + std::to_string(c.max_zoom)}, script);
    ASSERT_EQ(r.status, 0) << r.output;
    for (size_t i = 0; i < c.widths.size(); ++i)
        EXPECT_EQ(stroke_width(shot("z" + std::to_string(i) + ".png"), 240 - 10 * c.widths[i]),
                  c.widths[i])
            << "press " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Factors, ZoomKeys,
                         ::testing::Values(zoom_steps{"tab_8", 8, "Tab", {2, 4, 8, 1}},
                                           zoom_steps{"shift_tab_8", 8, "Shift+Tab", {8, 4, 2, 1}},
                                           zoom_steps{"tab_6", 6, "Tab", {2, 4, 1}},
                                           zoom_steps{"shift_tab_6", 6, "Shift+Tab", {6, 3, 1}}),
                         [](const ::testing::TestParamInfo<zoom_steps>& p) {
                             return std::string(p.param.name);
                         });

// The screen column of the cursor's vertical stroke on a row off its centre.
int stroke_column(const png_picture& p, int row) {
    for (int x = 0; x < p.width; ++x)
        if (p.palette[p.at(x, row)] != 0) return x;
    return -1;
}

TEST_F(StartUp, ShiftHoldsTheColumnAndCtrlTheRow) {
    run_result r = run({},
                       "key Esc\nmove 200 200\nwait 3\nhold Shift\nmove 400 300\nwait 3\n"
                       "shot shift.png\nrelease Shift\nhold Ctrl\nmove 100 100\nwait 3\n"
                       "shot ctrl.png\n");
    ASSERT_EQ(r.status, 0) << r.output;
    // Shift: still column 200, now row 300; Ctrl: column 100, still row 300.
    EXPECT_EQ(stroke_column(shot("shift.png"), 300 - 10), 200);
    EXPECT_EQ(stroke_column(shot("ctrl.png"), 300 - 10), 100);
}

TEST_F(StartUp, APictureDirectoryTooLongForItsStringIsRefused) {
    // Seven nested folders of eight letters: 65 characters with the drive.
    std::string folders, dos = "C:";
    for (char c = 'A'; c <= 'G'; ++c) {
        folders += std::string(8, c) + "/";
        dos += "\\" + std::string(8, c);
    }
    std::filesystem::create_directories(dir.file(folders));
    // Cut to 63 characters the path would name this picture instead.
    std::string make = "cd '" + dir.path() + "' && ppmmake '#00ff00' 640 480 | ppmtoilbm > '" +
                       folders + "../GGGGGGX.LBM' && ppmmake '#ff0000' 640 480 | ppmtoilbm > '" +
                       folders + "X.LBM'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    run_result r = run({"-R=" + dos, "X.LBMX"},
                       "key Esc\nwait 3\nmove 630 5\nwait 3\nshot notice.png\nkey Esc\nwait 3\n"
                       "move 630 5\nwait 3\npage p.png\n");
    ASSERT_EQ(r.status, 0) << r.output;
    png_picture notice = shot("notice.png"), p = shot("p.png");
    // The notice names the path: the OK button's colour shows.
    int ok = 0;
    for (uint8_t index : notice.indexes) ok += index == 6;
    EXPECT_GT(ok, 500);
    for (int y = 0; y < 440; y += 7)
        for (int x = 0; x < 600; x += 7) ASSERT_EQ(p.palette[p.at(x, y)], 0u) << x << "," << y;
}

}  // namespace
