/*
 * Reads words, numbers and lines from a callback that gives one character at a time. Characters
 * come through get, which empties a last-in, first-out pushback store before it asks the callback;
 * word and number return the character that ended them through unget.
 */
#include "menu/formatted_reader.h"

bool is_blank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int formatted_reader::get() {
    if (pushback_count_ > 0) return pushback_[--pushback_count_];
    return next_(context_);
}

void formatted_reader::unget(int c) {
    // The end mark is not stored, so the next get asks the callback again.
    if (c < 0 || pushback_count_ == pushback_room) return;
    pushback_[pushback_count_++] = c;
}

int formatted_reader::non_blank() {
    int c = get();
    while (is_blank(c)) c = get();
    return c;
}

bool formatted_reader::word(char* out, int room) {
    int c = non_blank();
    if (c < 0 || room < 2) {
        unget(c);
        if (room > 0) out[0] = 0;
        return false;
    }
    int length = 0;
    while (c >= 0 && !is_blank(c) && length < room - 1) {
        out[length++] = static_cast<char>(c);
        c = get();
    }
    unget(c);
    out[length] = 0;
    return true;
}

bool formatted_reader::peek_word(char* out, int room) {
    if (!word(out, room)) return false;
    // Pushed back last character first, so they come out in order, ahead of the ending character
    // that word has already put back.
    int length = 0;
    while (out[length] != 0) ++length;
    while (length > 0) unget(static_cast<unsigned char>(out[--length]));
    return true;
}

bool formatted_reader::number(int16_t& value) {
    int c = non_blank();
    int sign = 0;
    if (c == '-' || c == '+') {
        sign = c;
        c = get();
    }
    if (c < '0' || c > '9') {
        // The sign goes back last because it must be read first.
        unget(c);
        if (sign != 0) unget(sign);
        return false;
    }
    uint16_t magnitude = 0;
    while (c >= '0' && c <= '9') {
        // Wraps at 65536, so "40000" gives -25536.
        magnitude = static_cast<uint16_t>(magnitude * 10u + static_cast<unsigned>(c - '0'));
        c = get();
    }
    unget(c);
    if (sign == '-') magnitude = static_cast<uint16_t>(0u - magnitude);
    value = static_cast<int16_t>(magnitude);
    return true;
}

int formatted_reader::line(char* out, int room) {
    int length = 0;
    while (length < room - 1) {
        int c = get();
        if (c < 0) break;
        out[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    if (room > 0) out[length] = 0;
    return length;
}
