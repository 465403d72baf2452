// Indexed-colour PNG files for the headless runner's screenshots.
#pragma once

#include <string>

#include "platform/chart/chart_display.h"
#include "platform/screen_image.h"

// Writes `image` with the first `colours` palette entries; false with a
// message on failure.
bool write_indexed_png(const std::string& path, const indexed_image& image, const rgb8* palette,
                       int colours, std::string& error);
