#include "tools/region_tools.h"

#include <cstring>

#include "core/input.h"
#include "core/words.h"
#include "driver/display_driver.h"
#include "files/picture_loader.h"
#include "files/picture_writer.h"
#include "tools/brush_state.h"
#include "tools/rubber_band.h"
#include "tools/tool_state.h"

char clip_file[clip_file_bytes];

namespace {

void save_region(bool cut) {
    clip_rect = rect{0, 0, screen_width, screen_height};
    rubber_band(clip_rect.x0, clip_rect.y0, clip_rect.x1, clip_rect.y1, figure_box);
    sort_pair(clip_rect.x0, clip_rect.x1);
    sort_pair(clip_rect.y0, clip_rect.y1);
    if (clip_file[0] == 0) std::strcpy(clip_file, "DEFAULT.DPI");
    current_tool = previous_tool;
    // A region that was not saved is neither cleared nor made the stamp: the
    // writer's message tells, and the picture and the stamp stay as they were.
    if (save_picture_file(clip_rect, clip_file, save_byte_pixels) != 0) {
        wait_release();
        return;
    }
    stamp_width = word(clip_rect.x1 - clip_rect.x0 + 1);
    stamp_height = word(clip_rect.y1 - clip_rect.y0 + 1);
    stamp_in_memory = 0;
    if (cut) {
        drv_set_mode(write_replace);
        drv_set_colour(colour_2);
        drv_set_pattern(0xFFFF);
        drv_fill_rect(clip_rect.x0, clip_rect.y0, clip_rect.x1, clip_rect.y1);
    }
    static_assert(clip_file_bytes == stamp_file_bytes, "the clip file becomes the stamp file");
    std::memcpy(stamp_file, clip_file, stamp_file_bytes);
    stamp_file[stamp_file_bytes - 1] = 0;
    // The saved region is the stamp now: its map is rebuilt at the next load.
    colour_map[0] = -1;
    stamp_scaled = 0;
    wait_release();
}

}  // namespace

void action_cut_region() {
    save_region(true);
}
void action_copy_region() {
    save_region(false);
}
