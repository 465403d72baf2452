// Test fixtures: a fresh stand-in machine in this process, and running the
// real zpaint binary on a script in a temporary directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine_options.h"

// Installs the chart driver and a quiet presenter with the given options
// ("--layout=planar4" ...), then opens and queries the display through the
// program's own wrappers.
void install_test_machine(const std::vector<std::string>& machine_arguments = {});

// A fresh temporary directory, removed by the destructor.
class temporary_directory {
public:
    temporary_directory();
    ~temporary_directory();
    temporary_directory(const temporary_directory&) = delete;
    temporary_directory& operator=(const temporary_directory&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& contents) const;
    std::string read(const std::string& name) const;

private:
    std::string path_;
};

// The installation's files that every run finds in its directory: the menu
// file (as PAINT_MN.DAT) and the default font.
void install_data_files(const temporary_directory& directory);

// Script steps that type `text`, a key and a wait for each character.
std::string typed(const std::string& text);

// A file's whole contents; empty when it cannot be read.
std::string file_text(const std::string& path);

struct run_result {
    int status = -1;
    std::string output;  // standard output and standard error together
};

// Runs zpaint in `directory` with `arguments` and a headless script; a run
// that has not ended after a minute is stopped and gets status 124.
run_result run_zpaint(const std::string& directory, const std::vector<std::string>& arguments,
                      const std::string& script);

// Runs zpaint in `directory` with `arguments` alone (no script), stopped
// after a minute with status 124 like run_zpaint.
run_result run_zpaint_command(const std::string& directory,
                              const std::vector<std::string>& arguments);

// A PNG read back through netpbm-free decoding: palette indexes and palette.
struct png_picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indexes;
    std::vector<uint32_t> palette;  // 0xRRGGBB
    uint8_t at(int x, int row_from_top) const {
        return indexes[static_cast<size_t>(row_from_top) * width + x];
    }
};
bool read_png(const std::string& path, png_picture& picture);
