/* The pictures bench/peers.sh measures zpaint and the other programs on, all
 * 2048 x 2048 in 256 colours, written into the directory given:
 *   empty.pgm    every pixel 0
 *   hserp.pgm    a serpentine of 1-pixel horizontal corridors (walls 2)
 *   vcorr.pgm    a serpentine of 1-pixel vertical corridors (walls 2)
 *   lattice.pgm  dots of 2 at every odd row and column: 1024 runs a row
 *   plasma.pgm   a smooth plasma of palette indexes, and its palette as
 *   plasma.ppm   colours, and as
 *   plasma.iff   an IFF ILBM of 8 planes coded in ByteRun1
 *   lines.txt    10,000 lines "x0 y0 x1 y1", picture coordinates (y up)
 *   lines.mvg    the same lines for ImageMagick (y down)
 * Rows of the PGM files run from the top, as netpbm and ImageMagick read
 * them; picture row y of zpaint (0 at the bottom) is PGM row 2047 - y. */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "peer_programs.h"

#define SIDE 2048
#define LINES 10000

static uint8_t pixels[SIDE * SIDE];
static uint8_t colours[256][3];

static void write_pgm(const char* dir, const char* name) {
    FILE* f = open_in(dir, name, "wb");
    fprintf(f, "P5\n%d %d\n255\n", SIDE, SIDE);
    fwrite(pixels, 1, sizeof pixels, f);
    fclose(f);
}

static void put_be16(FILE* f, unsigned v) {
    fputc((int)(v >> 8) & 0xFF, f);
    fputc((int)v & 0xFF, f);
}

static void put_be32(FILE* f, uint32_t v) {
    put_be16(f, v >> 16);
    put_be16(f, v & 0xFFFF);
}

/* Standard ByteRun1: runs of 3 or more as runs, the rest as literals. */
static size_t byterun1(const uint8_t* in, size_t n, uint8_t* out) {
    size_t i = 0, o = 0;
    while (i < n) {
        size_t run = 1;
        while (i + run < n && run < 128 && in[i + run] == in[i]) ++run;
        if (run >= 3) {
            out[o++] = (uint8_t)(257 - run);
            out[o++] = in[i];
            i += run;
            continue;
        }
        size_t start = i, len = 0;
        while (i < n && len < 128) {
            if (i + 2 < n && in[i] == in[i + 1] && in[i] == in[i + 2]) break;
            ++i;
            ++len;
        }
        out[o++] = (uint8_t)(len - 1);
        memcpy(out + o, in + start, len);
        o += len;
    }
    return o;
}

static void write_ilbm(const char* dir) {
    enum { row_bytes = SIDE / 8 };
    static uint8_t body[SIDE * 8 * (row_bytes + row_bytes / 64 + 2)];
    size_t used = 0;
    for (int r = 0; r < SIDE; ++r) {
        const uint8_t* row = pixels + (size_t)r * SIDE;
        for (int p = 0; p < 8; ++p) {
            uint8_t plane[row_bytes];
            memset(plane, 0, sizeof plane);
            for (int x = 0; x < SIDE; ++x)
                if ((row[x] >> p) & 1) plane[x / 8] |= (uint8_t)(0x80 >> (x % 8));
            used += byterun1(plane, row_bytes, body + used);
        }
    }
    FILE* f = open_in(dir, "plasma.iff", "wb");
    uint32_t body_len = (uint32_t)used + (used & 1);
    fwrite("FORM", 1, 4, f);
    put_be32(f, 4 + 8 + 20 + 8 + 768 + 8 + body_len);
    fwrite("ILBMBMHD", 1, 8, f);
    put_be32(f, 20);
    put_be16(f, SIDE);
    put_be16(f, SIDE);
    put_be32(f, 0);
    fputc(8, f); /* planes */
    fputc(0, f); /* no mask */
    fputc(1, f); /* ByteRun1 */
    fputc(0, f);
    put_be16(f, 0);
    fputc(1, f);
    fputc(1, f);
    put_be16(f, SIDE);
    put_be16(f, SIDE);
    fwrite("CMAP", 1, 4, f);
    put_be32(f, 768);
    fwrite(colours, 1, 768, f);
    fwrite("BODY", 1, 4, f);
    put_be32(f, (uint32_t)used);
    fwrite(body, 1, used, f);
    if (used & 1) fputc(0, f);
    fclose(f);
}

/* The program's own generator, so that zpaint's benchmark and this file
 * could agree without the file; the lines are read from the file anyway. */
static uint32_t random_state = 1;
static int next_random(void) {
    random_state = random_state * 1103515245u + 12345u;
    return (int)((random_state / 65536u) % 32768u);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: peer_pictures DIR\n");
        return 2;
    }
    const char* dir = argv[1];

    memset(pixels, 0, sizeof pixels);
    write_pgm(dir, "empty.pgm");

    for (int r = 0; r < SIDE; ++r)
        for (int c = 0; c < SIDE; ++c) {
            int gap = (r / 2) % 2 == 0 ? 0 : SIDE - 1;
            pixels[r * SIDE + c] = (r % 2 == 1 && c != gap) ? 2 : 0;
        }
    write_pgm(dir, "hserp.pgm");

    for (int r = 0; r < SIDE; ++r)
        for (int c = 0; c < SIDE; ++c) {
            int gap = (c / 2) % 2 == 0 ? SIDE - 1 : 0;
            pixels[r * SIDE + c] = (c % 2 == 1 && r != gap) ? 2 : 0;
        }
    write_pgm(dir, "vcorr.pgm");

    for (int r = 0; r < SIDE; ++r)
        for (int c = 0; c < SIDE; ++c) pixels[r * SIDE + c] = (r % 2 == 1 && c % 2 == 1) ? 2 : 0;
    write_pgm(dir, "lattice.pgm");

    for (int i = 0; i < 256; ++i) {
        colours[i][0] = (uint8_t)i;
        colours[i][1] = (uint8_t)(128 + 127 * sin(i * 3.14159265 / 64));
        colours[i][2] = (uint8_t)(255 - i);
    }
    for (int r = 0; r < SIDE; ++r)
        for (int c = 0; c < SIDE; ++c) {
            double v = sin(c / 37.0) + sin(r / 23.0) + sin((c + r) / 51.0) +
                       sin(sqrt((double)c * c + (double)r * r) / 29.0);
            pixels[r * SIDE + c] = (uint8_t)((v + 4.0) * 255.0 / 8.0);
        }
    write_pgm(dir, "plasma.pgm");
    FILE* f = open_in(dir, "plasma.ppm", "wb");
    fprintf(f, "P6\n%d %d\n255\n", SIDE, SIDE);
    for (size_t i = 0; i < sizeof pixels; ++i) fwrite(colours[pixels[i]], 1, 3, f);
    fclose(f);
    write_ilbm(dir);

    FILE* lines = open_in(dir, "lines.txt", "wb");
    FILE* mvg = open_in(dir, "lines.mvg", "wb");
    for (int i = 0; i < LINES; ++i) {
        int x0 = next_random() % SIDE, y0 = next_random() % SIDE;
        int x1 = next_random() % SIDE, y1 = next_random() % SIDE;
        fprintf(lines, "%d %d %d %d\n", x0, y0, x1, y1);
        fprintf(mvg, "line %d,%d %d,%d\n", x0, SIDE - 1 - y0, x1, SIDE - 1 - y1);
    }
    fclose(lines);
    fclose(mvg);
    return 0;
}
