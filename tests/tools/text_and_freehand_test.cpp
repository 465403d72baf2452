// Freehand painting and the text tool's typing and placement.
#include <string>

#include "core/palette.h"
#include "tests/tools/painting_fixture.h"
#include "tools/brush_state.h"
#include "tools/text_tool.h"
#include "tools/tool_dispatcher.h"
#include "tools/tool_state.h"

namespace {

// Freehand strokes run whole through run_tool. Each test lists the pointer moves that follow the
// start and then compares the page with the pixels it expects.
class freehand_test : public painting_test {
protected:
    // Plays `steps` as one stroke that starts at (100, 100) with button 2 down, so that point
    // belongs to every expected picture. The release added at the end is what lets a tool that
    // runs while the button is held return.
    void stroke(int16_t tool, std::vector<input_step> steps) {
        steps.push_back(release());
        // Queued before start_at, which detaches the player while it waits for the pointer event;
        // the first step is therefore still unplayed when the tool begins.
        player_.play(steps);
        start_at(100, 100, 2);
        run_tool(tool);
    }
};

TEST_F(freehand_test, DotsWhereThePointerWas) {
    stroke(2010, {move_to(110, 100), move_to(120, 105)});
    EXPECT_EQ(painted(), (pixel_set{{100, 100}, {110, 100}, {120, 105}}));
}

TEST_F(freehand_test, StrokesJoinThePoints) {
    stroke(2011, {move_to(110, 100), move_to(110, 103)});
    pixel_set expected;
    for (int x = 100; x <= 110; ++x) expected.insert({x, 100});
    // Starts at 101 because the corner (110, 100) is already in the row: 11 pixels across and 3 up
    // make 14.
    for (int y = 101; y <= 103; ++y) expected.insert({110, y});
    EXPECT_EQ(painted(), expected);
}

TEST_F(freehand_test, ColourSteppingIsUndoneWhenTheStrokeEnds) {
    drawing_flags = flag_colour_step;
    // Three colours, 10 to 12, entered at 11: the first step gives 12 and the next wraps to 10.
    range_first = 10;
    range_last = 12;
    colour_1 = 11;
    stroke(2010, {move_to(101, 100), move_to(102, 100), move_to(103, 100)});
    // One step before each dot. The start is dotted twice (the poll that
    // sees the first move comes one later): 12 then 10 at 100, then 11, 12, 10.
    EXPECT_EQ(pixel(100, 100), 10);
    EXPECT_EQ(pixel(101, 100), 11);
    EXPECT_EQ(pixel(102, 100), 12);
    EXPECT_EQ(pixel(103, 100), 10);
    // The five steps end on colour 10, so finding 11 here shows that the starting colour was put
    // back.
    EXPECT_EQ(colour_1, 11);
}

TEST_F(freehand_test, SprayDensityBelowTheDrawEndsTheStrokeEarly) {
    drawing_flags = flag_spray;
    spray_density = -1;  // every draw (0 .. 31) is above it
    stroke(2010, {move_to(110, 100), move_to(120, 100)});
    EXPECT_TRUE(painted().empty());
    // The tool returned with steps still queued, so it was the draw and not the release that ended
    // the stroke.
    EXPECT_FALSE(player_.finished());
}

TEST_F(freehand_test, SprayDensityOfThirtyOneNeverEndsEarly) {
    drawing_flags = flag_spray;
    spray_density = 31;
    // With no radius each sprayed dot falls on the pointer itself, which makes the expected pixels
    // exact whatever the random numbers are.
    spray_radius = 0;
    stroke(2010, {move_to(110, 100), move_to(120, 100)});
    EXPECT_EQ(painted(), (pixel_set{{100, 100}, {110, 100}, {120, 100}}));
    EXPECT_TRUE(player_.finished());
}

class text_tool_test : public painting_test {
protected:
    // One key press for each character, control characters such as \b and \r included. All carry
    // the same scan code, so only the character part tells them apart.
    std::vector<input_step> typing(const std::string& keys) {
        std::vector<input_step> steps;
        for (char c : keys) steps.push_back(type_key(bios_key(uint8_t(c), 0x1E)));
        return steps;
    }
};

TEST_F(text_tool_test, TypesWithBackspaceUntilEnterThenPlaces) {
    // The button that started the tool is held while typing.
    std::vector<input_step> steps = typing("AB\bC\r");
    // The first release ends the press that started the tool; the press and release after it place
    // the text.
    steps.insert(steps.end(), {release(), press(2), release()});
    player_.play(steps);
    start_at(100, 100, 2);
    run_tool(2025);
    EXPECT_STREQ(text_buffer, "AC");
    EXPECT_TRUE(player_.finished());
    // Without a font nothing is drawn, and every preview was undone.
    EXPECT_TRUE(painted().empty());
}

TEST_F(text_tool_test, EscapeAbandonsTheText) {
    std::vector<input_step> steps = typing("AB");
    steps.push_back(type_key(escape_key()));
    steps.push_back(release());
    player_.play(steps);
    start_at(100, 100, 2);
    run_tool(2025);
    // The tool ends at once, the button still down.
    EXPECT_EQ(pointer_buttons, 2);
    EXPECT_TRUE(painted().empty());
}

TEST_F(text_tool_test, EntryStopsByItselfAtEightyNineCharacters) {
    // Six keys more than the entry takes and no Enter, so only the length limit can end it.
    std::vector<input_step> steps = typing(std::string(95, 'x'));
    player_.play(steps);
    int16_t x0 = 50, y0 = 50, x1 = 66, y1 = 50;
    text_buffer[0] = 0;
    EXPECT_EQ(enter_text(x0, y0, x1, y1, text_buffer, 0), 0);
    EXPECT_EQ(std::string(text_buffer), std::string(89, 'x'));
    EXPECT_TRUE(painted().empty());
}

TEST_F(text_tool_test, KeysWithoutAPrintableCharacterTypeNothing) {
    // Up, F1, Ctrl+Z, Ctrl+Y, Ctrl+A and Ctrl+Backspace (Delete) around an A.
    player_.play({type_key(bios_key(0, 0x48)), type_key(bios_key(0, 0x3B)),
                  type_key(bios_key(26, 0x2C)), type_key(bios_key('A', 0x1E)),
                  type_key(bios_key(25, 0x15)), type_key(bios_key(1, 0x1E)),
                  type_key(bios_key(127, 0x0E)), type_key(bios_key('\r', 0x1C))});
    int16_t x0 = 50, y0 = 50, x1 = 66, y1 = 50;
    text_buffer[0] = 0;
    EXPECT_EQ(enter_text(x0, y0, x1, y1, text_buffer, 0), 0);
    // The A outlasts the Ctrl+Backspace typed after it: code 127 neither adds a character nor
    // deletes one, unlike \b.
    EXPECT_EQ(std::string(text_buffer), "A");
}

TEST_F(text_tool_test, ABaselineDraggedToNothingLiesHorizontally) {
    drawing_flags = flag_text_baseline;
    std::vector<input_step> steps = typing("A\r");
    // Press and release come with no move between them, so the dragged baseline has no length and
    // the tool lays one that is char_width long to the right.
    steps.insert(steps.end(), {release(), press(2), release()});
    player_.play(steps);
    start_at(100, 100, 2);
    run_tool(2025);
    EXPECT_EQ(figure.x1, figure.x0 + char_width);
    EXPECT_EQ(figure.y1, figure.y0);
    EXPECT_TRUE(player_.finished());
}

TEST_F(text_tool_test, TextFlagsFollowSlantAndUnderline) {
    drawing_flags = flag_text_slant | flag_text_underline;
    player_.play({type_key(escape_key())});
    start_at(100, 100, 2);
    run_tool(2025);
    // Slant is 4 and underline is 1, the bits draw_text_along takes in its flags. They are set
    // even though Escape abandons the text before a character is typed.
    EXPECT_EQ(text_flags, 5);
}

}  // namespace
