#include "platform/ordered_work.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::atomic<int> thread_limit{0};

// The next item mostly comes sooner than a sleeping thread would wake:
// wait this long awake before going to sleep.
constexpr auto spin_time = std::chrono::microseconds(200);

void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Whether `met` came true within the spin time.
template <typename condition>
bool spin_until(condition met) {
    const auto end = std::chrono::steady_clock::now() + spin_time;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (met()) return true;
            pause();
        }
        if (std::chrono::steady_clock::now() >= end) return false;
    }
}

}  // namespace

void limit_work_threads(int threads) {
    thread_limit = std::max(threads, 0);
}

int work_threads(int asked, size_t items) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    (void)asked;
    (void)items;
    return 1;
#else
    if (thread_limit > 0) asked = thread_limit;
    if (asked <= 0) asked = std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
    return static_cast<int>(std::clamp<size_t>(items, 1, static_cast<size_t>(asked)));
#endif
}

// The counts are atomic so that a hand-over costs no lock; the lock and the
// two conditions are only for a thread that goes to sleep. Sleepers say so
// before they look for work once more, and whoever hands them work looks
// for sleepers after it, so that no wake-up is lost between the two.
struct ordered_work::state {
    std::function<void(size_t)> work;
    size_t count = 0;
    std::unique_ptr<std::atomic<bool>[]> done;
    std::atomic<size_t> ready{0};
    std::atomic<size_t> next{0};  // the first item no one has begun
    std::atomic<bool> stopped{false};
    std::atomic<int> sleepers{0};      // helpers asleep, or about to be
    std::atomic<bool> awaited{false};  // the caller asleep, or about to be
    std::mutex lock;
    std::condition_variable more;      // items made ready, or the end
    std::condition_variable finished;  // an item done
    std::vector<std::thread> helpers;

    // Begins the first item no one has begun, if it is ready and below `limit`.
    bool take(size_t limit, size_t& k) {
        size_t n = next.load();
        while (n < limit && n < ready.load())
            if (next.compare_exchange_weak(n, n + 1)) {
                k = n;
                return true;
            }
        return false;
    }

    void run(size_t k) {
        work(k);
        done[k].store(true);
        if (awaited.load()) {
            std::lock_guard<std::mutex> held(lock);
            finished.notify_one();
        }
    }

    void help() {
        auto work_or_end = [this] { return stopped.load() || next.load() < ready.load(); };
        for (;;) {
            size_t k = 0;
            if (take(SIZE_MAX, k)) {
                run(k);
                continue;
            }
            if (stopped.load()) return;
            if (spin_until(work_or_end)) continue;
            std::unique_lock<std::mutex> held(lock);
            sleepers.fetch_add(1);
            more.wait(held, work_or_end);
            sleepers.fetch_sub(1);
        }
    }
};

ordered_work::ordered_work(size_t count, int threads, std::function<void(size_t)> work)
    : state_(new state) {
    state_->work = std::move(work);
    state_->count = count;
    state_->done.reset(new std::atomic<bool>[count]);
    for (size_t k = 0; k < count; ++k) state_->done[k] = false;
    const int helpers = work_threads(threads, count) - 1;
    for (int h = 0; h < helpers; ++h) {
        try {
            state_->helpers.emplace_back([s = state_.get()] { s->help(); });
        } catch (const std::exception&) {
            // No thread for it: the others and the caller do its items.
            break;
        }
    }
}

ordered_work::~ordered_work() {
    state_->stopped = true;
    { std::lock_guard<std::mutex> held(state_->lock); }
    state_->more.notify_all();
    for (std::thread& helper : state_->helpers) helper.join();
}

void ordered_work::ready(size_t items) {
    state& s = *state_;
    items = std::min(items, s.count);
    if (items <= s.ready.load()) return;
    const size_t added = items - s.ready.load();
    s.ready = items;
    const int asleep = s.sleepers.load();
    if (asleep == 0) return;
    { std::lock_guard<std::mutex> held(s.lock); }
    // One helper for each new item, not all of them for one.
    for (size_t n = 0; n < added && n < static_cast<size_t>(asleep); ++n) s.more.notify_one();
}

bool ordered_work::done(size_t k) {
    return k < state_->count && state_->done[k].load();
}

void ordered_work::finish(size_t k) {
    state& s = *state_;
    if (k >= s.count || k >= s.ready.load()) return;
    auto is_done = [&s, k] { return s.done[k].load(); };
    while (!is_done()) {
        size_t j = 0;
        if (s.take(k + 1, j)) {
            s.run(j);
            continue;
        }
        if (spin_until(is_done)) continue;
        std::unique_lock<std::mutex> held(s.lock);
        s.awaited = true;
        s.finished.wait(held, is_done);
        s.awaited = false;
    }
}
