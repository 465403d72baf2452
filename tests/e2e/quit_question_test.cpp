// The quit question always comes; its text tells whether the picture has
// changes not saved: none at start, some after painting, none after a save,
// some again after painting once more.
#include <gtest/gtest.h>

#include <cstdlib>

#include "menu/menu_file.h"
#include "menu/menu_tables.h"
#include "platform/dos/dos_drives.h"
#include "tests/support/menu_geometry.h"
#include "tests/support/test_machine.h"

namespace {

// The question's line in its box, opened with the pointer at the screen's
// centre, above the cursor: the shots agree there or not.
bool same_box(const png_picture& a, const png_picture& b) {
    item_place box = place_of_item(226, 401, 320, 240, 640, 480);
    for (int y = 479 - box.y1; y <= 479 - box.y0; ++y)
        for (int x = box.x0; x <= box.x1; ++x)
            if (a.at(x, y) != b.at(x, y)) return false;
    return true;
}

TEST(QuitQuestion, TellsWhetherThereAreChangesNotSaved) {
    temporary_directory dir;
    install_data_files(dir);
    load_menus_in_process(dir);
    item_place save = place_of_item(211, 699, 320, 240, 640, 480);
    const std::string save_click = "click 1 " + std::to_string((save.x0 + save.x1) / 2) + " " +
                                   std::to_string(479 - (save.y0 + save.y1) / 2) + "\nwait 5\n";
    // Quit asked with the pointer at the centre, declined; a dot painted
    // far from the box.
    auto ask = [](const std::string& shot) {
        return "move 320 240\nwait 2\nkey Q\nwait 2\nshot " + shot + "\nkey n\nwait 2\n";
    };
    const std::string paint = "click 2 8 8\nwait 2\n";
    run_result r =
        run_zpaint(dir.path(), {},
                   "key Esc\nwait 2\n" + ask("start.png") + paint + ask("painted.png") +
                       "move 320 240\nkey F9\nwait 2\n" + save_click + ask("saved.png") +
                       "click 2 8 20\nwait 2\n" + ask("painted_again.png") + "key Esc\n");
    ASSERT_EQ(r.status, 0) << r.output;
    png_picture start, painted, saved, again;
    ASSERT_TRUE(read_png(dir.file("start.png"), start));
    ASSERT_TRUE(read_png(dir.file("painted.png"), painted));
    ASSERT_TRUE(read_png(dir.file("saved.png"), saved));
    ASSERT_TRUE(read_png(dir.file("painted_again.png"), again));
    EXPECT_FALSE(same_box(start, painted)) << "changes not saved are told";
    EXPECT_TRUE(same_box(start, saved)) << "after a save there are none";
    EXPECT_TRUE(same_box(painted, again)) << "painting after the save makes some again";
}

}  // namespace
