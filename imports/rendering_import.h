// Rendering import (*.RND): a drafting program's shaded picture as filled
// polygons, all numbers little-endian. A 128-byte header whose byte 111 is
// the level (1, 2 or 3), then records of a type byte and its data:
//   6        nothing
//   7        palette definition starts
//   8        palette entry: index, red, green, blue (signed words)
//   9        palette definition ends: the entries go to the display
//   10       polygon: four words (colour in word 1, vertex count n in word 3),
//            then n vertices x, y (signed words)
// Polygons are placed from the corner of the box around all of them and
// scaled so that the box fits the screen.
#pragma once

class import_source;

// Nothing is reported when the file cannot be opened; the extension RND is
// added to a name without one.
// False when the file could not be opened or is of no level the import knows.
bool import_rendering(const char* name);

// The same from a source at the start of the file.
bool read_rendering(import_source& source);
