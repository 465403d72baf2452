/*
 * Sets up what tests run against: either a machine installed in the test process itself, or the
 * zpaint binary started as a child process through the shell. Child runs work in a directory the
 * test supplies, usually filled beforehand with the data files, and both ways of starting one end
 * in the same helper that collects output and exit status. Files the program leaves behind are
 * read back as raw bytes or, for PNG pictures, as palette indexes and colours.
 */
#include "tests/support/test_machine.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver/display_driver.h"
#include "driver/picture_row.h"
#include "platform/bios/bios_keyboard.h"
#include "platform/far_memory.h"
#include "platform/interrupt_vectors.h"
#include "platform/machine.h"
#include "platform/presenter.h"

void install_test_machine(const std::vector<std::string>& machine_arguments) {
    std::string error;
    // Without a machine no test result would mean anything, so a refused option ends the whole
    // test binary after printing the reason.
    if (!install_machine(machine_arguments, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    // The order matters: display and pointer are opened before drv_query asks the display for its
    // properties.
    point_row_buffers();
    drv_open();
    ptr_open();
    drv_query();
}

temporary_directory::temporary_directory() {
    // mkdtemp replaces the six X's in place, so this must be a writable array and not a pointer to
    // a literal.
    char pattern[] = "/tmp/zpaint-test-XXXXXX";
    char* made = mkdtemp(pattern);
    if (made == nullptr) std::abort();
    path_ = made;
}

temporary_directory::~temporary_directory() {
    std::error_code ignored;
    // The overload with an error code does not throw on a failed removal, which matters inside a
    // destructor.
    std::filesystem::remove_all(path_, ignored);
}

void temporary_directory::write(const std::string& name, const std::string& contents) const {
    std::ofstream out(file(name), std::ios::binary);
    out << contents;
}

std::string temporary_directory::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

namespace {

// Single quotes keep the shell from expanding anything inside. A quote in the text closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

}  // namespace

std::string typed(const std::string& text) {
    std::string steps;
    // "ab" becomes the four lines key a, wait 1, key b, wait 1.
    for (char c : text) steps += std::string("key ") + c + "\nwait 1\n";
    return steps;
}

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void install_data_files(const temporary_directory& directory) {
    const std::string data = std::string(ZP_SOURCE_DIR) + "/data/";
    // copy_file throws if the target already exists, so call this once per directory and before a
    // test puts its own file under either name.
    std::filesystem::copy_file(data + "paint_mn.dat", directory.file("PAINT_MN.DAT"));
    std::filesystem::copy_file(data + "DEFAULT.DFT", directory.file("DEFAULT.DFT"));
}

namespace {

run_result run_command(const std::string& command) {
    run_result result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    int status = pclose(pipe);
    // The status is that of the shell, which passes on its last command's. It stays -1 when the
    // pipe could not be opened or the shell was ended by a signal.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace

run_result run_zpaint(const std::string& directory, const std::vector<std::string>& arguments,
                      const std::string& script) {
    std::string script_path = directory + "/.script.txt";
    {
        // The inner scope closes the stream, so the script is completely on disk before the
        // program opens it.
        std::ofstream out(script_path, std::ios::binary);
        out << script;
    }
    // A run that does not end is a fault: stopped after a minute, status 124.
    std::string command = "cd " + shell_quoted(directory) + " && timeout -k 5 60 " +
                          shell_quoted(ZP_BINARY) +
                          " --headless --script=" + shell_quoted(script_path);
    for (const auto& a : arguments) command += " " + shell_quoted(a);
    return run_command(command);
}

run_result run_zpaint_command(const std::string& directory,
                              const std::vector<std::string>& arguments) {
    std::string command =
        "cd " + shell_quoted(directory) + " && timeout -k 5 60 " + shell_quoted(ZP_BINARY);
    for (const auto& a : arguments) command += " " + shell_quoted(a);
    // Standard input is empty, so a program that reads it meets end of file instead of waiting on
    // the terminal of the test run.
    return run_command(command + " </dev/null");
}

bool read_png(const std::string& path, png_picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Only pictures stored with a palette are accepted, since a true-colour one has no original
    // indexes to compare.
    if ((image.format & PNG_FORMAT_FLAG_COLORMAP) == 0) {
        png_image_free(&image);
        return false;
    }
    // Must be set before the size macros below, which read it: one index byte per pixel, three
    // bytes per palette entry. The row stride of 0 in the read then means packed rows from the
    // top, as png_picture::at expects.
    image.format = PNG_FORMAT_RGB_COLORMAP;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.indexes.resize(PNG_IMAGE_SIZE(image));
    std::vector<uint8_t> colours(PNG_IMAGE_COLORMAP_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.indexes.data(), 0, colours.data())) {
        png_image_free(&image);
        return false;
    }
    picture.palette.clear();
    // Three bytes make one entry: 255, 128, 0 becomes 0xFF8000.
    for (size_t i = 0; i + 2 < colours.size(); i += 3)
        picture.palette.push_back(uint32_t{colours[i]} << 16 | uint32_t{colours[i + 1]} << 8 |
                                  colours[i + 2]);
    return true;
}
