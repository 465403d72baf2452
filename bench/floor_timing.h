/* The clock and the median of the plain-C floors of bench/peers.sh. */
#pragma once

#include <stdlib.h>
#include <time.h>

static inline double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static inline int by_value(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

/* The median of `count` times, which it sorts. */
static inline double median_of(double* times, int count) {
    qsort(times, (size_t)count, sizeof *times, by_value);
    return times[count / 2];
}
