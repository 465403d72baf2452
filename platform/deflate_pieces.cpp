#include "platform/deflate_pieces.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

#include "platform/ordered_work.h"

namespace {

constexpr size_t window_bytes = size_t{32} << 10;
// zlib's default level: the files stay as small as the usual encoders'.
constexpr int level = 6;

struct piece {
    std::vector<uint8_t> bytes;
    uLong adler = 1;
    bool ok = false;
};

// One thread's compressor, reset for each of its pieces so that its tables
// are allocated once.
class piece_compressor {
public:
    piece_compressor() {
        ready_ = deflateInit2(&z_, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~piece_compressor() {
        if (ready_) deflateEnd(&z_);
    }
    piece_compressor(const piece_compressor&) = delete;
    piece_compressor& operator=(const piece_compressor&) = delete;

    // The piece from `at`, `length` bytes long, of the buffer.
    bool compress(const uint8_t* data, size_t at, size_t length, bool last, piece& out) {
        try {
            return ready_ && deflateReset(&z_) == Z_OK && run(data, at, length, last, out);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

private:
    bool run(const uint8_t* data, size_t at, size_t length, bool last, piece& out) {
        if (at > 0) {
            const size_t dictionary = std::min(window_bytes, at);
            if (deflateSetDictionary(&z_, data + at - dictionary, static_cast<uInt>(dictionary)) !=
                Z_OK)
                return false;
        }
        // Most pictures shrink well: a small start, grown when it fills.
        out.bytes.resize(length / 8 + 64);
        z_.next_in = const_cast<Bytef*>(data + at);
        z_.avail_in = static_cast<uInt>(length);
        z_.next_out = out.bytes.data();
        z_.avail_out = static_cast<uInt>(out.bytes.size());
        const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
        for (;;) {
            const int result = deflate(&z_, flush);
            if (result == Z_STREAM_END || (!last && result == Z_OK && z_.avail_out > 0)) break;
            if (result != Z_OK && result != Z_BUF_ERROR) return false;
            // Out of room: more, and the same flush again.
            const size_t used = out.bytes.size() - z_.avail_out;
            out.bytes.resize(2 * out.bytes.size());
            z_.next_out = out.bytes.data() + used;
            z_.avail_out = static_cast<uInt>(out.bytes.size() - used);
        }
        out.bytes.resize(out.bytes.size() - z_.avail_out);
        out.adler = adler32(1, data + at, static_cast<uInt>(length));
        return true;
    }

    z_stream z_{};
    bool ready_ = false;
};

// The Adler-32 of two buffers one after the other from theirs: the first
// sum grows by the second's bytes, the second by its own and by the first's
// sum less its start of 1, once for every byte of the second buffer. (Worked
// out here: zlib's own combine takes an offset type whose width differs
// between the builds of the library, as in the browser.)
uLong adler_after(uLong first, uLong second, size_t second_length) {
    constexpr uint64_t modulus = 65521;
    const uint64_t a1 = first & 0xFFFF, b1 = first >> 16;
    const uint64_t a2 = second & 0xFFFF, b2 = second >> 16;
    const uint64_t n = second_length % modulus;
    const uint64_t a = (a1 + a2 + modulus - 1) % modulus;
    const uint64_t b = (b1 + b2 + n * ((a1 + modulus - 1) % modulus)) % modulus;
    return static_cast<uLong>(b << 16 | a);
}

void put_be32(std::vector<uint8_t>& out, uLong v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

}  // namespace

struct piece_deflater::job {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t piece_bytes = deflate_piece_bytes;
    size_t count = 0;
    int threads = 1;
    std::vector<piece> pieces;
    std::atomic<size_t> next{0};
    std::mutex lock;
    // One a piece, so that a piece's bytes wake only the helper that waits
    // for them.
    std::unique_ptr<std::condition_variable[]> piece_ready;
    size_t filled = 0;     // under the lock
    bool stopped = false;  // under the lock
    // Helper h starts helpers 2h and 2h + 1, so that starting them costs
    // the caller one and the others a few in turn; slot h is its parent's.
    std::vector<std::thread> helpers;

    // Takes the pieces in turn, each once its bytes are there.
    void work() {
        piece_compressor compressor;
        for (size_t k; (k = next.fetch_add(1)) < count;) {
            const size_t at = k * piece_bytes;
            const size_t length = std::min(piece_bytes, size - at);
            {
                std::unique_lock<std::mutex> held(lock);
                piece_ready[k].wait(held, [&] { return stopped || filled >= at + length; });
                if (stopped) return;
            }
            pieces[k].ok = compressor.compress(data, at, length, at + length == size, pieces[k]);
        }
    }

    void start(int h) {
        if (h >= threads) return;
        try {
            helpers[h] = std::thread([this, h] {
                start(2 * h);
                start(2 * h + 1);
                work();
                join(2 * h);
                join(2 * h + 1);
            });
        } catch (const std::exception&) {
            // No thread or no memory for it: its pieces go to the others.
        }
    }

    void join(int h) {
        if (h < threads && helpers[h].joinable()) helpers[h].join();
    }
};

piece_deflater::piece_deflater(const uint8_t* data, size_t size, int threads) : job_(new job) {
    job& j = *job_;
    j.data = data;
    j.size = size;
    j.count = std::max<size_t>(1, (size + j.piece_bytes - 1) / j.piece_bytes);
    j.pieces.resize(j.count);
    j.piece_ready.reset(new std::condition_variable[j.count]);
    j.threads = work_threads(threads, j.count);
    j.helpers.resize(static_cast<size_t>(j.threads));
    j.start(1);
}

piece_deflater::~piece_deflater() {
    {
        std::lock_guard<std::mutex> held(job_->lock);
        job_->stopped = true;
    }
    for (size_t k = 0; k < job_->count; ++k) job_->piece_ready[k].notify_all();
    job_->join(1);
}

void piece_deflater::filled(size_t bytes) {
    // Only a whole piece more wakes a helper.
    const size_t ready = bytes >= job_->size ? job_->count : bytes / job_->piece_bytes;
    if (ready <= announced_) return;
    {
        std::lock_guard<std::mutex> held(job_->lock);
        job_->filled = std::min(bytes, job_->size);
    }
    for (size_t k = announced_; k < ready; ++k) job_->piece_ready[k].notify_one();
    announced_ = ready;
}

bool piece_deflater::finish(std::vector<uint8_t>& out) {
    filled(job_->size);
    job_->work();
    job_->join(1);

    size_t total = 6;
    for (const piece& p : job_->pieces) {
        if (!p.ok) return false;
        total += p.bytes.size();
    }
    const size_t start = out.size();
    try {
        out.reserve(start + total);
        // Deflate with a 32 KB window, the default level.
        out.push_back(0x78);
        out.push_back(0x9C);
        uLong adler = 1;
        for (size_t k = 0; k < job_->count; ++k) {
            const piece& p = job_->pieces[k];
            out.insert(out.end(), p.bytes.begin(), p.bytes.end());
            const size_t at = k * job_->piece_bytes;
            const size_t length = std::min(job_->piece_bytes, job_->size - at);
            adler = k == 0 ? p.adler : adler_after(adler, p.adler, length);
        }
        put_be32(out, adler);
    } catch (const std::bad_alloc&) {
        out.resize(start);
        return false;
    }
    return true;
}

bool deflate_in_pieces(const uint8_t* data, size_t size, int threads, std::vector<uint8_t>& out) {
    try {
        piece_deflater deflater(data, size, threads);
        return deflater.finish(out);
    } catch (const std::bad_alloc&) {
        return false;
    }
}
