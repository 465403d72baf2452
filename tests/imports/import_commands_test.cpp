// File commands 3024 and 3025: the slide or rendering named by strings 351
// and 793 or 795, with the extension added to a name without one; a file
// that is not there is passed over in silence.
#include <gtest/gtest.h>

#include "core/palette.h"
#include "files/file_commands.h"
#include "imports/polygon_fill.h"
#include "tests/files/picture_fixture.h"
#include "tests/imports/import_fixture.h"

namespace {

class ImportCommands : public picture_machine {
protected:
    void SetUp() override {
        start("packed8", "S 793 " + dots(12) + "\nS 795 " + dots(12) + "\n");
        write_string(351, "C:\\");
        polygon = polygon_buffer{};
    }
    void put(const std::string& name, const bytes& file) {
        dir.write(name, std::string(file.begin(), file.end()));
    }
};

TEST_F(ImportCommands, SlideCommandDrawsTheNamedSlide) {
    put("PLAN.SLD", slide_file::level_1(4.0 / 3.0).colour(1).vector(0, 0, 100, 50).end().b);
    write_string(793, "PLAN");
    run_file_command(3024);
    // 640 x 480: (100, 50) x 4.79 lands on (479, 239).
    EXPECT_EQ(pixel(0, 0), 1);
    EXPECT_EQ(pixel(479, 239), 1);
    EXPECT_EQ(palette[11].green, 128);  // the slide scheme
    EXPECT_EQ(message(), "");
}

TEST_F(ImportCommands, RenderingCommandDrawsTheNamedRendering) {
    rendering_file r = rendering_file::level(2);
    r.type(7).entry(4, 10, 20, 30).type(9).polygon(4, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    put("HOUSE.RND", r.b);
    write_string(795, "HOUSE.RND");
    run_file_command(3025);
    EXPECT_EQ(pixel(0, 0), 4);
    EXPECT_EQ(pixel(470, 470), 4);  // k = 47.9
    EXPECT_EQ(pixel(480, 0), 0);
    EXPECT_EQ(palette[4].blue, 30);
    EXPECT_EQ(polygon.scaled, 1);
}

TEST_F(ImportCommands, MissingFilesAreSilent) {
    const rgb_entry before = palette[1];
    write_string(793, "NONE");
    run_file_command(3024);
    write_string(795, "NONE");
    run_file_command(3025);
    EXPECT_EQ(message(), "");
    EXPECT_EQ(palette[1].red, before.red);
    EXPECT_EQ(pixel(0, 0), 0);
}

}  // namespace
