/*
 * Fits the interface colours onto a display with fewer entries. choose_shown_colours fills in a
 * palette, note_shown_colours records what the entries hold and builds a table from each colour to
 * its nearest entry, and shown_colour and shown_apart read that table. Noting must therefore
 * follow a change of those entries, or drawing goes by the old ones. When the display has enough
 * colours, the lookups hand the colour back unchanged.
 */
#include "menu/shown_colours.h"

#include "core/palette.h"
#include "driver/display_driver.h"
#include "menu/menu_tables.h"

namespace {

constexpr int interface_slots = 16;

// For each interface colour, the display entry nearest it.
int16_t shown_entry[interface_slots];
// What entries 0..interface_top show.
rgb_entry shown[interface_slots];

long distance(const rgb_entry& a, const rgb_entry& b) {
    return colour_distance(a, b);
}

int entries() {
    return colour_count < interface_slots ? colour_count : interface_slots;
}

// The entry nearest to interface colour c, `other_than` excepted.
int16_t nearest(int16_t c, int other_than) {
    // Ties go to the lowest entry; with no candidate left, as when the only entry is excluded, the
    // result is 0.
    int best = -1;
    long best_distance = 0;
    for (int e = 0; e < entries(); ++e) {
        if (e == other_than) continue;
        const long d = distance(interface_colours[c], shown[e]);
        if (best < 0 || d < best_distance) {
            best = e;
            best_distance = d;
        }
    }
    return static_cast<int16_t>(best < 0 ? 0 : best);
}

bool interface_index(int16_t c) {
    return c >= 0 && c <= interface_top && c < interface_slots;
}

}  // namespace

bool interface_colours_mapped() {
    return colour_count > 0 && colour_count <= interface_top;
}

void choose_shown_colours(rgb_entry* colours) {
    if (!interface_colours_mapped()) return;
    const int candidates = interface_top + 1;
    int fills[interface_slots] = {};
    for (int i = 0; i < menu_item_count; ++i)
        if (interface_index(menu_items[i].bg_colour)) ++fills[menu_items[i].bg_colour];
    // On equal counts the lowest colour wins; with no items at all, colour 0 is first.
    int first = 0;
    for (int c = 1; c < candidates; ++c)
        if (fills[c] > fills[first]) first = c;
    bool taken[interface_slots] = {};
    int chosen[interface_slots];
    chosen[0] = first;
    taken[first] = true;
    for (int k = 1; k < colour_count; ++k) {
        int best = -1;
        long best_distance = -1;
        for (int c = 0; c < candidates; ++c) {
            if (taken[c]) continue;
            // A candidate is judged by its distance to the nearest colour already chosen, and the
            // largest such distance wins: distances of 90 and 10 count as 10 and lose to 40 and
            // 30, which count as 30.
            long closest = -1;
            for (int j = 0; j < k; ++j) {
                const long d = distance(interface_colours[c], interface_colours[chosen[j]]);
                if (closest < 0 || d < closest) closest = d;
            }
            if (closest > best_distance) {
                best = c;
                best_distance = closest;
            }
        }
        chosen[k] = best;
        taken[best] = true;
    }
    // Each at its own index where the display has it, so that the picture
    // around the menu keeps what it can of its look (colour 0 stays black).
    bool placed[interface_slots] = {};
    for (int k = 0; k < colour_count; ++k)
        if (chosen[k] < colour_count) {
            colours[chosen[k]] = interface_colours[chosen[k]];
            placed[chosen[k]] = true;
            chosen[k] = -1;
        }
    // The rest fill the gaps in the order chosen: with 4 entries and 7, 0, 15, 2 chosen, 0 and 2
    // stay put, 7 goes to entry 1 and 15 to entry 3.
    int free_entry = 0;
    for (int k = 0; k < colour_count; ++k) {
        if (chosen[k] < 0) continue;
        while (placed[free_entry]) ++free_entry;
        colours[free_entry] = interface_colours[chosen[k]];
        placed[free_entry] = true;
    }
}

void note_shown_colours(const rgb_entry* colours) {
    // The copy comes first because nearest measures against it.
    for (int e = 0; e < entries(); ++e) shown[e] = colours[e];
    for (int16_t c = 0; c < interface_slots; ++c)
        shown_entry[c] = interface_colours_mapped() && c <= interface_top ? nearest(c, -1) : c;
}

int16_t shown_colour(int16_t c) {
    return interface_colours_mapped() && interface_index(c) ? shown_entry[c] : c;
}

int16_t shown_apart(int16_t c, int16_t fill) {
    const int16_t s = shown_colour(c);
    if (!interface_colours_mapped() || !interface_index(c)) return s;
    const int16_t f = shown_colour(fill);
    return s != f ? s : nearest(c, f);
}
