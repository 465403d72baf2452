#include "files/picture_loader.h"

// FIXME: picture files are not read yet; every file counts as missing.
int16_t load_picture_file(rect& area, const char*, int16_t) {
    area = rect{};
    return 0;
}
