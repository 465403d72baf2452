// zpaint convert beside the menus: every kind of input read and every kind
// of output written through the real program's File menu, then the same
// conversions from the command line, compared byte for byte; a folder of
// slides with damaged ones among them; the rules that keep files safe; and
// the outputs read back by Pillow, netpbm and Ghostscript.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/files/targa_fixture.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;

// The menus at 640 x 480 from the pointer at (320, 240): the name typed into
// the dialog the steps open, then its OK (or, for PNG, Save PNG).
std::string through_dialog(const std::string& opening, const std::string& name,
                           const char* button = "429 215") {
    return "move 320 240\n" + opening + "wait 3\n" + typed(name) + "click 1 " + button +
           "\nwait 5\n";
}

struct input_case {
    const char* label;
    const char* file;     // in the test's folder
    const char* opening;  // the menu steps of the command that reads it
};

void PrintTo(const input_case& c, std::ostream* out) {
    *out << c.label;
}

// F8 loads a picture; F7's left column holds Load Targa, Import slide and
// Import render, its right column the exports.
const input_case inputs[] = {
    {"native", "IN.DPI", "key F8\n"},
    {"ilbm", "IN.IFF", "key F8\n"},
    {"png", "IN.PNG", "key F8\n"},
    {"targa", "IN.TGA", "key F7\nwait 3\nclick 1 317 262\n"},
    {"slide", "IN.SLD", "key F7\nwait 3\nclick 1 317 288\n"},
    {"rendering", "IN.RND", "key F7\nwait 3\nclick 1 317 314\n"},
};

struct output_case {
    const char* menu_name;  // as typed into the dialog
    const char* file;       // the file the menus write, and the converter's output
    std::string steps;
};

std::vector<output_case> outputs() {
    return {
        {"NATIVE", "NATIVE.DPI", through_dialog("key F9\n", "NATIVE")},
        {"OUT", "OUT.PNG", through_dialog("key F9\n", "OUT", "429 292")},
        {"PLAIN", "PLAIN.TGA", through_dialog("key F7\nwait 3\nclick 1 474 158\n", "PLAIN")},
        {"HALF", "HALF.TGA", through_dialog("key F7\nwait 3\nclick 1 474 184\n", "HALF")},
        {"SMOOTH", "SMOOTH.TGA", through_dialog("key F7\nwait 3\nclick 1 474 210\n", "SMOOTH")},
        {"GREY", "GREY.EPS", through_dialog("key F7\nwait 3\nclick 1 474 236\n", "GREY")},
        {"COLOUR", "COLOUR.EPS", through_dialog("key F7\nwait 3\nclick 1 474 262\n", "COLOUR")},
    };
}

const char* const kind_of_output[] = {"dpi",        "png", "tga",       "tga-half",
                                      "tga-smooth", "eps", "eps-colour"};

// A 640 x 480 picture of many colours, the screen's size, so that the menus
// load it without asking where: as Targa, and in 256 colours as PNG and
// as PPM for the ILBM.
const char make_inputs[] =
    "import sys\n"
    "from PIL import Image\n"
    "im = Image.new('RGB', (640, 480))\n"
    "im.putdata([((x * 7 + y) % 256, (y * 3) % 256, (x ^ y) % 256)\n"
    "            for y in range(480) for x in range(640)])\n"
    "im.save('IN.TGA')\n"
    "im.quantize(256).save('IN.PNG')\n"
    "im.quantize(256).convert('RGB').save('in.ppm')\n";

