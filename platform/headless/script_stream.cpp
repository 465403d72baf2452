/*
 * Hands out a script line by line from a file descriptor, keeping what was read past the current
 * line for the next call. Each round looks in the buffer first and reads only when no whole line
 * is there.
 */
#include "platform/headless/script_stream.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

script_stream::~script_stream() {
    // Descriptor 0, the standard input, is left open.
    if (fd_ > 0) close(fd_);
}

script_stream::result script_stream::next_line(std::string& line, bool wait) {
    for (;;) {
        size_t newline = buffer_.find('\n');
        if (newline != std::string::npos) {
            if (newline > line_limit) return result::too_long;
            line.assign(buffer_, 0, newline);
            buffer_.erase(0, newline + 1);
            return result::line;
        }
        // Stops input without a newline from growing the buffer endlessly.
        if (buffer_.size() > line_limit) return result::too_long;
        if (ended_) {
            if (buffer_.empty()) return result::end;
            line.swap(buffer_);  // a last line without its newline
            // The swap put the caller's old text here, which would otherwise return as another
            // line.
            buffer_.clear();
            return result::line;
        }
        if (!wait) {
            pollfd ready{fd_, POLLIN, 0};
            // A zero timeout only asks whether read would block.
            int n = poll(&ready, 1, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n == 0) return result::none_yet;
        }
        char chunk[4096];
        ssize_t got = read(fd_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return result::failed;
        if (got == 0)
            ended_ = true;
        else
            buffer_.append(chunk, static_cast<size_t>(got));
    }
}

std::string script_stream::too_long_message(const std::string& name, int line_number) {
    return name + ":" + std::to_string(line_number) + ": a line longer than " +
           std::to_string(line_limit) + " characters";
}
