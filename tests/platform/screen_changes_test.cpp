// The rectangles a window sends again after a frame: every pixel that
// changed lies in one, and a small change makes a small rectangle.
#include "platform/screen_changes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

// For gtest's messages.
void PrintTo(const screen_rect& r, std::ostream* out) {
    *out << "{" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << "}";
}

namespace {

// A frame from a grid of letters, one a pixel: '.' is one colour, any other
// letter another.
std::vector<uint32_t> frame(const std::vector<std::string>& grid) {
    // Row after row without gaps, so all rows of a grid must be equally long. An 'x' becomes
    // 0xFF000078, '.' plain 0xFF000000.
    std::vector<uint32_t> pixels;
    for (const std::string& row : grid)
        for (char c : row) pixels.push_back(c == '.' ? 0xFF000000u : 0xFF000000u | uint8_t(c));
    return pixels;
}

// The rectangles are compared as a list, so their order counts too: from the top down.
TEST(ChangedRects, SmallChangesMakeSmallRectangles) {
    const std::vector<std::string> before = {
        "........",  //
        "........",  //
        "........",  //
        "........",  //
        "........",  //
        "........",  //
    };
    // Changed rows that touch share one rectangle: columns 1-2, 1-5 and 4-5 on rows 1 to 3 give
    // {1, 1, 5, 3}. An unchanged row between them keeps them apart, until there would be more than
    // most: then columns 2 to 6 and rows 0 to 4 become the single {2, 0, 5, 5}.
    const struct {
        const char* name;
        std::vector<std::string> now;
        size_t most;
        std::vector<screen_rect> rects;
    } cases[] = {
        {"one pixel",
         {"........", "........", "...x....", "........", "........", "........"},
         8,
         {{3, 2, 1, 1}}},
        {"two pixels of a row and what lies between",
         {"........", ".x....x.", "........", "........", "........", "........"},
         8,
         {{1, 1, 6, 1}}},
        // The cursor taken from one place and drawn at another, rows in common.
        {"rows that follow one another",
         {"........", ".xx.....", ".xx.yy..", "....yy..", "........", "........"},
         8,
         {{1, 1, 5, 3}}},
        {"the corners, rows apart",
         {"x.......", "........", "........", "........", "........", ".......x"},
         8,
         {{0, 0, 1, 1}, {7, 5, 1, 1}}},
        {"the whole frame",
         {"xxxxxxxx", "xxxxxxxx", "xxxxxxxx", "xxxxxxxx", "xxxxxxxx", "xxxxxxxx"},
         8,
         {{0, 0, 8, 6}}},
        {"more than the most: one around them all",
         {"..x.....", "........", ".....x..", "........", "......x.", "........"},
         2,
         {{2, 0, 5, 5}}},
        {"as many as the most",
         {"..x.....", "........", ".....x..", "........", "........", "........"},
         2,
         {{2, 0, 1, 1}, {5, 2, 1, 1}}},
    };
    const std::vector<uint32_t> a = frame(before);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> b = frame(c.now);
        EXPECT_EQ(changed_rects(a.data(), b.data(), 8, 6, c.most), c.rects);
        // A frame compared with itself gives no rectangle at all, not an empty one.
        EXPECT_TRUE(changed_rects(b.data(), b.data(), 8, 6, c.most).empty());
    }
}

TEST(ChangedRects, EveryChangedPixelLiesInARectangleInsideTheFrame) {
    // A fixed seed, so a failing round comes back on the next run.
    std::mt19937 random(7);
    const int width = 37, height = 23;
    for (int round = 0; round < 200; ++round) {
        std::vector<uint32_t> a(size_t{width} * height), b;
        // Only the values 0, 1 and 2, which leaves 0x10 free for marking changes.
        for (uint32_t& p : a) p = static_cast<uint32_t>(random() % 3);
        b = a;
        const int changes = static_cast<int>(random() % 12);
        // Flipping 0x10 makes a value no pixel of a has, 1 becoming 17. A pixel picked twice flips
        // back and counts as unchanged, which the comparison below allows for by looking at the
        // frames and not at the picks.
        for (int k = 0; k < changes; ++k) b[random() % b.size()] ^= 0x10;
        // The most runs from 1 to 6 against up to 11 changes, so rounds both under and over the
        // limit can occur.
        const std::vector<screen_rect> rects =
            changed_rects(a.data(), b.data(), width, height, 1 + random() % 6);
        // An empty rectangle fails as well as one that leaves the frame.
        for (const screen_rect& r : rects) {
            EXPECT_TRUE(r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= width &&
                        r.y + r.h <= height);
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Unchanged pixels may lie inside a rectangle, so they are passed over; how tight
                // the rectangles are is left to the test above.
                if (a[size_t(y) * width + x] == b[size_t(y) * width + x]) continue;
                // One rectangle around the pixel is enough, and overlapping ones aren't refused.
                // With no rectangles this stays false, so a missed change fails.
                bool inside = false;
                for (const screen_rect& r : rects)
                    inside |= x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                EXPECT_TRUE(inside) << "round " << round << " pixel " << x << ", " << y;
            }
    }
}

}  // namespace
