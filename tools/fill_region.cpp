#include "tools/fill_region.h"

#include <cstring>
#include <initializer_list>

#include "core/input.h"
#include "tools/fill_state.h"

namespace {

constexpr int row_words_most = fill_max_columns / 64;
static_assert(fill_max_columns % 64 == 0);

// A word of a row: its pixels still fillable, and the seeds waiting in it.
// Rows are numbered from 1: rows 0 and height + 1 stand for what lies
// beyond the page, held and with nothing fillable. The words of a column
// lie one after the other, as the search mostly goes up and down.
struct word_cell {
    uint64_t fillable;
    uint64_t seeds;
};
word_cell cells[row_words_most][fill_max_rows + 2];

word_cell& word_at(int r, int k) {
    return cells[k][r];
}
uint64_t fillable_at_start[fill_max_rows + 2][row_words_most];
bool row_held[fill_max_rows + 2];
uint64_t found_row[row_words_most];

// A word waits here while it has seeds, so no word is here twice.
uint32_t waiting[fill_max_rows * row_words_most];
int32_t waiting_count = 0;

int width = 0, height = 0, words = 0;
row_mask_reader reader = nullptr;

[[gnu::noinline]] void hold_row(int r) {
    reader(r - 1, fillable_at_start[r]);
    for (int k = 0; k < words; ++k) word_at(r, k) = {fillable_at_start[r][k], 0};
    row_held[r] = true;
}

inline word_cell& cell(int r, int k) {
    if (!row_held[r]) hold_row(r);
    return word_at(r, k);
}

void seed(int r, int k, uint64_t seeds) {
    word_cell& c = cell(r, k);
    seeds &= c.fillable;
    if (seeds == 0) return;
    if (c.seeds == 0)
        waiting[waiting_count++] = static_cast<uint32_t>(r) << 8 | static_cast<uint32_t>(k);
    c.seeds |= seeds;
}

// The whole runs of `fillable` that hold a bit of `seeds`.
uint64_t runs_holding(uint64_t seeds, uint64_t fillable) {
    // Upwards from each run's lowest seed: the carry of the sum runs there.
    uint64_t runs = (((fillable + seeds) ^ fillable) & fillable) | seeds;
    if (((runs >> 1) & fillable & ~runs) == 0) return runs;
    // Downwards, in doubling steps through the pixels still fillable.
    uint64_t through = fillable;
    for (int step = 1; step < 64; step *= 2) {
        runs |= through & (runs >> step);
        through &= through >> step;
    }
    return runs;
}

constexpr uint64_t word_ends = uint64_t{1} | uint64_t{1} << 63;

// How many words the search takes between two tests of the keyboard.
constexpr unsigned words_between_key_tests = 256;

}  // namespace

