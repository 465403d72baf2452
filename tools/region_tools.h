// Cut and copy: a dragged box of the picture saved to the clip file, which
// then becomes the stamp; cut also clears the box to colour_2.
#pragma once

#include <cstdint>

// The file of cut and copied regions; empty until a file command names it.
inline constexpr int clip_file_bytes = 80;
extern char clip_file[clip_file_bytes];

void action_cut_region();
void action_copy_region();
