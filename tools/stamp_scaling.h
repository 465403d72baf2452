// Tools 2051 and 2052: the size the stamp is painted at, dragged as a box,
// keeping the stamp's aspect ratio or not.
#pragma once

#include <cstdint>

void action_scale_stamp_keep_aspect();
void action_scale_stamp();