class ConvertBesideTheMenus : public ::testing::TestWithParam<std::tuple<input_case, const char*>> {
protected:
    static void SetUpTestSuite() {
        install_data_files(*installation);
        installation->write("make.py", make_inputs);
        const std::string here = "cd " + quoted(installation->path()) + " && ";
        ASSERT_EQ(std::system((here + "/usr/bin/python3 make.py").c_str()), 0);
        ASSERT_EQ(
            std::system((here + "ppmtoilbm -fixplanes 8 in.ppm > IN.IFF 2>/dev/null").c_str()), 0);
        const std::string data = std::string(ZP_SOURCE_DIR) + "/data/";
        fs::copy_file(data + "PAINT.DPI", installation->file("IN.DPI"));
        // The title picture's palette stays where a file sets none: one of
        // its own, unlike the one the program starts with.
        fs::copy_file(installation->file("IN.IFF"), installation->file("PAINT.DPI"));
        fs::copy_file(data + "SAMPLE.SLD", installation->file("IN.SLD"));
        fs::copy_file(data + "SAMPLE.RND", installation->file("IN.RND"));
    }
    static void TearDownTestSuite() { installation.reset(); }
    static inline std::unique_ptr<temporary_directory> installation =
        std::make_unique<temporary_directory>();
};

TEST_P(ConvertBesideTheMenus, WritesWhatTheMenusWrite) {
    const input_case& in = std::get<0>(GetParam());
    const std::string layout = std::string("--layout=") + std::get<1>(GetParam());
    temporary_directory menus, command;
    for (const char* file : {"PAINT_MN.DAT", "DEFAULT.DFT", "PAINT.DPI"})
        fs::copy_file(installation->file(file), menus.file(file));
    fs::copy_file(installation->file(in.file), menus.file(in.file));

    std::string script = "key Esc\n" + through_dialog(in.opening, in.file);
    for (const output_case& out : outputs()) script += out.steps;
    const run_result r = run_zpaint(menus.path(), {layout}, script);
    ASSERT_EQ(r.status, 0) << r.output;

    const std::vector<output_case> all = outputs();
    for (size_t k = 0; k < all.size(); ++k) {
        const std::string made = command.file(all[k].file);
        const run_result c = run_zpaint_command(
            installation->path(),
            {"convert", "--data=" + installation->path(), layout,
             std::string("--to=") + kind_of_output[k], installation->file(in.file), made});
        ASSERT_EQ(c.status, 0) << all[k].file << ": " << c.output;
        const std::string want = file_text(menus.file(all[k].file));
        ASSERT_FALSE(want.empty()) << all[k].file << " not written by the menus";
        EXPECT_TRUE(file_text(made) == want)
            << in.label << " to " << all[k].file << " differs in " << layout;
    }
}

// The whole palette, and sixteen colours in bit planes.
INSTANTIATE_TEST_SUITE_P(EveryInputKind, ConvertBesideTheMenus,
                         ::testing::Combine(::testing::ValuesIn(inputs),
                                            ::testing::Values("packed8", "planar4")),
                         [](const auto& test_case) {
                             return std::string(std::get<0>(test_case.param).label) + "_" +
                                    std::get<1>(test_case.param);
                         });

class Convert : public ::testing::Test {
protected:
    void SetUp() override { install_data_files(dir); }
    run_result convert(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"convert", "--data=" + dir.path()});
        return run_zpaint_command(dir.path(), arguments);
    }
    void copy_sample(const char* sample, const std::string& to) {
        fs::copy_file(std::string(ZP_SOURCE_DIR) + "/data/" + sample, to);
    }
    // Names left behind in `folder` other than `expected`.
    static std::vector<std::string> others(const std::string& folder,
                                           const std::vector<std::string>& expected) {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (std::find(expected.begin(), expected.end(), name) == expected.end())
                found.push_back(name);
        }
        return found;
    }
    temporary_directory dir;
};

