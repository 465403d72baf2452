// The palette indexes of a run of pixels of one picture row at once, the
// same as targa_pixel_index gives them one by one: the dither's levels are
// looked up in a table of each threshold cell and component value, built
// for the read, so that a pixel costs a few loads and adds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Where a run's components lie: pixel i's red is first[i * step + red],
// and likewise green and blue. A negative step reads the bytes backwards.
struct rgb_run {
    const uint8_t* first = nullptr;
    ptrdiff_t step = 3;
    int red = 2, green = 1, blue = 0;
};

class targa_row_indexes {
public:
    // For the palette mode just loaded by load_targa_palette, with its
    // levels, thresholds and the display's colour count as they are now.
    explicit targa_row_indexes(int16_t mode);

    // The indexes of `count` pixels painted from picture position (x, y)
    // rightwards.
    void map(const rgb_run& run, int count, int x, int y, int16_t* out) const;
    void map(const rgb_run& run, int count, int x, int y, uint8_t* out) const;

    int16_t mode() const { return mode_; }

private:
    template <typename layout, typename index>
    void map_with(const rgb_run& run, int count, int x, int y, index* out) const;
    template <typename index>
    void map_into(const rgb_run& run, int count, int x, int y, index* out) const;

    int16_t mode_;
    bool half_bright_;
    // The level of each value in each cell of the threshold table, the
    // cell of (x mod 8, y mod 8) at 8 * (y mod 8) + x mod 8.
    uint8_t levels_[64][256];
    // For the colour modes, the red, green and blue parts of an index (the
    // level times its weight, the cube's first entry in red's), so that an
    // index is three looks and two adds: [component][cell][value].
    std::unique_ptr<uint8_t[][64][256]> parts_;
};
