#include "platform/png_codec.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

// libpng reports errors by longjmp: the routines that call it keep their
// C++ objects in the caller's frame, reached through the job.
struct error_text {
    char text[160] = "";
};

void on_error(png_structp png, png_const_charp message) {
    auto* error = static_cast<error_text*>(png_get_error_ptr(png));
    if (error != nullptr) std::snprintf(error->text, sizeof error->text, "%s", message);
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

struct memory_reader {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t at = 0;
};

void read_bytes(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<memory_reader*>(png_get_io_ptr(png));
    if (count > reader->size - reader->at) png_error(png, "the file ends early");
    std::memcpy(out, reader->data + reader->at, count);
    reader->at += count;
}

struct decode_job {
    memory_reader reader;
    error_text error;
    png_uint_32 max_width = 0, max_height = 0;
    png_pixels* out = nullptr;
    std::vector<png_bytep> rows;
};

bool run_decode(decode_job* job) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &job->error, on_error, on_warning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &job->reader, read_bytes);
    png_set_user_limits(png, job->max_width, job->max_height);
    png_read_info(png, info);
    png_pixels& out = *job->out;
    out.width = static_cast<int>(png_get_image_width(png, info));
    out.height = static_cast<int>(png_get_image_height(png, info));
    const int depth = png_get_bit_depth(png, info);
    const int type = png_get_color_type(png, info);
    out.indexed = type == PNG_COLOR_TYPE_PALETTE;
    if (out.indexed) {
        png_colorp entries = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &entries, &count) == 0 || count < 1)
            png_error(png, "an indexed picture without a palette");
        out.palette.resize(static_cast<size_t>(3 * count));
        for (int i = 0; i < count; ++i) {
            out.palette[3 * i] = entries[i].red;
            out.palette[3 * i + 1] = entries[i].green;
            out.palette[3 * i + 2] = entries[i].blue;
        }
        png_bytep alpha = nullptr;
        int alphas = 0;
        if (png_get_tRNS(png, info, &alpha, &alphas, nullptr) != 0 && alpha != nullptr)
            out.palette_alpha.assign(alpha, alpha + alphas);
        png_set_packing(png);
    } else {
        if (depth == 16) png_set_strip_16(png);
        if ((type & PNG_COLOR_MASK_COLOR) == 0) {
            if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
            png_set_gray_to_rgb(png);
        }
        if (png_get_valid(png, info, PNG_INFO_tRNS) != 0)
            png_set_tRNS_to_alpha(png);
        else if ((type & PNG_COLOR_MASK_ALPHA) == 0)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t per_pixel = out.indexed ? 1 : 4;
    const size_t row_bytes = per_pixel * static_cast<size_t>(out.width);
    if (png_get_rowbytes(png, info) != row_bytes) png_error(png, "an unexpected row layout");
    out.pixels.resize(row_bytes * static_cast<size_t>(out.height));
    job->rows.resize(static_cast<size_t>(out.height));
    for (int y = 0; y < out.height; ++y) job->rows[y] = out.pixels.data() + row_bytes * y;
    png_read_image(png, job->rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

void write_bytes(png_structp png, png_bytep data, png_size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

void flush_nothing(png_structp) {}

struct encode_job {
    error_text error;
    png_uint_32 width = 0, height = 0;
    int bit_depth = 8;
    std::vector<png_color> palette;
    std::vector<png_bytep> rows;
    std::vector<uint8_t>* out = nullptr;
};

bool run_encode(encode_job* job) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &job->error, on_error, on_warning);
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
    png_set_write_fn(png, job->out, write_bytes, flush_nothing);
    png_set_IHDR(png, info, job->width, job->height, job->bit_depth, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, job->palette.data(), static_cast<int>(job->palette.size()));
    png_write_info(png, info);
    // Rows are given one index a byte; libpng packs them to the bit depth.
    png_set_packing(png);
    png_write_image(png, job->rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool has_png_signature(const uint8_t* data, size_t size) {
    return size >= png_signature_bytes && png_sig_cmp(data, 0, png_signature_bytes) == 0;
}

bool decode_png(const uint8_t* data, size_t size, int max_width, int max_height, png_pixels& out,
                std::string& error) {
    out = png_pixels{};
    decode_job job;
    job.reader.data = data;
    job.reader.size = size;
    job.max_width = static_cast<png_uint_32>(max_width);
    job.max_height = static_cast<png_uint_32>(max_height);
    job.out = &out;
    if (!run_decode(&job)) {
        error = job.error.text[0] != 0 ? job.error.text : "libpng could not start";
        out = png_pixels{};
        return false;
    }
    return true;
}

bool encode_indexed_png(int width, int height, int bit_depth, const uint8_t* indexes,
                        const uint8_t* palette, int colours, std::vector<uint8_t>& out,
                        std::string& error) {
    encode_job job;
    job.width = static_cast<png_uint_32>(width);
    job.height = static_cast<png_uint_32>(height);
    job.bit_depth = bit_depth;
    job.out = &out;
    for (int i = 0; i < colours; ++i)
        job.palette.push_back(png_color{palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]});
    for (int y = 0; y < height; ++y)
        job.rows.push_back(const_cast<png_bytep>(indexes + static_cast<size_t>(width) * y));
    out.clear();
    if (!run_encode(&job)) {
        error = job.error.text[0] != 0 ? job.error.text : "libpng could not start";
        out.clear();
        return false;
    }
    return true;
}
