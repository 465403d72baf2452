/* Floors for bench/peers.sh: the least work, written in plain C on a plain
 * byte array, that gives what zpaint's benchmark of the same name does on
 * the pictures of peer_pictures.c. Prints one line "name milliseconds" per
 * floor: the median of 15 runs.
 * Usage: peer_floors DIR (DIR also holds PLASMA.DPI, saved by zp_bench). */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "peer_programs.h"

/* Times plain-C counterparts of fills, brush lines, loads, a save and a palette conversion, all on
   one shared byte page stored top row first. Each floor runs its work RUNS times and report prints
   the median. The fills and lines prepare the page outside the clock, while loads and the save
   include their file access. The order in main matters: the spread table comes before the ILBM
   load, and the plasma picture must be on the page before the save and the screen conversion read
   it. */
#define SIDE 2048
#define RUNS 15
#define STACK 1024

static uint8_t page[SIDE * SIDE];
/* The picture as read from disk, copied to page before each run because a fill destroys its input. */
static uint8_t start[SIDE * SIDE];
static const char* dir;

static void report(const char* name, double* times) {
    printf("%s %.3f\n", name, median_of(times, RUNS));
}

static void read_pgm(const char* name, uint8_t* into) {
    FILE* f = open_in(dir, name, "rb");
    int w = 0, h = 0, max = 0;
    if (fscanf(f, "P5 %d %d %d", &w, &h, &max) != 3 || w != SIDE || h != SIDE) exit(1);
    /* One whitespace byte parts the header from the pixels; left unread, it would shift the
       picture by one. */
    fgetc(f);
    if (fread(into, 1, SIDE * SIDE, f) != SIDE * SIDE) exit(1);
    fclose(f);
}

/* Row y of the picture (0 at the bottom) as stored top-down. */
static uint8_t* row_at(int y) {
    /* y = 0 gives the last 2048 bytes of the page, y = 2047 the first. */
    return page + (size_t)(SIDE - 1 - y) * SIDE;
}

/* ---- fills: the same spans and seeds as zpaint's, on the byte array ---- */

static uint32_t stack[STACK];
static int count;
/* Indexed by pixel value, so testing a pixel is one lookup. */
static uint8_t fillable[256];

/* Holds at most 1023 seeds; a further one is dropped. x is in the low half and y in the high half:
   (5, 2) becomes 0x00020005. */
static void push(int x, int y) {
    if (count >= STACK - 1) return;
    stack[count++] = (uint32_t)x | (uint32_t)y << 16;
}

static int is_fillable(int x, int y) {
    return x >= 0 && y >= 0 && x < SIDE && y < SIDE && fillable[row_at(y)[x]];
}

/* Pushes one seed for each fillable run: with pixels 3 to 5 and 8 fillable between 0 and 9, it
   pushes 3 and 8. A run that goes on past xa or xb needs no care here, as fill widens it when the
   seed is popped. */
static void seed_row(int xa, int xb, int y) {
    if (y < 0 || y >= SIDE) return;
    const uint8_t* row = row_at(y);
    int x = xa;
    while (x <= xb) {
        if (fillable[row[x]]) {
            push(x, y);
            while (x <= xb && fillable[row[x]]) ++x;
        } else {
            ++x;
        }
    }
}

static uint32_t random_state = 1;
static int next_random(void) {
    /* Unsigned wrap-around is part of the generator. From state 1 the first result is 16838. */
    random_state = random_state * 1103515245u + 12345u;
    return (int)((random_state / 65536u) % 32768u);
}

/* Four draws of 0 to 511 sum to 0 to 2044, centred and scaled to -radius to radius. Radius 0 gives
   0 but still makes the four draws, so their cost is counted. */
static int jitter(int radius) {
    int sum = 0;
    for (int i = 0; i < 4; ++i) sum += next_random() >> 6;
    return (sum - 1022) * radius / 1022;
}

