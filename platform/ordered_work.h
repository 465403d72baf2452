// Numbered items of work done on helper threads as the caller makes them
// ready, each once, in any order; the caller waits for them in its own
// order and does items itself while it waits, so that what each item
// gives is the same whatever the number of threads (one, the caller's
// own, in the single-threaded browser build).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

// The threads to use for `items` items when `asked` (0: the machine's
// cores), or the number a test set; never more than there are items.
int work_threads(int asked, size_t items);

// The number of threads every work takes, whatever it asks; 0 gives back
// what each asks. For tests that show a result the same on any number.
void limit_work_threads(int threads);

class ordered_work {
public:
    // Items 0 to count - 1, each by a call of `work` with its number.
    ordered_work(size_t count, int threads, std::function<void(size_t)> work);
    // Stops the helpers once the items they have begun are done.
    ~ordered_work();
    ordered_work(const ordered_work&) = delete;
    ordered_work& operator=(const ordered_work&) = delete;

    // Items below `items` may be begun.
    void ready(size_t items);
    // Whether item k is done, without waiting.
    bool done(size_t k);
    // Waits until item k (one made ready) is done, doing it here if no
    // helper has begun it.
    void finish(size_t k);

private:
    struct state;
    std::unique_ptr<state> state_;
};
