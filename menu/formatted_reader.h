// Formatted input over a stream of characters, the way the menu file is
// read: words ("%s"), numbers ("%d"), single characters ("%c", "%1s") and
// lines, with characters put back for the next read.
#pragma once

#include <cstdint>

class formatted_reader {
public:
    // The next character 0..255, or -1 at the end.
    using source = int (*)(void* context);

    formatted_reader(source next, void* context) : next_(next), context_(context) {}

    // "%c": the next character, blanks included; -1 at the end.
    int get();
    // Puts a character back; the next read sees it first.
    void unget(int c);

    // "%s": skips blanks, then reads at most room - 1 characters up to the
    // next blank, which stays unread. False at the end.
    bool word(char* out, int room);
    // The word that "%s" would read next, left unread.
    bool peek_word(char* out, int room);
    // "%1s": the next character that is not blank; -1 at the end.
    int non_blank();
    // "%d": skips blanks, then an optional sign and decimal digits, kept to
    // the low 16 bits as a 16-bit word keeps them. False when no digit comes;
    // then nothing but the blanks has been read.
    bool number(int16_t& value);
    // A line as into a buffer of `room` bytes: at most room - 1 characters,
    // the new-line included when it comes in time. Gives the count, 0 at the end.
    int line(char* out, int room);

private:
    static constexpr int pushback_room = 130;  // a whole word and what ended it

    source next_;
    void* context_;
    int pushback_[pushback_room] = {};
    int pushback_count_ = 0;
};

bool is_blank(int c);
