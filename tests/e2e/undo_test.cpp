// Undo and redo through the real program and the installation's menu file:
// a box, a fill, text, a loaded picture, a slide, a palette change and a
// clear, each
// taken back one step at a time (Ctrl+Z and the Tools menu's Undo button)
// down to the first page, then done again (Ctrl+Y and Redo) up to the last,
// in three display layouts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/test_machine.h"

namespace {

// Picture coordinates on a 640 by 480 page shown at zoom 1: screen row 479 - y.
std::string at(int x, int y) {
    return std::to_string(x) + " " + std::to_string(479 - y);
}

// Each shot with the cursor parked in the top right corner.
std::string shot(const std::string& name) {
    return "wait 3\nmove 639 0\nwait 3\npage " + name + "\n";
}

// The Tools menu (430 x 300) opened at (320, 240) has its lower-left corner
// at (105, 90); Undo and Redo sit at (284..348, 80..100) and (356..420, 80..100).
const std::string undo_button =
    "click 1 320 240\nwait 3\nclick 1 " + at(105 + 316, 90 + 90) + "\nwait 5\n";
const std::string redo_button =
    "click 1 320 240\nwait 3\nclick 1 " + at(105 + 388, 90 + 90) + "\nwait 5\n";

struct action {
    const char* name;
    std::string steps;
};

std::vector<action> actions() {
    return {
        {"box", "key R\ndrag 2 " + at(100, 100) + " " + at(220, 180) + "\nclick 2 " + at(220, 180) +
                    "\nwait 5000\n"},
        // Button 4 fills the box with colour 2.
        {"fill", "key F\nclick 4 " + at(150, 150) + "\nwait 100000\n"},
        {"text", "key T\nclick 2 " + at(300, 300) + "\nkey Z\nkey p\n" +
                     "key Enter\nwait 3\nclick 2 " + at(300, 300) + "\nwait 5000\n"},
        // F8, the name, OK, then a click places the picture's upper right corner.
        {"load", "move 320 240\nkey F8\nwait 3\n" + typed("IN.IFF") +
                     "click 1 429 215\nwait 3\nmove 400 200\nwait 2\nclick 1 400 200\nwait 5\n"},
        // F7; Import slide (162..302, 92..112) of the file menu (470 x 300)
        // from (320, 240) at (85, 90); the name, then OK.
        {"slide", "move 320 240\nkey F7\nwait 3\nclick 1 " + at(85 + 232, 90 + 102) + "\nwait 3\n" +
                      typed("SAMPLE.SLD") + "click 1 429 215\nwait 100000\n"},
        // The Colours menu (528 x 310) from (320, 240) starts at (56, 85);
        // Exchange is at (314..410, 78..98).
        {"palette", "move 320 240\nwait 2\nclick 3 320 240\nwait 3\nclick 1 " +
                        at(56 + 362, 85 + 88) + "\nwait 3\nkey Esc\nwait 5\nkey Space\nwait 3\n"},
        // F7; Clear (8..148, 170..190) of the file menu (470 x 300) from
        // (320, 240) at (85, 90); y answers the question.
        {"clear", "move 320 240\nkey F7\nwait 3\nclick 1 " + at(85 + 78, 90 + 180) +
                      "\nwait 3\nkey y\nwait 5\n"},
    };
}

class UndoRedo : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        const std::string data = std::string(ZP_SOURCE_DIR) + "/data/";
        std::filesystem::copy_file(data + "paint_mn.dat", dir.file("PAINT_MN.DAT"));
        // The installation's font, for the text, and its sample slide.
        std::filesystem::copy_file(data + "DEFAULT.DFT", dir.file("DEFAULT.DFT"));
        std::filesystem::copy_file(data + "SAMPLE.SLD", dir.file("SAMPLE.SLD"));
        // A small picture of sixteen colours made by netpbm.
        {
            std::ofstream ppm(dir.file("in.ppm"), std::ios::binary);
            ppm << "P6\n40 20\n255\n";
            for (int row = 0; row < 20; ++row)
                for (int x = 0; x < 40; ++x) {
                    int i = (x + 3 * row) % 16;
                    ppm << static_cast<char>(i * 16) << static_cast<char>(255 - i * 9)
                        << static_cast<char>(i * 37 % 256);
                }
        }
        const std::string command = "ppmtoilbm -fixplanes 4 '" + dir.file("in.ppm") + "' > '" +
                                    dir.file("IN.IFF") + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    png_picture picture(const std::string& name) {
        png_picture p;
        EXPECT_TRUE(read_png(dir.file(name), p)) << name;
        return p;
    }
    // The colours of the page, pixel by pixel, away from the parked cursor.
    static std::vector<uint32_t> colours(const png_picture& p) {
        std::vector<uint32_t> c;
        for (int row = 0; row < p.height; ++row)
            for (int x = 0; x < p.width; ++x)
                if (!(x >= 600 && row < 40)) c.push_back(p.palette[p.at(x, row)]);
        return c;
    }
    temporary_directory dir;
};

TEST_P(UndoRedo, EveryActionIsOneStepTakenBackAndDoneAgain) {
    const std::vector<action> list = actions();
    const int n = static_cast<int>(list.size());
    std::string script = "key Esc\n" + shot("done0.png");
    for (int k = 0; k < n; ++k)
        script += list[k].steps + shot("done" + std::to_string(k + 1) + ".png");
    // One more undo and redo than there are steps: past the ends nothing happens.
    for (int k = 1; k <= n + 1; ++k)
        script += (k == 2 ? undo_button : "key Ctrl+z\nwait 3\n") +
                  shot("undo" + std::to_string(k) + ".png");
    for (int k = 1; k <= n + 1; ++k)
        script += (k == 2 ? redo_button : "key Ctrl+y\nwait 3\n") +
                  shot("redo" + std::to_string(k) + ".png");
    run_result r = run_zpaint(dir.path(), {"--layout=" + GetParam()}, script);
    ASSERT_EQ(r.status, 0) << r.output;

    // The states the actions left, each one step.
    std::vector<std::vector<uint32_t>> states = {colours(picture("done0.png"))};
    std::vector<std::string> names = {"the first page"};
    for (int k = 1; k <= n; ++k) {
        std::vector<uint32_t> c = colours(picture("done" + std::to_string(k) + ".png"));
        if (c != states.back()) {
            states.push_back(c);
            names.push_back(list[k - 1].name);
        }
    }
    ASSERT_EQ(states.size(), list.size() + 1) << "every action changes the page";
    const int steps = static_cast<int>(states.size()) - 1;
    for (int k = 1; k <= n + 1; ++k) {
        int expected = std::max(steps - k, 0);
        EXPECT_TRUE(colours(picture("undo" + std::to_string(k) + ".png")) == states[expected])
            << "undo " << k << " should show the page after " << names[expected];
    }
    for (int k = 1; k <= n + 1; ++k) {
        int expected = std::min(k, steps);
        EXPECT_TRUE(colours(picture("redo" + std::to_string(k) + ".png")) == states[expected])
            << "redo " << k << " should show the page after " << names[expected];
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, UndoRedo, ::testing::Values("packed8", "packed4", "planar4"));

}  // namespace
