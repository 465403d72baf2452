// Tool 2045: the fill pattern captured from a box of the picture, at most
// 64 by 64 pixels.
#pragma once

void action_capture_pattern();
