/*
 * Encodes the whole picture in memory at 8 bits an index and opens the file only afterwards, so a
 * picture the encoder refuses leaves an existing file of that name untouched.
 */
#include "platform/png_file.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/png_codec.h"

bool write_indexed_png(const std::string& path, const indexed_image& image, const rgb8* palette,
                       int colours, std::string& error) {
    std::vector<uint8_t> entries;
    for (int i = 0; i < colours; ++i)
        entries.insert(entries.end(), {palette[i].red, palette[i].green, palette[i].blue});
    std::vector<uint8_t> bytes;
    std::string why;
    const auto rows = [&image](int y, uint8_t* indexes) {
        std::memcpy(indexes, image.pixels.data() + static_cast<size_t>(image.width) * y,
                    static_cast<size_t>(image.width));
    };
    if (!encode_indexed_png(image.width, image.height, 8, rows, entries.data(), colours, bytes,
                            why)) {
        error = "cannot write " + path + ": " + why;
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may reach the disk only on closing, so a full disk can show up here after
    // fwrite has reported success.
    if (file != nullptr && std::fclose(file) != 0) ok = false;
    if (!ok) error = "cannot write " + path;
    return ok;
}
