// Freehand painting, tools 2010 (dots, sprayed or not) and 2011 (connected
// strokes), until every button is released.
#pragma once

#include <cstdint>

void action_paint_freehand(int16_t tool);