// 97 slides under host names of every length up to 64, three damaged
// files: each damaged one gets its own line and no output, the rest are
// converted, and nothing else is left in the output folder.
TEST_F(Convert, AFolderOfSlidesWithThreeDamaged) {
    fs::create_directory(dir.file("slides"));
    std::vector<std::string> arguments, expected;
    for (int i = 0; i < 97; ++i) {
        std::string base = "slide " + std::to_string(i) + " ";
        base += std::string(static_cast<size_t>(i % 57), 'x');
        copy_sample("SAMPLE.SLD", dir.file("slides/" + base + ".sld"));
        arguments.push_back(dir.file("slides/" + base + ".sld"));
        expected.push_back(base + ".png");
    }
    const std::string sample = file_text(std::string(ZP_SOURCE_DIR) + "/data/SAMPLE.SLD");
    dir.write("slides/empty.sld", "");
    dir.write("slides/cut short.sld", sample.substr(0, 10));
    std::string other_level = sample;
    other_level[18] = 7;
    dir.write("slides/level seven.sld", other_level);
    // One damaged file among the first, two at the end.
    arguments.insert(arguments.begin() + 40, dir.file("slides/empty.sld"));
    arguments.push_back(dir.file("slides/cut short.sld"));
    arguments.push_back(dir.file("slides/level seven.sld"));
    arguments.push_back(dir.file("out"));
    arguments.insert(arguments.begin(), "-j4");

    const run_result r = convert(arguments);
    EXPECT_EQ(r.status, 1) << r.output;
    for (const char* damaged : {"empty.sld", "cut short.sld", "level seven.sld"}) {
        const std::string line = "zpaint convert: " + dir.file(std::string("slides/") + damaged);
        EXPECT_NE(r.output.find(line), std::string::npos) << damaged << "\n" << r.output;
    }
    EXPECT_EQ(others(dir.file("out"), expected), std::vector<std::string>{});
    for (const std::string& name : expected) ASSERT_TRUE(fs::exists(dir.file("out/" + name)));

    // Pillow reads every output as the 640 x 480 page.
    dir.write("sizes.py",
              "import os, sys\nfrom PIL import Image\n"
              "for n in sorted(os.listdir(sys.argv[1])):\n"
              "    im = Image.open(os.path.join(sys.argv[1], n)); im.load()\n"
              "    print(im.mode, *im.size)\n");
    const std::string sizes = command_output("/usr/bin/python3 " + quoted(dir.file("sizes.py")) +
                                             " " + quoted(dir.file("out")));
    std::string expected_sizes;
    for (size_t i = 0; i < expected.size(); ++i) expected_sizes += "P 640 480\n";
    EXPECT_EQ(sizes, expected_sizes);
}

// A picture converted to Targa and EPS: netpbm reads the Targa file as the
// PNG's colours, Ghostscript renders the EPS file at its own size.
TEST_F(Convert, OutputsReadByOtherPrograms) {
    dir.write("make.py",
              "from PIL import Image\nim = Image.new('P', (90, 40))\n"
              "im.putpalette([c for i in range(256) for c in (i, 255 - i, (i * 5) % 256)])\n"
              "im.putdata([(x * 3 + y) % 256 for y in range(40) for x in range(90)])\n"
              "im.save('in.png')\n");
    ASSERT_EQ(std::system(("cd " + quoted(dir.path()) + " && /usr/bin/python3 make.py").c_str()),
              0);
    for (const char* out : {"out.tga", "out.eps", "out.png"}) {
        const run_result r = convert({dir.file("in.png"), dir.file(out)});
        ASSERT_EQ(r.status, 0) << out << ": " << r.output;
    }
    const rgb_picture png = pillow_reading(dir.file("out.png"));
    ASSERT_EQ(png.width, 90);
    ASSERT_EQ(png.height, 40);
    for (int row = 0; row < 40; ++row)
        for (int x = 0; x < 90; ++x) {
            const int i = (x * 3 + row) % 256;
            const uint8_t* c = png.at(x, row);
            ASSERT_EQ(c[0], i) << x << "," << row;
            ASSERT_EQ(c[1], 255 - i);
            ASSERT_EQ(c[2], (i * 5) % 256);
        }
    const rgb_picture targa = netpbm_reading(dir.file("out.tga"));
    ASSERT_EQ(targa.width, 90);
    EXPECT_EQ(targa.rgb, png.rgb);

    // One point a pixel from (36, 36): the page rendered at 72 dpi holds
    // the picture there.
    const std::string rendered = command_output(
        "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r72 -g200x120 -sOutputFile=- " +
        quoted(dir.file("out.eps")) + " 2>/dev/null | ppmtoppm");
    const rgb_picture page = parse_ppm(rendered);
    ASSERT_EQ(page.width, 200);
    int inked = 0;
    for (int row = 0; row < 120; ++row)
        for (int x = 0; x < 200; ++x) {
            const uint8_t* c = page.at(x, row);
            const bool inside = x >= 36 && x < 126 && row >= 120 - 76 && row < 120 - 36;
            const bool white = c[0] == 255 && c[1] == 255 && c[2] == 255;
            if (!inside) {
                EXPECT_TRUE(white) << x << "," << row;
            } else if (!white) {
                ++inked;
            }
        }
    EXPECT_GT(inked, 90 * 40 / 2);
}

