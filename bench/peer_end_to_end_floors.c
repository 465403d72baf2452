/* Floors of the end-to-end rows of bench/peers.sh: what each work must at
 * least touch, done in plain C on this machine, in milliseconds (medians of
 * 15 runs). Usage: peer_end_to_end_floors N TARGA_FILE LINES_FILE
 *   page   the N x N page read once and a page written (a fill must look
 *          at the page and paint what it reaches)
 *   targa  the Targa file read from the page cache and the page written
 *   lines  the pixels the disc-brush lines cover (radius 10), each line
 *          painted once as the rows of its capsule
 * Prints "name milliseconds" lines. */
#include <fcntl.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "peer_programs.h"

enum { runs = 15, radius = 10, max_lines = 100 };

static int side;
static uint8_t *page, *copy, *file_bytes;
static size_t file_size;
static const char* targa_path;
static int lines[max_lines][4], line_count;
static volatile unsigned sink;

static double median_ms(void (*work)(void)) {
    double t[runs];
    for (int i = 0; i < runs; ++i) {
        double start = now_ms();
        work();
        t[i] = now_ms() - start;
    }
    return median_of(t, runs);
}

static void page_work(void) {
    memcpy(copy, page, (size_t)side * side);
    sink += page[sink % 7];
}

static void targa_work(void) {
    int fd = open(targa_path, O_RDONLY);
    if (fd < 0) {
        perror(targa_path);
        exit(1);
    }
    size_t got = 0;
    for (ssize_t n; got < file_size && (n = read(fd, file_bytes + got, file_size - got)) > 0;)
        got += (size_t)n;
    close(fd);
    memset(page, file_bytes[got / 2], (size_t)side * side);
    sink += page[sink % 7];
}

/* Row y's part of the points within `radius` of the segment: the capsule is
 * convex, so the hull of its two end discs' and its band's intervals. */
static int capsule_row(const int* l, int y, int* x0, int* x1) {
    double lo = 1e30, hi = -1e30;
    for (int e = 0; e < 2; ++e) {
        double dy = y - l[2 * e + 1], h = radius * radius - dy * dy;
        if (h >= 0) {
            lo = fmin(lo, l[2 * e] - sqrt(h));
            hi = fmax(hi, l[2 * e] + sqrt(h));
        }
    }
    double dx = l[2] - l[0], dy = l[3] - l[1], len = sqrt(dx * dx + dy * dy);
    if (len > 0) {
        double nx = -dy / len * radius, ny = dx / len * radius;
        double px[4] = {l[0] + nx, l[2] + nx, l[2] - nx, l[0] - nx};
        double py[4] = {l[1] + ny, l[3] + ny, l[3] - ny, l[1] - ny};
        for (int k = 0; k < 4; ++k) {
            double ax = px[k], ay = py[k], bx = px[(k + 1) % 4], by = py[(k + 1) % 4];
            if ((ay <= y && y <= by) || (by <= y && y <= ay)) {
                double x = ay == by ? ax : ax + (y - ay) * (bx - ax) / (by - ay);
                if (ay == by) {
                    lo = fmin(lo, fmin(ax, bx));
                    hi = fmax(hi, fmax(ax, bx));
                } else {
                    lo = fmin(lo, x);
                    hi = fmax(hi, x);
                }
            }
        }
    }
    if (lo > hi) return 0;
    *x0 = (int)ceil(lo) < 0 ? 0 : (int)ceil(lo);
    *x1 = (int)floor(hi) >= side ? side - 1 : (int)floor(hi);
    return *x0 <= *x1;
}

static void lines_work(void) {
    for (int i = 0; i < line_count; ++i) {
        const int* l = lines[i];
        int y0 = (l[1] < l[3] ? l[1] : l[3]) - radius, y1 = (l[1] > l[3] ? l[1] : l[3]) + radius;
        for (int y = y0 < 0 ? 0 : y0; y <= y1 && y < side; ++y) {
            int x0, x1;
            if (capsule_row(l, y, &x0, &x1))
                memset(page + (size_t)y * side + x0, 15 + i, (size_t)(x1 - x0 + 1));
        }
    }
    sink += page[sink % 7];
}

int main(int argc, char** argv) {
    if (argc != 4 || (side = atoi(argv[1])) < 16) {
        fprintf(stderr, "usage: peer_end_to_end_floors N TARGA_FILE LINES_FILE\n");
        return 2;
    }
    targa_path = argv[2];
    FILE* f = fopen(targa_path, "rb");
    if (!f) {
        perror(targa_path);
        return 1;
    }
    fseek(f, 0, SEEK_END);
    file_size = (size_t)ftell(f);
    fclose(f);
    f = fopen(argv[3], "r");
    if (!f) {
        perror(argv[3]);
        return 1;
    }
    while (line_count < max_lines &&
           fscanf(f, "%d %d %d %d", &lines[line_count][0], &lines[line_count][1],
                  &lines[line_count][2], &lines[line_count][3]) == 4)
        ++line_count;
    fclose(f);
    page = malloc((size_t)side * side);
    copy = malloc((size_t)side * side);
    file_bytes = malloc(file_size + 1);
    memset(page, 1, (size_t)side * side);
    memset(copy, 2, (size_t)side * side);
    printf("page %.3f\n", median_ms(page_work));
    printf("targa %.3f\n", median_ms(targa_work));
    printf("lines %.3f\n", median_ms(lines_work));
    return 0;
}
