// Fuzz entry point: any bytes as the menu definition file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/program_entry.h"
#include "menu/menu_file.h"
#include "platform/dos/dos_drives.h"
#include "platform/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string directory = [] {
        // The messages the program prints on the console are not wanted here.
        std::freopen("/dev/null", "w", stdout);
        char pattern[] = "/tmp/zpaint-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    std::FILE* file = std::fopen((directory + "/PAINT_MN.DAT").c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    std::string error;
    if (!install_machine({}, error) || !init_display()) return 0;
    dos_reset(directory.c_str());
    load_menu_file();
    return 0;
}
