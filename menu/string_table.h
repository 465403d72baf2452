// Texts by string id: the lookup every part of the program uses, and the
// only way to change a text, which keeps each write inside its entry.
#pragma once

#include <cstdint>
#include <string_view>

// What every absent id reads as. It is never written.
inline constexpr char missing_string_text[] = "str_err";

// The text of the last entry with this id, or missing_string_text.
const char* lookup_string(int16_t id);

// The text of the last entry with this id for editing in place, or nullptr
// when the id is absent. At most string_capacity(id) characters fit.
char* writable_string(int16_t id);
// Characters the entry can hold besides its terminator; 0 when absent.
int16_t string_capacity(int16_t id);

// Replaces the text of the last entry with this id by `text`, cut to the
// entry's room; the rest of the room is cleared. `text` may lie in the
// entry itself. False, and nothing written, when the id is absent.
bool write_string(int16_t id, std::string_view text);
