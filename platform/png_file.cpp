#include "platform/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace {

// Kept free of C++ objects: libpng reports errors by longjmp.
bool write_png_stream(FILE* file, png_uint_32 width, png_uint_32 height, png_bytep* rows,
                      png_color* entries, int colours) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, entries, colours);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_indexed_png(const std::string& path, const indexed_image& image, const rgb8* palette,
                       int colours, std::string& error) {
    std::vector<png_color> entries(static_cast<size_t>(colours));
    for (int i = 0; i < colours; ++i)
        entries[static_cast<size_t>(i)] = {palette[i].red, palette[i].green, palette[i].blue};
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (int r = 0; r < image.height; ++r)
        rows[static_cast<size_t>(r)] =
            const_cast<png_bytep>(image.pixels.data() + static_cast<size_t>(r) * image.width);
    FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file != nullptr && write_png_stream(file, static_cast<png_uint_32>(image.width),
                                                  static_cast<png_uint_32>(image.height),
                                                  rows.data(), entries.data(), colours);
    if (file != nullptr && std::fclose(file) != 0) ok = false;
    if (!ok) error = "cannot write " + path;
    return ok;
}
