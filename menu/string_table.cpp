/*
 * Finds texts by scanning the table to its end, so a later entry overrides an earlier one with the
 * same id, and writes them within the room their entry has.
 */
#include "menu/string_table.h"

#include <cstring>

#include "menu/menu_tables.h"

namespace {

string_entry* find_entry(int16_t id) {
    string_entry* found = nullptr;
    for (int i = 0; i < string_count; ++i)
        if (string_table[i].id == id) found = &string_table[i];
    return found;
}

}  // namespace

const char* lookup_string(int16_t id) {
    const string_entry* entry = find_entry(id);
    return entry != nullptr ? entry->text : missing_string_text;
}

char* writable_string(int16_t id) {
    string_entry* entry = find_entry(id);
    return entry != nullptr ? entry->text : nullptr;
}

int16_t string_capacity(int16_t id) {
    const string_entry* entry = find_entry(id);
    if (entry == nullptr || entry->room < 1) return 0;
    return static_cast<int16_t>(entry->room - 1);
}

bool write_string(int16_t id, std::string_view text) {
    string_entry* entry = find_entry(id);
    if (entry == nullptr || entry->room < 1) return false;
    size_t room = static_cast<size_t>(entry->room);
    size_t length = text.size() < room - 1 ? text.size() : room - 1;
    // Moved before the clearing, which could wipe a source inside the entry. With room 5, "abcdef"
    // leaves "abcd" and one zero byte, so the text stays terminated.
    if (length > 0) std::memmove(entry->text, text.data(), length);
    std::memset(entry->text + length, 0, room - length);
    return true;
}
