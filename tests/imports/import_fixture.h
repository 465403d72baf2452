// Slides and renderings built byte by byte from their format tables, a fresh
// small display to draw them on, and the expected drawing computed here:
// lines by Bresenham, polygon rows by edge crossings.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/palette.h"
#include "core/program_entry.h"
#include "driver/display_driver.h"
#include "files/picture_writer.h"
#include "imports/import_source.h"
#include "imports/polygon_fill.h"
#include "imports/rendering_import.h"
#include "imports/slide_import.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/chart/chart_display.h"
#include "tests/support/test_machine.h"

using bytes = std::vector<uint8_t>;

inline void put16(bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// A slide: the 17-byte identification text, the type byte, the level and
// the rest of the header, then the records.
struct slide_file {
    bytes b;

    static slide_file head(uint8_t level) {
        slide_file s;
        const char id[] = "AutoCAD Slide\r\n\x1a";
        s.b.assign(id, id + 17);
        s.b.push_back(0x56);
        s.b.push_back(level);
        return s;
    }
    // Largest x and y, the aspect ratio as a double, two unused words.
    static slide_file level_1(double aspect, uint16_t max_x = 639, uint16_t max_y = 479) {
        slide_file s = head(1);
        put16(s.b, max_x);
        put16(s.b, max_y);
        uint64_t bits;
        std::memcpy(&bits, &aspect, sizeof bits);
        for (int i = 0; i < 8; ++i) s.b.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        put16(s.b, 2);  // the hardware fill flag sldtoppm reads; not used here
        put16(s.b, 0x1234);
        return s;
    }
    // The aspect ratio times 10,000,000.
    static slide_file level_2(uint32_t aspect_e7, uint16_t max_x = 639, uint16_t max_y = 479) {
        slide_file s = head(2);
        put16(s.b, max_x);
        put16(s.b, max_y);
        put16(s.b, static_cast<uint16_t>(aspect_e7));
        put16(s.b, static_cast<uint16_t>(aspect_e7 >> 16));
        put16(s.b, 2);
        put16(s.b, 0x1234);
        return s;
    }
    slide_file& word(uint16_t w) {
        put16(b, w);
        return *this;
    }
    slide_file& vector(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1) {
        return word(x0).word(y0).word(x1).word(y1);
    }
    slide_file& offset_vector(int dx0, int dy0, int dx1, int dy1) {
        b.push_back(static_cast<uint8_t>(dx0));
        b.push_back(0xFB);
        b.push_back(static_cast<uint8_t>(dy0));
        b.push_back(static_cast<uint8_t>(dx1));
        b.push_back(static_cast<uint8_t>(dy1));
        return *this;
    }
    slide_file& common_endpoint(int dx, int dy) {
        b.push_back(static_cast<uint8_t>(dx));
        b.push_back(0xFE);
        b.push_back(static_cast<uint8_t>(dy));
        return *this;
    }
    slide_file& fill(int16_t x, int16_t y) {
        return word(0xFD00).word(static_cast<uint16_t>(x)).word(static_cast<uint16_t>(y));
    }
    // A solid fill: the start record, the vertices, the end record (both
    // start and end with y < 0, as drafting programs write them).
    slide_file& polygon_of(const std::vector<std::pair<int, int>>& vertices) {
        fill(0, -1);
        for (auto [x, y] : vertices) fill(static_cast<int16_t>(x), static_cast<int16_t>(y));
        return fill(0, -1);
    }
    slide_file& colour(uint8_t c) { return word(static_cast<uint16_t>(0xFF00 | c)); }
    slide_file& end() { return word(0xFC00); }
};

// A rendering: 128 header bytes with the level at 111, then the records.
struct rendering_file {
    bytes b;

    static rendering_file level(int8_t level) {
        rendering_file r;
        r.b.assign(128, 0);
        r.b[111] = static_cast<uint8_t>(level);
        return r;
    }
    rendering_file& type(uint8_t t) {
        b.push_back(t);
        return *this;
    }
    rendering_file& entry(int16_t index, int16_t red, int16_t green, int16_t blue) {
        type(8);
        for (int16_t v : {index, red, green, blue}) put16(b, static_cast<uint16_t>(v));
        return *this;
    }
    rendering_file& polygon(int16_t colour, const std::vector<std::pair<int, int>>& vertices,
                            int16_t count = -32768) {
        type(10);
        put16(b, 0x5555);
        put16(b, static_cast<uint16_t>(colour));
        put16(b, 0xAAAA);
        put16(b, static_cast<uint16_t>(count == -32768 ? vertices.size() : count));
        for (auto [x, y] : vertices) {
            put16(b, static_cast<uint16_t>(x));
            put16(b, static_cast<uint16_t>(y));
        }
        return *this;
    }
};

// The expected drawing, in picture coordinates (row 0 at the bottom).
struct expected_page {
    int width, height;
    std::vector<uint8_t> pixels;

    expected_page(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {}
    void plot(int x, int y, int c) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(c);
    }
    int at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Bresenham's line for all octants, both ends included.
    void line(int x0, int y0, int x1, int y1, int c) {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int error = dx + dy;
        for (;;) {
            plot(x0, y0, c);
            if (x0 == x1 && y0 == y1) return;
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x0 += sx;
            }
            if (twice <= dx) {
                error += dx;
                y0 += sy;
            }
        }
    }
    // Every row r of the polygon (its y values scaled by k when k != 0)
    // filled between pairs of crossings of the test row r / k.
    void polygon(const std::vector<std::pair<int, int>>& v, int c, float k = 0) {
        int low = 65535, high = 0;
        for (auto [x, y] : v) low = std::min(low, y), high = std::max(high, y);
        if (k != 0)
            low = static_cast<int>(static_cast<float>(low) * k),
            high = static_cast<int>(static_cast<float>(high) * k) + 1;
        for (int r = low; r <= high; ++r) {
            const int t = k != 0 ? static_cast<int>(static_cast<float>(r) / k) : r;
            std::vector<int> xs;
            for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
                auto [xa, ya] = v[j];
                auto [xb, yb] = v[i];
                if ((ya > t) != (yb > t)) xs.push_back(xa + (t - ya) * (xb - xa) / (yb - ya));
            }
            std::sort(xs.begin(), xs.end());
            for (size_t i = 0; i + 1 < xs.size(); i += 2) {
                if (k != 0)
                    line(static_cast<int>(static_cast<float>(xs[i]) * k), r,
                         static_cast<int>(static_cast<float>(xs[i + 1]) * k), r, c);
                else
                    line(xs[i], r, xs[i + 1], r, c);
            }
        }
    }
};

