// Slide import (*.SLD): a drafting program's vector snapshot, all numbers
// little-endian. A 19-byte head whose byte 18 is the level (1 or 2), the
// rest of the header (16 or 12 bytes: largest x, largest y, the screen's
// aspect ratio as a double or as an unsigned long times 10,000,000), then
// records of a 16-bit word W whose high byte picks the kind: below 0x80 a
// vector (W is from-x; from-y, to-x, to-y follow), 0xFB an offset vector,
// 0xFC the end, 0xFD a solid-fill vertex, 0xFE a common-endpoint vector,
// 0xFF a colour. Drawn over the picture in the slide colour scheme, fitted
// to the screen from the picture's origin, stretched across only to make
// up for pixels of the slide's screen that were not square.
#pragma once

#include <cstdint>

class import_source;

// Nothing is reported when the file cannot be opened; the extension SLD is
// added to a name without one.
// False when the file could not be opened or is of no level the import knows.
bool import_slide(const char* name);

// The same from a source at the start of the file.
bool read_slide(import_source& source);
