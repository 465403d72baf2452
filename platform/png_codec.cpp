/*
 * Decodes PNG bytes through libpng into indexes or four-byte pixels, and builds indexed PNGs chunk
 * by chunk around a stream that piece_deflater compresses. For decoding, decode_png fills a
 * decode_job and run_decode drives libpng, which calls back into read_bytes and on_error through
 * the pointers it was given. For encoding, encode_indexed_png lays the packed rows in one buffer,
 * tells the deflater after each row how far it may read, then has put_chunk wrap the finished
 * stream.
 */
#include "platform/png_codec.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "platform/deflate_pieces.h"

namespace {

constexpr uint8_t png_signature[png_signature_bytes] = {0x89, 0x50, 0x4E, 0x47,
                                                        0x0D, 0x0A, 0x1A, 0x0A};
// The compressed stream goes into IDAT chunks of at most this many bytes.
constexpr size_t idat_bytes = size_t{1} << 20;

// libpng reports errors by longjmp: the routines that call it keep their
// C++ objects in the caller's frame, reached through the job.
struct error_text {
    // Still empty after a failure when libpng gave no message; decode_png then supplies one of its
    // own. Longer messages are cut to 159 characters.
    char text[160] = "";
};

// libpng does not expect this to return: the jump lands at the setjmp in run_decode, which frees
// libpng's structures. The text is copied first, since the message need not outlive them.
void on_error(png_structp png, png_const_charp message) {
    auto* error = static_cast<error_text*>(png_get_error_ptr(png));
    if (error != nullptr) std::snprintf(error->text, sizeof error->text, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are dropped and decoding goes on; without a handler libpng would print them.
void on_warning(png_structp, png_const_charp) {}

struct memory_reader {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t at = 0;
};

void read_bytes(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<memory_reader*>(png_get_io_ptr(png));
    // Since `at` never passes `size`, the subtraction cannot wrap, while `at + count` could.
    // png_error does not return, so a short file never reaches the copy.
    if (count > reader->size - reader->at) png_error(png, "the file ends early");
    std::memcpy(out, reader->data + reader->at, count);
    reader->at += count;
}

// Lives in decode_png's frame, so its vectors are destroyed normally even when an error jumps out
// of the middle of run_decode.
struct decode_job {
    memory_reader reader;
    error_text error;
    png_uint_32 max_width = 0, max_height = 0;
    png_pixels* out = nullptr;
    // Point into out->pixels, which must not be resized once they are set.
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
    // Returns 0 when first called; an error in a libpng call below comes back here with 1. `png`
    // and `info` do not change in between, so both still hold good values for the clean-up.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &job->reader, read_bytes);
    // Has to precede png_read_info, which checks the size in the header against these limits
    // before any pixel memory is taken.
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
        // tRNS may cover fewer entries than the palette has; the rest are opaque, and
        // palette_alpha simply stays shorter.
        if (png_get_tRNS(png, info, &alpha, &alphas, nullptr) != 0 && alpha != nullptr)
            out.palette_alpha.assign(alpha, alpha + alphas);
        // Spreads 1, 2 and 4 bit pixels to a byte each without scaling them, so that they stay
        // palette indexes.
        png_set_packing(png);
    } else {
        if (depth == 16) png_set_strip_16(png);
        // Grey is first scaled to the full range, a 4-bit 0xA becoming 0xAA, then repeated in red,
        // green and blue.
        if ((type & PNG_COLOR_MASK_COLOR) == 0) {
            if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
            png_set_gray_to_rgb(png);
        }
        // Each case ends with four channels: a transparent colour turns into alpha, a picture with
        // no alpha gets 0xFF, and one that has alpha needs nothing.
        if (png_get_valid(png, info, PNG_INFO_tRNS) != 0)
            png_set_tRNS_to_alpha(png);
        else if ((type & PNG_COLOR_MASK_ALPHA) == 0)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    // Makes png_get_rowbytes count the converted rows instead of those in the file, so it must
    // follow all the settings above.
    png_read_update_info(png, info);
    const size_t per_pixel = out.indexed ? 1 : 4;
    const size_t row_bytes = per_pixel * static_cast<size_t>(out.width);
    // The buffer is sized from row_bytes, so a longer converted row would be written past its end.
    // Five pixels take 5 bytes when indexed, otherwise 20.
    if (png_get_rowbytes(png, info) != row_bytes) png_error(png, "an unexpected row layout");
    out.pixels.resize(row_bytes * static_cast<size_t>(out.height));
    job->rows.resize(static_cast<size_t>(out.height));
    for (int y = 0; y < out.height; ++y) job->rows[y] = out.pixels.data() + row_bytes * y;
    png_read_image(png, job->rows.data());
    // Reads on to the end chunk, so a file cut off after its pixels still fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

void put_be32(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v >> 24);
    at[1] = static_cast<uint8_t>(v >> 16);
    at[2] = static_cast<uint8_t>(v >> 8);
    at[3] = static_cast<uint8_t>(v);
}

// A chunk: its length, its type, the data and the CRC of type and data.
void put_chunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data, size_t size) {
    // The 12 bytes are length, type and CRC, four each. `data` must not point into `out`, whose
    // storage may move when it grows.
    const size_t at = out.size();
    out.resize(at + 12 + size);
    uint8_t* chunk = out.data() + at;
    put_be32(chunk, static_cast<uint32_t>(size));
    std::memcpy(chunk + 4, type, 4);
    // IEND comes with a null pointer and no data.
    if (size > 0) std::memcpy(chunk + 8, data, size);
    put_be32(chunk + 8 + size,
             static_cast<uint32_t>(crc32(0, chunk + 4, static_cast<uInt>(size + 4))));
}

// Packs one index a byte into `bit_depth` bits each, the leftmost pixel in
// the high bits.
void pack_row(const uint8_t* indexes, int width, int bit_depth, uint8_t* out) {
    const int per_byte = 8 / bit_depth;
    const unsigned mask = (1u << bit_depth) - 1;
    for (int x = 0; x < width; x += per_byte) {
        unsigned byte = 0;
        for (int i = 0; i < per_byte; ++i) {
            // Places past the width become 0 bits, and the mask keeps too large an index out of
            // its neighbours. At 2 bits, the indexes 1, 2, 3, 0, 1 give 0x6C and 0x40.
            const unsigned v = x + i < width ? indexes[x + i] & mask : 0;
            byte |= v << (8 - bit_depth * (i + 1));
        }
        *out++ = static_cast<uint8_t>(byte);
    }
}

// Read when an encode makes its deflater, so a change counts from the next encode on.
int encoder_threads = 0;

}  // namespace

bool has_png_signature(const uint8_t* data, size_t size) {
    // The size is tested first because png_sig_cmp reads all eight bytes.
    return size >= png_signature_bytes && png_sig_cmp(data, 0, png_signature_bytes) == 0;
}

bool decode_png(const uint8_t* data, size_t size, int max_width, int max_height, png_pixels& out,
                std::string& error) {
    // run_decode sets the palettes only for indexed files, so those of an earlier picture have to
    // go.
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

void set_png_encoder_threads(int threads) {
    encoder_threads = threads;
}

// `out` is cleared at the start and filled only after compression has succeeded, so it is empty
// whenever this returns false.
bool encode_indexed_png(int width, int height, int bit_depth, const png_row_source& rows,
                        const uint8_t* palette, int colours, std::vector<uint8_t>& out,
                        std::string& error) {
    out.clear();
    if (width < 1 || height < 1 || width > png_largest_side || height > png_largest_side) {
        error = "no picture of that size";
        return false;
    }
    if (bit_depth != 1 && bit_depth != 2 && bit_depth != 4 && bit_depth != 8) {
        error = "no such bit depth";
        return false;
    }
    if (colours < 1 || colours > (1 << bit_depth)) {
        error = "no palette of that size";
        return false;
    }
    // The rows as the format filters them: a filter byte of 0 (none), then
    // the packed indexes.
    const size_t packed = (static_cast<size_t>(width) * bit_depth + 7) / 8;
    // Rows start on whole bytes: 5 pixels at 2 bits are 10 bits, so 2 bytes packed and a stride of
    // 3.
    const size_t stride = 1 + packed;
    const size_t size = stride * static_cast<size_t>(height);
    std::unique_ptr<uint8_t[]> raw;
    std::vector<uint8_t> stream;
    try {
        // Every byte is written below, the filter bytes included.
        raw.reset(new uint8_t[size]);
        // Scratch for one unpacked row; at 8 bits the source writes straight into the line and
        // none is needed.
        std::vector<uint8_t> indexes(bit_depth == 8 ? 0 : static_cast<size_t>(width));
        piece_deflater deflater(raw.get(), size, encoder_threads);
        for (int y = 0; y < height; ++y) {
            uint8_t* line = raw.get() + stride * static_cast<size_t>(y);
            line[0] = 0;
            if (bit_depth == 8) {
                rows(y, line + 1);
            } else {
                rows(y, indexes.data());
                pack_row(indexes.data(), width, bit_depth, line + 1);
            }
            // The count runs from the start of the buffer, not of the row, and is given only once
            // the row is complete.
            deflater.filled(stride * static_cast<size_t>(y + 1));
        }
        if (!deflater.finish(stream)) {
            error = "zlib could not compress the picture";
            return false;
        }
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        return false;
    }
    // The rows are no longer needed, and freeing them now keeps them from adding to the memory
    // taken by the output.
    raw.reset();
    try {
        // Room for everything at once: the 64 covers the signature (8), IHDR (25) and the 12 bytes
        // around each of PLTE and IEND, 57 in all.
        out.reserve(stream.size() + 3 * 256 + 64 + 12 * (stream.size() / idat_bytes + 1));
        out.insert(out.end(), png_signature, png_signature + png_signature_bytes);
        uint8_t header[13] = {};
        put_be32(header, static_cast<uint32_t>(width));
        put_be32(header + 4, static_cast<uint32_t>(height));
        header[8] = static_cast<uint8_t>(bit_depth);
        header[9] = 3;  // indexed colour; compression, filter and interlace 0
        put_chunk(out, "IHDR", header, sizeof header);
        put_chunk(out, "PLTE", palette, 3 * static_cast<size_t>(colours));
        // A stream of 2.5 MiB becomes chunks of 1, 1 and 0.5 MiB; readers join their data again.
        for (size_t at = 0; at < stream.size(); at += idat_bytes)
            put_chunk(out, "IDAT", stream.data() + at, std::min(idat_bytes, stream.size() - at));
        put_chunk(out, "IEND", nullptr, 0);
    } catch (const std::bad_alloc&) {
        out.clear();
        error = "out of memory";
        return false;
    }
    return true;
}
