// A headless script read a line at a time, as the runner needs its steps:
// a script on standard input runs as it arrives, and no script is ever held
// whole in memory.
#pragma once

#include <cstddef>
#include <string>

class script_stream {
public:
    // Reads from `fd`, which the stream then owns (closing it unless it is 0).
    explicit script_stream(int fd) : fd_(fd) {}
    ~script_stream();
    script_stream(const script_stream&) = delete;
    script_stream& operator=(const script_stream&) = delete;

    enum class result { line, none_yet, end, too_long, failed };
    // The next line, without its newline. With `wait` false it never blocks:
    // none_yet when no whole line has arrived.
    result next_line(std::string& line, bool wait);

    static constexpr size_t line_limit = 4096;
    // "NAME:LINE: a line longer than ..." for a too_long at line `line_number`.
    static std::string too_long_message(const std::string& name, int line_number);

private:
    int fd_;
    std::string buffer_;
    bool ended_ = false;
};
