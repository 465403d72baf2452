// Work on helper threads handed over item by item: every item done once
// and only once, each seen done by the caller when it waits for it, items
// made ready a few at a time or all at once, on any number of threads; on
// one thread the caller does all of them itself; work left unfinished
// stops its helpers; and the thread counts asked for.
#include "platform/ordered_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(OrderedWork, EveryItemIsDoneOnceBeforeTheCallerSeesItDone) {
    for (int threads : {1, 2, 3, 8})
        for (size_t step : {size_t{1}, size_t{7}, size_t{1000}}) {
            SCOPED_TRACE(testing::Message()
                         << threads << " threads, ready " << step << " at a time");
            const size_t count = 1000;
            std::vector<std::atomic<int>> runs(count);
            std::vector<uint64_t> value(count, 0);
            ordered_work work(count, threads, [&](size_t k) {
                ++runs[k];
                // Enough work that the helpers overlap.
                uint64_t v = k;
                for (int i = 0; i < 200; ++i) v = v * 6364136223846793005u + 1442695040888963407u;
                value[k] = v;
            });
            size_t made_ready = 0, seen = 0;
            while (seen < count) {
                made_ready = std::min(count, made_ready + step);
                work.ready(made_ready);
                // The caller looks at the items in its own order, some
                // while later ones are still being done.
                for (; seen + step / 2 < made_ready || (made_ready == count && seen < count);
                     ++seen) {
                    work.finish(seen);
                    ASSERT_TRUE(work.done(seen));
                    uint64_t v = seen;
                    for (int i = 0; i < 200; ++i)
                        v = v * 6364136223846793005u + 1442695040888963407u;
                    ASSERT_EQ(value[seen], v) << seen;
                }
            }
            for (size_t k = 0; k < count; ++k) ASSERT_EQ(runs[k].load(), 1) << k;
        }
}

TEST(OrderedWork, OnOneThreadTheCallerDoesEveryItemWhenItWaitsForIt) {
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::thread::id> done_on(50);
    std::vector<size_t> order;
    ordered_work work(done_on.size(), 1, [&](size_t k) {
        done_on[k] = std::this_thread::get_id();
        order.push_back(k);
    });
    work.ready(done_on.size());
    EXPECT_FALSE(work.done(0));
    work.finish(3);
    // Items are begun in their order: the caller did the first four.
    EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3}));
    EXPECT_FALSE(work.done(4));
    for (size_t k = 0; k < done_on.size(); ++k) {
        work.finish(k);
        EXPECT_EQ(done_on[k], caller) << k;
    }
}

TEST(OrderedWork, WorkLeftUnfinishedStopsItsHelpers) {
    std::atomic<int> runs{0};
    {
        ordered_work work(10000, 4, [&](size_t) { ++runs; });
        work.ready(5000);
        work.finish(2);
    }
    // Nothing runs after the end, and the items never made ready never ran.
    const int at_end = runs.load();
    EXPECT_GE(at_end, 3);
    EXPECT_LE(at_end, 5000);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(runs.load(), at_end);
}

TEST(OrderedWork, ThreadsAskedForAreNeverMoreThanTheItems) {
    EXPECT_EQ(work_threads(3, 100), 3);
    EXPECT_EQ(work_threads(8, 2), 2);
    EXPECT_EQ(work_threads(5, 0), 1);
    EXPECT_EQ(work_threads(0, 1), 1);
    EXPECT_GE(work_threads(0, 1000), 1);
    limit_work_threads(2);
    EXPECT_EQ(work_threads(0, 1000), 2);
    EXPECT_EQ(work_threads(8, 1000), 2);
    limit_work_threads(0);
    EXPECT_EQ(work_threads(8, 1000), 8);
}

}  // namespace
