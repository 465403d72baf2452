/*
 * Loads a font file into the global tables that draw_text_along reads. read_font_data does the
 * parsing and checking and returns any failure as a value, which tell turns into a message box and
 * a result of 0 or -1. load_font opens a file by name, while read_font takes a source that is
 * already open. Both release the old font first, so a failed load leaves none.
 */
#include "tools/vector_font.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "files/byte_order.h"
#include "files/picture_stream.h"
#include "files/picture_writer.h"
#include "menu/message_box.h"
#include "platform/dos/dos_stream.h"

int16_t font_header[2];
int16_t font_height;
int16_t font_index[font_index_entries];
uint16_t* font_glyphs;
int32_t font_glyph_words;

namespace {

enum : int16_t {
    message_cannot_open = 402,
    message_cannot_read = 403,
    message_no_memory = 405,
};

constexpr int name_room = 80;
// One block of glyph words; more than 32767 words is more than a block holds.
constexpr int32_t largest_block = 65534;

// A field is read whole or not at all: half a word would be a guess.
bool read_field(byte_source& source, uint8_t* bytes, size_t count) {
    return source.read(bytes, count) == count;
}

// What went wrong, so that the file can be closed before the message shows.
struct read_failure {
    int16_t message = 0;  // 0: the font is loaded
    int32_t needed = 0;   // bytes, for message 405
};

// The caller must have released the old font, since font_glyphs is overwritten here without being
// freed. The globals are set only after the last check, so a failure leaves them untouched.
read_failure read_font_data(byte_source& source) {
    uint8_t head[10];
    uint8_t index[2 * font_index_entries];
    if (!read_field(source, head, sizeof head) || !read_field(source, index, sizeof index))
        return {message_cannot_read};
    const int16_t height = static_cast<int16_t>(get_le16(head + 8));
    // A design height of 0 gives no scale.
    if (height == 0) return {message_cannot_read};
    // A stored count of 0x00010005 gives 5 words.
    const int32_t words = get_le32(head + 4) & 0xFFFF;
    const int32_t bytes = 2 * words;
    // The parentheses zero the block, so words missing from a short file read as 0. A count of
    // 32768 needs 65536 bytes, is over the limit and is reported as no memory.
    uint16_t* block = bytes <= largest_block ? new (std::nothrow) uint16_t[words]() : nullptr;
    if (block == nullptr) return {message_no_memory, bytes};
    const size_t got = source.read(block, static_cast<size_t>(bytes));
    // A count of 0 ends here too, as there is nothing to read.
    if (got == 0) {
        delete[] block;
        return {message_cannot_read};
    }
    // Converts from file order to the machine's in place; each word's two bytes are read before
    // the word is stored.
    for (int32_t i = 0; i < words; ++i)
        block[i] = get_le16(reinterpret_cast<const uint8_t*>(block + i));
    font_header[0] = static_cast<int16_t>(get_le16(head));
    font_header[1] = static_cast<int16_t>(get_le16(head + 2));
    font_height = height;
    for (int k = 0; k < font_index_entries; ++k)
        font_index[k] = static_cast<int16_t>(get_le16(index + 2 * k));
    font_glyphs = block;
    // Counts whole words only: 5 bytes read give 2. glyph_start checks the index entries, stored
    // unchecked above, against this number.
    font_glyph_words = static_cast<int32_t>(got / 2);
    return {};
}

int16_t tell(read_failure failure, const char* name) {
    if (failure.message == 0) return 0;
    if (failure.message == message_no_memory) {
        char needed[40];
        std::snprintf(needed, sizeof needed, "Needed %d bytes", static_cast<int>(failure.needed));
        message_box(message_no_memory, box_show_extra, needed);
    } else {
        message_box(failure.message, box_show_extra, name);
    }
    return -1;
}

}  // namespace

void release_font() {
    delete[] font_glyphs;
    font_glyphs = nullptr;
    font_glyph_words = 0;
}

int16_t read_font(byte_source& source, const char* name) {
    release_font();
    return tell(read_font_data(source), name);
}

int16_t load_font(char* name) {
    for (char* c = name; *c != 0; ++c)
        if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
    add_default_extension(name, "DFT", name_room);
    release_font();
    dos_stream* stream = dos_fopen(name, "rb");
    if (stream == nullptr) {
        message_box(message_cannot_open, box_show_extra, name);
        return -1;
    }
    stream_source source(stream);
    const read_failure failure = read_font_data(source);
    dos_fclose(stream);
    return tell(failure, name);
}