class import_test : public ::testing::Test {
protected:
    // A small screen, so that every pixel can be compared.
    void start(int width = 101, int height = 51, const std::string& layout = "packed8") {
        install_test_machine({"--screen=" + std::to_string(width) + "x" + std::to_string(height),
                              "--layout=" + layout});
        ASSERT_TRUE(init_display());
        drv_set_mode(write_replace);
        drv_set_pattern(0xFFFF);
        drv_set_colour(7);
        bios_keyboard_reset();
        polygon = polygon_buffer{};
        for (auto& e : saved_palette) e = rgb_entry{};
    }
    void SetUp() override { start(); }

    static void draw_slide(const bytes& file) {
        import_memory_source source(file.data(), file.size());
        read_slide(source);
    }
    static void draw_rendering(const bytes& file) {
        import_memory_source source(file.data(), file.size());
        read_rendering(source);
    }
    static int pixel(int x, int y) { return chart_display().page.pixel(x, y); }
    static expected_page blank() { return expected_page(picture_width, picture_height); }

    // The page against the expected drawing: the differing pixels, the first
    // few of them named.
    static ::testing::AssertionResult page_is(const expected_page& want) {
        int differ = 0;
        std::string first;
        for (int y = 0; y < want.height; ++y)
            for (int x = 0; x < want.width; ++x)
                if (pixel(x, y) != want.at(x, y) && ++differ <= 8)
                    first += " (" + std::to_string(x) + "," + std::to_string(y) +
                             ")=" + std::to_string(pixel(x, y)) + " not " +
                             std::to_string(want.at(x, y));
        if (differ == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << differ << " pixels differ:" << first;
    }
};
