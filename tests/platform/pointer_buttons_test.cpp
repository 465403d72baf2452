// The mouse buttons as every presenter hands them to the stand-in pointer:
// the code of the latest button still held, and each change queued where
// it happened so that quick clicks all reach the program.
#include "platform/pointer_buttons.h"

#include <gtest/gtest.h>

#include <vector>

// For gtest's messages.
void PrintTo(const button_change& c, std::ostream* out) {
    *out << "{" << c.x << ", " << c.y << ", code " << c.code << "}";
}

namespace {

constexpr size_t left = 0, middle = 1, right = 2, side = 3;

struct press {
    size_t button;
    bool down;
    int x, y;
};

// What the program reads at each poll until the queue is empty, with the
// mouse resting at (500, 400) meanwhile.
std::vector<button_change> polls(button_queue& queue, size_t count) {
    std::vector<button_change> read;
    for (size_t i = 0; i < count; ++i) read.push_back(queue.next(500, 400));
    return read;
}

TEST(ButtonQueue, EveryChangeReachesThePollsInOrderWhereItHappened) {
    // The default mapping: left 2, middle 1, right 4, side 3.
    const struct {
        const char* name;
        std::vector<press> presses;
        std::vector<button_change> read;  // the polls after them
    } cases[] = {
        {"a click between two polls",
         {{left, true, 10, 20}, {left, false, 11, 21}},
         {{10, 20, 2}, {11, 21, 0}, {500, 400, 0}}},
        {"the latest held button counts, and the one before when it is let go",
         {{left, true, 1, 1}, {right, true, 2, 2}, {right, false, 3, 3}, {left, false, 4, 4}},
         {{1, 1, 2}, {2, 2, 4}, {3, 3, 2}, {4, 4, 0}, {500, 400, 0}}},
        {"the earlier button let go while the later one is held changes nothing",
         {{middle, true, 5, 5}, {side, true, 6, 6}, {middle, false, 7, 7}},
         {{5, 5, 1}, {6, 6, 3}, {500, 400, 3}}},
        {"a release of a button never pressed changes nothing",
         {{right, false, 8, 8}},
         {{500, 400, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        button_queue queue{button_mapping{}};
        for (const press& p : c.presses) queue.change(p.button, p.down, p.x, p.y);
        EXPECT_EQ(polls(queue, c.read.size()), c.read);
    }
}

TEST(ButtonQueue, ChangeSaysWhetherTheCodeChanged) {
    button_queue queue{button_mapping{}};
    EXPECT_TRUE(queue.change(left, true, 0, 0));
    EXPECT_TRUE(queue.change(right, true, 0, 0));
    EXPECT_FALSE(queue.change(left, false, 0, 0));  // right still held, still code 4
    EXPECT_TRUE(queue.change(right, false, 0, 0));
    EXPECT_FALSE(queue.change(right, false, 0, 0));
}

TEST(ButtonQueue, AButtonMappedToNothingIsIgnored) {
    button_mapping mapping;
    ASSERT_TRUE(parse_button_mapping("2043", mapping));
    button_queue queue{mapping};
    EXPECT_FALSE(queue.change(middle, true, 1, 1));
    EXPECT_TRUE(queue.change(left, true, 2, 2));
    // Let go, the middle button does not take the left one's place.
    EXPECT_FALSE(queue.change(middle, false, 3, 3));
    EXPECT_EQ(polls(queue, 2), (std::vector<button_change>{{2, 2, 2}, {500, 400, 2}}));
}

TEST(ButtonQueue, ChangesBeyondTheQueueAreDroppedAndTheCodeStillFollows) {
    button_queue queue{button_mapping{}};
    for (size_t i = 0; i < button_queue::limit + 10; ++i)
        queue.change(left, i % 2 == 0, static_cast<int>(i), 0);
    // An even count of changes ends with the button up.
    std::vector<button_change> read = polls(queue, button_queue::limit + 1);
    for (size_t i = 0; i < button_queue::limit; ++i)
        EXPECT_EQ(read[i], (button_change{static_cast<int>(i), 0, i % 2 == 0 ? 2 : 0})) << i;
    EXPECT_EQ(read.back(), (button_change{500, 400, 0}));
}

}  // namespace
