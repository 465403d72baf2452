// A stand-in machine of a chosen layout with drive C in a fresh directory
// and a menu file holding the message texts, plus helpers to paint, read
// and compare pixels and to take native files apart.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/input.h"
#include "core/program_entry.h"
#include "driver/display_driver.h"
#include "menu/menu_file.h"
#include "menu/string_table.h"
#include "platform/chart/chart_display.h"
#include "platform/dos/dos_drives.h"
#include "tests/support/test_machine.h"

// Sets up the state that picture tests start from and gives them ways to look at the result. The
// start method writes the menu file, points the DOS layer at the temporary directory, brings up
// the chosen display and loads the menu. It then blanks messages 327 and 328, so that what message
// and message_name return later was put there by the code under test. Pixels go straight to the
// chart display's page, and raw file bytes come back through file_bytes for le16 and le32 to
// decode.
inline std::string dots(size_t n) {
    return std::string(n, '.');
}

inline std::string picture_menu_text() {
    return "C 0 0 0 0\nC 15 255 255 255\n"
           "S 327 " +
           dots(40) + "\nS 328 " + dots(40) +
           "\nS 402 Cannot open the file:\nS 403 Cannot read the file:\n"
           "S 404 Cannot write the file:\nS 406 Cannot close the file:\n"
           "S 351 " +
           dots(63) + "\nS 371 " + dots(63) + "\nS 381 " + dots(63) + "\nS 603 " + dots(12) +
           "\nS 604 " + dots(12) + "\nS 606 " + dots(12) + "\nS 607 " + dots(12) + "\nS 836 " +
           dots(12) + "\nS 840 " + dots(12) + "\nS 391 " + dots(13) + "\nS 392 " + dots(13) +
           "\nS 393 " + dots(13) + "\nS 394 " + dots(13) + "\nS 395 " + dots(13) +
           "\nS 398 [Drives]\n";
}

class picture_machine : public ::testing::Test {
protected:
    void start(const std::string& layout, const std::string& more_menu = "") {
        // The fixed menu text ends in a newline, so more_menu can begin with a new entry. The file
        // must exist before load_menu_file runs below.
        dir.write("PAINT_MN.DAT", picture_menu_text() + more_menu);
        dos_reset(dir.path().c_str());
        install_test_machine({"--layout=" + layout});
        ASSERT_TRUE(init_display());
        ASSERT_TRUE(load_menu_file());
        scroll_margin = 32767;  // files never fit the window: no placement
        write_string(327, "");
        write_string(328, "");
    }
    static uint8_t pixel(int x, int y) { return chart_display().page.pixel(x, y); }
    static void set_pixel(int x, int y, int v) {
        auto& page = chart_display_for_tests().page;
        // The value is cut to the colours the layout can hold: 0x1F becomes 15 on a sixteen-colour
        // page. Expected values need the same mask.
        page.set_pixel(x, y, static_cast<uint8_t>(v & page.colour_mask()));
    }
    // Depends on nothing but the position, so a test can work out the expected pixel after the
    // page was cleared. For x = 3, y = 2 it gives 21 + 26 + 1 = 48.
    static int pattern(int x, int y) { return (x * 7 + y * 13 + (x * y) % 5) & 0xFF; }
    static void paint_pattern() {
        for (int y = 0; y < picture_height; ++y)
            for (int x = 0; x < picture_width; ++x) set_pixel(x, y, pattern(x, y));
    }
    static std::string message() { return lookup_string(327); }
    static std::string message_name() { return lookup_string(328); }
    std::string message_text(int id) { return lookup_string(static_cast<int16_t>(id)); }
    temporary_directory dir;
};

inline uint32_t le32(const std::vector<uint8_t>& f, size_t at) {
    // Low byte first: 00 03 00 00 gives 768. The top byte is widened before the shift because 0x80
    // or more would not fit a signed int. The caller makes sure that four bytes exist at this
    // offset.
    return f[at] | (f[at + 1] << 8) | (f[at + 2] << 16) | (static_cast<uint32_t>(f[at + 3]) << 24);
}
inline uint16_t le16(const std::vector<uint8_t>& f, size_t at) {
    return static_cast<uint16_t>(f[at] | (f[at + 1] << 8));
}
inline std::vector<uint8_t> file_bytes(const temporary_directory& dir, const std::string& name) {
    std::string s = dir.read(name);
    return std::vector<uint8_t>(s.begin(), s.end());
}
