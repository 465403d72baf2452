// Fuzz entry point: any bytes as the help file, asked for the topic whose
// id the first two bytes give.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/program_entry.h"
#include "menu/help_viewer.h"
#include "menu/menu_file.h"
#include "platform/dos/dos_drives.h"
#include "platform/machine.h"

namespace {

// The page strings with the room the viewer needs, and the no-topic title.
void write_menu_file(const std::string& directory) {
    std::FILE* file = std::fopen((directory + "/PAINT_MN.DAT").c_str(), "wb");
    if (file == nullptr) return;
    std::fputs("S 318 No topic\n", file);
    for (int id = 304; id <= 316; ++id)
        std::fprintf(file, "B %d 608 702 800 0 0 9 9 0 7 1 15 40 0 2 0\n", id);
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string directory = [] {
        std::freopen("/dev/null", "w", stdout);
        char pattern[] = "/tmp/zpaint-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        std::string dir = made ? made : "/tmp";
        write_menu_file(dir);
        return dir;
    }();
    static bool loaded = [] {
        std::string error;
        if (!install_machine({}, error) || !init_display()) return false;
        dos_reset(directory.c_str());
        return load_menu_file();
    }();
    if (!loaded || size < 2) return 0;
    auto id = static_cast<int16_t>(data[0] | data[1] << 8);
    std::FILE* file = std::fopen((directory + "/PAINT_HP.DAT").c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data + 2, 1, size - 2, file);
    std::fclose(file);
    show_help(id);
    return 0;
}
