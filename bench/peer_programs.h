/* What the plain-C programs of bench/peers.sh share: the clock and the
 * median of the floors, and opening a file in the work folder. */
#pragma once

#include <stdio.h>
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

/* DIR/NAME opened as fopen's HOW says; the program ends when it cannot be. */
static inline FILE* open_in(const char* dir, const char* name, const char* how) {
    char path[4096];
    snprintf(path, sizeof path, "%s/%s", dir, name);
    FILE* f = fopen(path, how);
    if (!f) {
        perror(path);
        exit(1);
    }
    return f;
}