// Each word's seeds grow to the whole runs that hold them, which seed the
// words beside, above and below; a run along a row and a corridor up or
// down the page are followed at once, without waiting.
bool find_fill_region(int x, int y, int page_width, int page_height, row_mask_reader read_mask) {
    width = page_width < fill_max_columns ? page_width : fill_max_columns;
    height = page_height < fill_max_rows ? page_height : fill_max_rows;
    words = (width + 63) / 64;
    reader = read_mask;
    std::memset(row_held, 0, sizeof row_held);
    for (int r : {0, height + 1}) {
        for (int k = 0; k < row_words_most; ++k) word_at(r, k) = {0, 0};
        std::memset(fillable_at_start[r], 0, sizeof fillable_at_start[r]);
        row_held[r] = true;
    }
    waiting_count = 0;
    if (x < 0 || x >= width || y < 0 || y >= height) return true;
    seed(y + 1, x / 64, uint64_t{1} << (x % 64));
    unsigned work = 0;
    while (waiting_count > 0) {
        uint32_t at = waiting[--waiting_count];
        int r = static_cast<int>(at >> 8), k = static_cast<int>(at & 0xFF);
        uint64_t seeds = word_at(r, k).seeds;
        word_at(r, k).seeds = 0;
        int step = 0;  // the way up or down the page the search last went on
        for (;;) {
            if (work++ % words_between_key_tests == 0 && key_waiting()) return false;
            word_cell& here = word_at(r, k);
            uint64_t runs = runs_holding(seeds & here.fillable, here.fillable);
            here.fillable &= ~runs;
            uint64_t right = k + 1 < words && (runs >> 63) ? word_at(r, k + 1).fillable & 1 : 0;
            uint64_t left = k > 0 && (runs & 1) ? word_at(r, k - 1).fillable >> 63 << 63 : 0;
            uint64_t above = runs & cell(r + 1, k).fillable;
            uint64_t below = runs & cell(r - 1, k).fillable;
            if (step == 0) step = above ? 1 : -1;
            // One word the search goes on to at once, along the row first,
            // then on its way; the others wait, or take the seeds with their
            // own when they already wait.
            int next_r = r, next_k = k;
            uint64_t next = 0;
            auto go_or_seed = [&](int to_r, int to_k, uint64_t bits) {
                if (bits == 0) return;
                if (next == 0 && word_at(to_r, to_k).seeds == 0) {
                    next_r = to_r;
                    next_k = to_k;
                    next = bits;
                } else {
                    seed(to_r, to_k, bits);
                }
            };
            go_or_seed(r, k + 1, right);
            go_or_seed(r, k - 1, left);
            go_or_seed(r + step, k, step > 0 ? above : below);
            go_or_seed(r - step, k, step > 0 ? below : above);
            if (next == 0) break;
            if (next_r != r && next_r != r + step) step = -step;
            bool vertical = next_k == k;
            bool rightwards = next_k == k + 1;
            r = next_r;
            k = next_k;
            seeds = next;
            if (rightwards) {
                // Along the row while the run goes on into the next word:
                // the word behind is where it came from.
                for (;;) {
                    word_cell& now = word_at(r, k);
                    uint64_t found = runs_holding(seeds, now.fillable);
                    now.fillable &= ~found;
                    if (++work % words_between_key_tests == 0 && key_waiting()) return false;
                    uint64_t up = found & cell(r + 1, k).fillable;
                    uint64_t down = found & cell(r - 1, k).fillable;
                    if (up) seed(r + 1, k, up);
                    if (down) seed(r - 1, k, down);
                    seeds = 0;
                    if ((found >> 63) == 0 || k + 1 >= words) break;
                    word_cell& ahead = word_at(r, k + 1);
                    if ((ahead.fillable & 1) == 0) break;
                    if (ahead.seeds != 0) {
                        ahead.seeds |= 1;
                        break;
                    }
                    seeds = 1;
                    ++k;
                }
                break;
            }
            if (!vertical) continue;
            // Up or down a corridor of the column, as long as its runs stay
            // inside the word: the row behind only takes seeds.
            for (;;) {
                word_cell& now = word_at(r, k);
                uint64_t found = runs_holding(seeds, now.fillable);
                if (found & word_ends) break;
                now.fillable &= ~found;
                if (++work % words_between_key_tests == 0 && key_waiting()) return false;
                // Runs no wider than their seeds, which the row behind found,
                // open nothing there.
                if (found != seeds) {
                    uint64_t behind = found & word_at(r - step, k).fillable;
                    if (behind) seed(r - step, k, behind);
                }
                word_cell& ahead = cell(r + step, k);
                seeds = found & ahead.fillable;
                if (seeds == 0) break;
                if (ahead.seeds != 0) {
                    ahead.seeds |= seeds;
                    seeds = 0;
                    break;
                }
                r += step;
            }
            if (seeds == 0) break;
        }
    }
    return true;
}

const uint64_t* region_row(int y) {
    if (y < 0 || y >= height || !row_held[y + 1]) return nullptr;
    uint64_t any = 0;
    for (int k = 0; k < words; ++k) {
        found_row[k] = fillable_at_start[y + 1][k] & ~word_at(y + 1, k).fillable;
        any |= found_row[k];
    }
    return any != 0 ? found_row : nullptr;
}

int region_row_words() {
    return words;
}
