/* The pictures of the end-to-end rows of bench/peers.sh, N x N for the N
 * given, written into the directory given:
 *   maze.pgm     a serpentine of 1-pixel horizontal corridors, walls 255
 *   rings.pgm    concentric square rings one pixel wide, alternately 0 and 255,
 *                each wall with a gap
 *   spiral.pgm   a square spiral corridor one pixel wide, walls 255
 *   photo.ppm    a smooth picture of many colours (the Targa and PNG rows)
 *   lines.txt    100 lines "x0 y0 x1 y1" in picture coordinates (y up)
 * The corridor each fill starts from holds picture pixel (1, 1), PGM row
 * N - 2 (rows run from the top). */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "peer_programs.h"

static int side;
static uint8_t* pixels;

static void write_pgm(const char* dir, const char* name) {
    FILE* f = open_in(dir, name, "wb");
    fprintf(f, "P5\n%d %d\n255\n", side, side);
    /* Picture row y is PGM row side - 1 - y. */
    for (int y = side - 1; y >= 0; --y) fwrite(pixels + (size_t)y * side, 1, (size_t)side, f);
    fclose(f);
}

static void set(int x, int y, uint8_t v) {
    pixels[(size_t)y * side + x] = v;
}

int main(int argc, char** argv) {
    if (argc != 3 || (side = atoi(argv[2])) < 64 || side > 8192) {
        fprintf(stderr, "usage: peer_sized_pictures DIR N (N >= 64)\n");
        return 2;
    }
    const char* dir = argv[1];
    pixels = malloc((size_t)side * side);

    /* Corridors on odd rows, joined at alternate ends. */
    memset(pixels, 255, (size_t)side * side);
    for (int y = 1; y < side - 1; y += 2) {
        for (int x = 1; x < side - 1; ++x) set(x, y, 0);
        if (y + 2 < side - 1) set((y / 2) % 2 == 0 ? side - 2 : 1, y + 1, 0);
    }
    write_pgm(dir, "maze.pgm");

    /* Rings by the distance to the nearest edge, 0 on odd distances; each
     * wall has a gap, at the bottom and the top in turn, so that one fill
     * covers them all. */
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            int d = x;
            if (y < d) d = y;
            if (side - 1 - x < d) d = side - 1 - x;
            if (side - 1 - y < d) d = side - 1 - y;
            set(x, y, d % 2 ? 0 : 255);
        }
    for (int d = 2; d < side / 2 - 1; d += 2) set(side / 2, d % 4 ? d : side - 1 - d, 0);
    write_pgm(dir, "rings.pgm");

    memset(pixels, 255, (size_t)side * side);
    for (int l = 1, b = 1, r = side - 2, t = side - 2; l <= r && b <= t;
         l += 2, b += 2, r -= 2, t -= 2) {
        for (int x = l; x <= r; ++x) set(x, b, 0);
        for (int y = b; y <= t; ++y) set(r, y, 0);
        for (int x = r; x >= l; --x) set(x, t, 0);
        for (int y = t; y >= b + 2; --y) set(l, y, 0);
        if (l + 1 <= r - 2 && b + 2 <= t - 2) set(l + 1, b + 2, 0);
    }
    write_pgm(dir, "spiral.pgm");

    FILE* f = open_in(dir, "photo.ppm", "wb");
    fprintf(f, "P6\n%d %d\n255\n", side, side);
    for (int row = 0; row < side; ++row)
        for (int x = 0; x < side; ++x) {
            double u = (double)x / side, v = (double)row / side;
            fputc((int)(127.5 + 127.5 * sin(6.0 * u + 2.0 * v)), f);
            fputc((int)(127.5 + 127.5 * sin(5.0 * v - 3.0 * u * v)), f);
            fputc((int)(127.5 + 127.5 * cos(4.0 * (u + v))), f);
        }
    fclose(f);

    f = open_in(dir, "lines.txt", "w");
    uint32_t state = 1;
    for (int i = 0; i < 100; ++i) {
        int c[4];
        for (int k = 0; k < 4; ++k) {
            state = state * 1103515245u + 12345u;
            /* Away from the scroll margins and the menus' edge. */
            c[k] = 32 + (int)((state >> 8) % (uint32_t)(side - 64));
        }
        fprintf(f, "%d %d %d %d\n", c[0], c[1], c[2], c[3]);
    }
    fclose(f);
    free(pixels);
    return 0;
}
