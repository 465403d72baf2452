// The screen drawn into a window's drawable: whole scales give square
// blocks of one pixel, other sizes the pixel under each drawable pixel's
// middle, the borders stay as they were, and drawing only what changed
// gives the same picture as drawing it all.
#include "platform/screen_scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr uint32_t border = 0xFFABCDEF;

struct drawable {
    int width, height;
    std::vector<uint32_t> pixels;
    drawable(int w, int h) : width(w), height(h), pixels(size_t(w) * h, border) {}
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    size_t pitch() const { return size_t(width) * sizeof(uint32_t); }
};

std::vector<uint32_t> random_picture(std::mt19937& random, int width, int height) {
    std::vector<uint32_t> p(size_t(width) * height);
    for (uint32_t& v : p) v = 0xFF000000u | (random() & 0xFFFFFF);
    return p;
}

struct placing {
    const char* name;
    int drawable_width, drawable_height;
    screen_rect target;
};

// A 9 x 7 picture: at whole scales with borders on every side, at scale 1
// filling the drawable, shrunk, and stretched by a scale that is not whole.
const placing placings[] = {
    {"scale 1, no border", 9, 7, {0, 0, 9, 7}},    {"scale 2, borders", 25, 20, {3, 2, 18, 14}},
    {"scale 3, borders", 30, 25, {1, 2, 27, 21}},  {"shrunk", 8, 6, {1, 1, 6, 4}},
    {"stretched by 13/9", 15, 12, {1, 0, 13, 11}},
};

constexpr int width = 9, height = 7;

TEST(ScaledPicture, EachDrawablePixelShowsThePicturePixelUnderItsMiddle) {
    std::mt19937 random(3);
    const std::vector<uint32_t> picture = random_picture(random, width, height);
    for (const placing& p : placings) {
        SCOPED_TRACE(p.name);
        scaled_picture scaled;
        scaled.place(width, height, p.target);
        drawable out(p.drawable_width, p.drawable_height);
        scaled.draw(picture.data(), {0, 0, width, height}, out.pixels.data(), out.pitch());
        const screen_rect& t = p.target;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                uint32_t expected = border;
                if (x >= t.x && x < t.x + t.w && y >= t.y && y < t.y + t.h) {
                    const int px = static_cast<int>(std::floor((x - t.x + 0.5) * width / t.w));
                    const int py = static_cast<int>(std::floor((y - t.y + 0.5) * height / t.h));
                    expected = picture[size_t(py) * width + px];
                }
                ASSERT_EQ(out.at(x, y), expected) << x << ", " << y;
            }
    }
}

TEST(ScaledPicture, WholeScalesMakeSquareBlocks) {
    std::mt19937 random(4);
    const std::vector<uint32_t> picture = random_picture(random, width, height);
    for (int scale : {1, 2, 3, 4}) {
        SCOPED_TRACE(scale);
        scaled_picture scaled;
        const screen_rect target{2, 1, width * scale, height * scale};
        scaled.place(width, height, target);
        drawable out(width * scale + 4, height * scale + 2);
        scaled.draw(picture.data(), {0, 0, width, height}, out.pixels.data(), out.pitch());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int j = 0; j < scale; ++j)
                    for (int i = 0; i < scale; ++i)
                        ASSERT_EQ(out.at(2 + x * scale + i, 1 + y * scale + j),
                                  picture[size_t(y) * width + x]);
        // Pixels (4, 5) and (5, 5) are shown by a block of scale x 2 scale.
        const screen_rect s = scaled.shown({4, 5, 2, 1});
        EXPECT_EQ(s.x, 2 + 4 * scale);
        EXPECT_EQ(s.y, 1 + 5 * scale);
        EXPECT_EQ(s.w, 2 * scale);
        EXPECT_EQ(s.h, scale);
    }
}

// Frames with a few small changes, drawn over the last one's picture only
// where they changed, each at every placing: the drawable then matches the
// frame drawn whole, borders included; parts drawn through a buffer of
// their own (as for a drawable of another pixel format) alike.
TEST(ScaledPicture, DrawingOnlyTheChangesMatchesDrawingItAll) {
    std::mt19937 random(5);
    for (const placing& p : placings) {
        SCOPED_TRACE(p.name);
        scaled_picture scaled;
        scaled.place(width, height, p.target);
        std::vector<uint32_t> shown = random_picture(random, width, height);
        drawable direct(p.drawable_width, p.drawable_height);
        drawable buffered = direct;
        scaled.draw(shown.data(), {0, 0, width, height}, direct.pixels.data(), direct.pitch());
        buffered = direct;
        for (int frame = 0; frame < 50; ++frame) {
            std::vector<uint32_t> now = shown;
            for (int k = static_cast<int>(random() % 4); k > 0; --k) {
                const int x = static_cast<int>(random() % width);
                const int y = static_cast<int>(random() % height);
                for (int dy = 0; dy < 2 && y + dy < height; ++dy)
                    now[size_t(y + dy) * width + x] ^= 0x00FF00;
            }
            for (const screen_rect& r : changed_rects(shown.data(), now.data(), width, height)) {
                scaled.draw(now.data(), r, direct.pixels.data(), direct.pitch());
                const screen_rect s = scaled.shown(r);
                std::vector<uint32_t> part(size_t(std::max(s.w, 0)) * std::max(s.h, 0));
                scaled.draw(now.data(), r, part.data(), size_t(s.w) * sizeof(uint32_t), s.x, s.y);
                for (int y = 0; y < s.h; ++y)
                    for (int x = 0; x < s.w; ++x)
                        buffered.pixels[size_t(s.y + y) * buffered.width + s.x + x] =
                            part[size_t(y) * s.w + x];
            }
            drawable whole(p.drawable_width, p.drawable_height);
            scaled.draw(now.data(), {0, 0, width, height}, whole.pixels.data(), whole.pitch());
            ASSERT_EQ(direct.pixels, whole.pixels) << "frame " << frame;
            ASSERT_EQ(buffered.pixels, whole.pixels) << "frame " << frame;
            shown = now;
        }
    }
}

}  // namespace