struct safety_case {
    const char* label;
    bool force;
    bool output_is_input;
    int status;
    const char* said;
};

void PrintTo(const safety_case& c, std::ostream* out) {
    *out << c.label;
}

class ConvertKeepsFiles : public Convert, public ::testing::WithParamInterface<safety_case> {};

// An existing output is replaced only with --force; an input never is.
TEST_P(ConvertKeepsFiles, OnlyAsAsked) {
    const safety_case& c = GetParam();
    copy_sample("SAMPLE.SLD", dir.file("a.sld"));
    const std::string target = c.output_is_input ? dir.file("a.sld") : dir.file("old.png");
    const std::string old_text = c.output_is_input ? file_text(target) : "old contents";
    if (!c.output_is_input) dir.write("old.png", old_text);
    std::vector<std::string> arguments = {"--to=png", dir.file("a.sld"), target};
    if (c.force) arguments.insert(arguments.begin(), "--force");
    const run_result r = convert(arguments);
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
    const bool replaced = file_text(target) != old_text;
    EXPECT_EQ(replaced, c.status == 0);
    EXPECT_EQ(others(dir.path(), {"a.sld", "old.png", "PAINT_MN.DAT", "DEFAULT.DFT"}),
              std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertKeepsFiles,
    ::testing::Values(safety_case{"existing_kept", false, false, 1, "exists (--force replaces it)"},
                      safety_case{"existing_replaced", true, false, 0, ""},
                      safety_case{"input_kept", false, true, 1, "is an input"},
                      safety_case{"input_kept_with_force", true, true, 1, "is an input"}),
    [](const auto& test_case) { return std::string(test_case.param.label); });

struct mistake_case {
    const char* label;
    std::vector<std::string> arguments;
    int status;
    const char* said;
};

void PrintTo(const mistake_case& c, std::ostream* out) {
    *out << c.label;
}

class ConvertCommandLine : public Convert, public ::testing::WithParamInterface<mistake_case> {};

TEST_P(ConvertCommandLine, SaysWhatIsWrong) {
    const mistake_case& c = GetParam();
    copy_sample("SAMPLE.SLD", dir.file("a.sld"));
    std::vector<std::string> arguments;
    for (const std::string& a : c.arguments) arguments.push_back(a == "IN" ? dir.file("a.sld") : a);
    const run_result r = convert(arguments);
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
    EXPECT_EQ(others(dir.path(), {"a.sld", "PAINT_MN.DAT", "DEFAULT.DFT"}),
              std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertCommandLine,
    ::testing::Values(
        mistake_case{"help", {"--help"}, 0, "usage: zpaint convert"},
        mistake_case{"no_output", {"IN"}, 2, "needs at least one input and an output"},
        mistake_case{"unknown_kind", {"--to=gif", "IN", "x.gif"}, 2, "unknown kind"},
        mistake_case{"kind_not_told", {"IN", "x.gif"}, 2, "not told by its extension"},
        mistake_case{"unknown_option", {"--frobnicate", "IN", "x.png"}, 2, "unknown option"},
        mistake_case{"bad_jobs", {"-j", "0", "IN", "x.png"}, 2, "-j takes"},
        mistake_case{"bad_screen", {"--screen=5x5", "IN", "x.png"}, 2, "--screen=5x5"},
        mistake_case{"missing_input", {"nothing.png", "x.png"}, 1, "nothing.png: cannot read it"}),
    [](const auto& test_case) { return std::string(test_case.param.label); });

}  // namespace