static void gradient_span(int xa, int xb, int y) {
    const double gx = SIDE - 1, gy = SIDE - 1;
    double len = sqrt(gx * gx + gy * gy), a = atan2(gy, gx), cs = cos(a), sn = sin(a);
    uint8_t* row = row_at(y);
    for (int x = xa; x <= xb; ++x) {
        /* Distance along the page's diagonal. At x = y = 1023 it is just under half of len, so t
           is about 127.4 and k is 128. */
        double p = x * cs + y * sn + jitter(0);
        double t = 255 * p / len;
        int k = 1 + (int)t;
        /* Held to 1 to 255, so painting never writes 0 and a fill that started on 0 cannot find
           its own pixels fillable again. */
        row[x] = (uint8_t)(k < 1 ? 1 : k > 255 ? 255 : k);
    }
}

/* Only the value under the seed is fillable. It must differ from what is painted, 1 in a solid
   fill, or painted spans would be seeded again and the loop would not end. */
static void fill(int sx, int sy, int gradient) {
    memset(fillable, 0, sizeof fillable);
    fillable[row_at(sy)[sx]] = 1;
    count = 0;
    push(sx, sy);
    while (count > 0) {
        uint32_t p = stack[--count];
        int x = (int)(p & 0xFFFF), y = (int)(p >> 16);
        /* A seed's pixel may have been painted through another span since it was pushed. */
        if (!is_fillable(x, y)) continue;
        uint8_t* row = row_at(y);
        int left = x, right = x;
        while (left > 0 && fillable[row[left - 1]]) --left;
        while (right < SIDE - 1 && fillable[row[right + 1]]) ++right;
        if (gradient)
            gradient_span(left, right, y);
        else
            memset(row + left, 1, (size_t)(right - left + 1));
        /* The span is painted before its neighbours are seeded, so they find it closed when they
           look back. The row pushed last, y - 1, is taken first. */
        seed_row(left, right, y + 1);
        seed_row(left, right, y - 1);
    }
}

static void floor_fill(const char* name, const char* picture, int gradient) {
    double times[RUNS];
    read_pgm(picture, start);
    for (int i = 0; i < RUNS; ++i) {
        memcpy(page, start, sizeof page);
        double t0 = now_ms();
        fill(0, 1, gradient);
        times[i] = now_ms() - t0;
    }
    report(name, times);
}

/* ---- disc-brush lines: a filled disc as spans at every step ---- */

enum { radius = 5 };
/* Indexed by dy + radius and filled by floor_lines before any dab: 0, 3, 4, 4, 4, 5, 4, 4, 4, 3,
   0. */
static int half_width[2 * radius + 1];

static void dab(int cx, int cy) {
    for (int dy = -radius; dy <= radius; ++dy) {
        int y = cy + dy;
        if (y < 0 || y >= SIDE) continue;
        int a = cx - half_width[dy + radius], b = cx + half_width[dy + radius];
        if (a < 0) a = 0;
        if (b > SIDE - 1) b = SIDE - 1;
        if (a <= b) memset(row_at(y) + a, 15, (size_t)(b - a + 1));
    }
}

/* Steps along the longer axis and moves on the other when err says so, with an extra dab at the
   corner between the two moves. From (0,0) to (3,1) the loop dabs (0,0), (1,0), (2,0), (2,1), and
   the last call (3,1). */
static void brush_line(int x0, int y0, int x1, int y1) {
    dab(x0, y0);
    int dx = abs(x1 - x0), dy = abs(y1 - y0);
    int sx = (x1 > x0) - (x1 < x0), sy = (y1 > y0) - (y1 < y0);
    int steep = dy > dx;
    if (steep) {
        int t = dx;
        dx = dy;
        dy = t;
    }
    int err = 2 * dy - dx, x = x0, y = y0;
    for (int i = 0; i < dx; ++i) {
        dab(x, y);
        if (steep)
            y += sy;
        else
            x += sx;
        if (err >= 0) {
            dab(x, y);
            if (steep)
                x += sx;
            else
                y += sy;
            err -= 2 * dx;
        }
        err += 2 * dy;
    }
    dab(x, y);
}

static void floor_lines(void) {
    static int ends[4 * 10000];
    FILE* f = open_in(dir, "lines.txt", "r");
    int n = 0;
    while (n < 4 * 10000 && fscanf(f, "%d", &ends[n]) == 1) ++n;
    fclose(f);
    for (int dy = -radius; dy <= radius; ++dy)
        half_width[dy + radius] = (int)sqrt((double)(radius * radius - dy * dy));
    double times[RUNS];
    for (int r = 0; r < RUNS; ++r) {
        memset(page, 0, sizeof page);
        double t0 = now_ms();
        /* A last group of fewer than four numbers is left out. */
        for (int i = 0; i + 3 < n; i += 4)
            brush_line(ends[i], ends[i + 1], ends[i + 2], ends[i + 3]);
        times[r] = now_ms() - t0;
    }
    report("disc_lines", times);
}

/* ---- loads: read the file, decode, put the rows in place ---- */

static uint8_t* slurp(const char* name, size_t* size) {
    FILE* f = open_in(dir, name, "rb");
    fseek(f, 0, SEEK_END);
    long n = ftell(f);
    fseek(f, 0, SEEK_SET);
    uint8_t* data = malloc((size_t)n);
    /* A failed allocation or a short read ends the program; otherwise the caller frees the buffer. */
    if (!data || fread(data, 1, (size_t)n, f) != (size_t)n) exit(1);
    fclose(f);
    *size = (size_t)n;
    return data;
}

static uint32_t be32(const uint8_t* p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

/* Eight plane bytes to eight pixels: plane p gives bit p of each pixel, the
 * leftmost pixel in bit 7 of each plane byte. spread[b] holds in byte j the
 * bit of pixel j. */
static uint64_t spread[256];

static void make_spread(void) {
    for (int b = 0; b < 256; ++b) {
        uint64_t v = 0;
        /* 0x81 sets the lowest bit of bytes 0 and 7, for the first and last of the eight pixels. */
        for (int j = 0; j < 8; ++j) v |= (uint64_t)((b >> (7 - j)) & 1) << (8 * j);
        spread[b] = v;
    }
}

static void transpose8(const uint8_t planes[8][SIDE / 8], int k, uint8_t* out) {
    uint64_t v = 0;
    /* Each byte of a spread entry is 0 or 1, so a shift of up to 7 stays within its own pixel. */
    for (int p = 0; p < 8; ++p) v |= spread[planes[p][k]] << p;
    memcpy(out, &v, 8); /* little-endian: byte j is pixel j */
}

static void load_ilbm(void) {
    size_t size = 0;
    uint8_t* data = slurp("plasma.iff", &size);
    /* Skips the FORM tag, its length and the form type. */
    size_t at = 12;
    while (at + 8 <= size && memcmp(data + at, "BODY", 4) != 0) {
        uint32_t len = be32(data + at + 4);
        /* Chunks are padded to even length: a length of 5 moves on 8 + 5 + 1 = 14 bytes. */
        at += 8 + len + (len & 1);
    }
    const uint8_t* in = data + at + 8;
    static uint8_t planes[8][SIDE / 8];
    for (int r = 0; r < SIDE; ++r) {
        for (int p = 0; p < 8; ++p) {
            uint8_t* out = planes[p];
            size_t o = 0;
            while (o < SIDE / 8) {
                /* A count n from 0 up copies n + 1 bytes; a negative one repeats the next byte 1 -
                   n times, so FD (-3) gives four. -128 does nothing. */
                int n = (int8_t)*in++;
                if (n >= 0) {
                    memcpy(out + o, in, (size_t)n + 1);
                    in += n + 1;
                    o += (size_t)n + 1;
                } else if (n != -128) {
                    memset(out + o, *in++, (size_t)(1 - n));
                    o += (size_t)(1 - n);
                }
            }
        }
        uint8_t* row = page + (size_t)r * SIDE;
        for (int k = 0; k < SIDE / 8; ++k)
            transpose8((const uint8_t(*)[SIDE / 8]) planes, k, row + 8 * k);
    }
    free(data);
}

static void load_native(void) {
    size_t size = 0;
    uint8_t* data = slurp("PLASMA.DPI", &size);
    uint32_t cmap = data[44] | data[45] << 8 | data[46] << 16 | (uint32_t)data[47] << 24;
    /* With a cmap of 768 the rows begin at 48 + 768 + 8 = 824, the length of the header
       save_native writes. */
    const uint8_t* in = data + 48 + cmap + 8;
    for (int r = 0; r < SIDE; ++r) {
        /* Each row starts with the length of its code, low byte first; in is moved past it at once
           and so marks where decoding stops. */
        int c = in[0] | in[1] << 8;
        const uint8_t* code = in + 2;
        in += 2 + c;
        uint8_t* out = page + (size_t)r * SIDE;
        while (code < in) {
            /* The signs are the reverse of ILBM's: 3 repeats the next byte three times, -3 copies
               three bytes and moves on four. A 0 is skipped. */
            int n = (int8_t)*code;
            if (n > 0) {
                memset(out, code[1], (size_t)n);
                out += n;
                code += 2;
            } else {
                memcpy(out, code + 1, (size_t)-n);
                out += -n;
                code += 1 - n;
            }
        }
    }
    free(data);
}

/* Times any work without arguments, so it serves the save as well. */
static void floor_load(const char* name, void (*load)(void)) {
    double times[RUNS];
    for (int i = 0; i < RUNS; ++i) {
        double t0 = now_ms();
        load();
        times[i] = now_ms() - t0;
    }
    report(name, times);
}

/* ---- save: code each row and write the file ---- */

static size_t pack(const uint8_t* s, int n, uint8_t* out) {
    size_t o = 0;
    int i = 0;
    while (i < n) {
        int run = 1;
        while (i + run < n && run < 127 && s[i + run] == s[i]) ++run;
        if (run >= 2) {
            out[o++] = (uint8_t)run;
            out[o++] = s[i];
            i += run;
            continue;
        }
        int len = 1;
        /* A literal stretch ends where an equal pair begins, leaving the pair to be coded as a
           run. */
        while (i + len < n && len < 126 && !(i + len + 1 < n && s[i + len] == s[i + len + 1]))
            ++len;
        out[o++] = (uint8_t)-len;
        memcpy(out + o, s + i, (size_t)len);
        o += (size_t)len;
        i += len;
    }
    return o;
}

static void save_native(void) {
    /* The worst growth is a lone byte followed by a pair, four bytes for three pixels, which half
       a row of spare room covers. */
    static uint8_t code[2 + SIDE + SIDE / 2];
    FILE* f = open_in(dir, "floor.dpi", "wb");
    static uint8_t header[56 + 768];
    fwrite(header, 1, sizeof header, f);
    for (int r = 0; r < SIDE; ++r) {
        size_t c = pack(page + (size_t)r * SIDE, SIDE, code + 2);
        code[0] = (uint8_t)c;
        code[1] = (uint8_t)(c >> 8);
        fwrite(code, 1, c + 2, f);
    }
    fclose(f);
}

/* ---- a 1024 x 768 screen to RGBA through the palette ---- */

static void screen_rgba(void) {
    static uint32_t rgba[1024 * 768];
    static uint32_t colours[256];
    /* Opaque greys: 0x80 becomes 0xFF808080. */
    for (int i = 0; i < 256; ++i) colours[i] = 0xFF000000u | (uint32_t)i * 0x010101u;
    for (int y = 0; y < 768; ++y) {
        const uint8_t* row = page + (size_t)y * SIDE;
        uint32_t* out = rgba + (size_t)y * 1024;
        for (int x = 0; x < 1024; ++x) out[x] = colours[row[x]];
    }
    /* Tells the compiler that memory is read here, so the writes to rgba are kept. */
    __asm__ volatile("" : : "r"(rgba) : "memory");
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: peer_floors DIR\n");
        return 2;
    }
    dir = argv[1];
    make_spread();
    floor_fill("fill_empty", "empty.pgm", 0);
    floor_fill("fill_hserp", "hserp.pgm", 0);
    floor_fill("fill_vcorr", "vcorr.pgm", 0);
    floor_fill("fill_lattice", "lattice.pgm", 0);
    floor_fill("fill_gradient", "empty.pgm", 1);
    floor_lines();
    floor_load("load_ilbm", load_ilbm);
    floor_load("load_native", load_native);
    read_pgm("plasma.pgm", page);
    floor_load("save_native", save_native);
    double times[RUNS];
    for (int i = 0; i < RUNS; ++i) {
        double t0 = now_ms();
        /* Ten conversions share one reading of the clock, which evens out a short job. */
        for (int k = 0; k < 10; ++k) screen_rgba();
        times[i] = (now_ms() - t0) / 10;
    }
    report("screen_rgba", times);
    return 0;
}
