#include "platform/dos/dos_short_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/dos/dos_critical_error.h"

namespace {

constexpr int max_alias_number = 999999;  // "X~999999" still fits eight places

// Characters DOS refuses in a name, blanks and dots aside: they become "_".
bool replaced(unsigned char byte) {
    if (byte < 0x20 || byte == 0x7F) return true;
    return std::strchr("\"*+,/:;<=>?[\\]|", byte) != nullptr;
}

// The legal characters of a part, upper case, at most `room`: blanks and
// dots go, a forbidden character becomes "_", and so does a character of
// several bytes, once.
size_t clean_part(const char* begin, const char* end, char* out, size_t room) {
    size_t n = 0;
    for (const char* c = begin; c < end && n < room; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte == '.' || byte == ' ') continue;
        if (byte >= 0x80 && byte < 0xC0) continue;  // the rest of a character begun
        if (byte >= 0x80 || replaced(byte)) {
            out[n++] = '_';
        } else {
            out[n++] = byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : *c;
        }
    }
    out[n] = '\0';
    return n;
}

struct basis {
    char base[9];  // up to six used
    char extension[4];
};

// The parts an alias is made of; false when the name gives none.
bool basis_of(const char* host, basis* out) {
    if (host[0] == '.') return false;
    const char* end = host + std::strlen(host);
    const char* dot = std::strrchr(host, '.');
    const char* base_end = dot != nullptr ? dot : end;
    if (clean_part(host, base_end, out->base, 6) == 0) return false;
    if (dot != nullptr) {
        clean_part(dot + 1, end, out->extension, 3);
    } else {
        out->extension[0] = '\0';
    }
    return true;
}

// The base cut so that base and "~N" fill at most eight places, then the extension.
void alias_name(const basis& b, int number, char (&out)[dos_name_room]) {
    char digits[8];
    int count = 0;
    for (int n = number; n > 0 && count < 7; n /= 10)
        digits[count++] = static_cast<char>('0' + n % 10);
    const size_t keep = std::min(std::strlen(b.base), static_cast<size_t>(8 - 1 - count));
    size_t at = 0;
    std::memcpy(out, b.base, keep);
    at += keep;
    out[at++] = '~';
    while (count > 0) out[at++] = digits[--count];
    if (b.extension[0] != '\0') {
        out[at++] = '.';
        const size_t extension = std::strlen(b.extension);
        std::memcpy(out + at, b.extension, extension);
        at += extension;
    }
    out[at] = '\0';
}

}  // namespace

bool dos_may_be_alias(const char* dos_name) {
    return std::strchr(dos_name, '~') != nullptr;
}

int dos_read_names(int directory_fd, int drive, std::vector<dos_named_entry>& out) {
    out.clear();
    const int fd = openat(directory_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (dir == nullptr) {
        const int error = errno;
        if (fd >= 0) close(fd);
        return dos_code_for_errno(error, dos_transfer::read, drive, dos_error_path_not_found);
    }
    std::vector<std::string> long_names;
    std::unordered_set<std::string> taken;
    dos_named_entry entry;
    while (const dirent* d = readdir(dir)) {
        if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
        if (dos_name_of_host(d->d_name, entry.name)) {
            std::strcpy(entry.host, d->d_name);
            out.push_back(entry);
            taken.insert(entry.name);
        } else {
            long_names.emplace_back(d->d_name);
        }
    }
    closedir(dir);
    std::sort(long_names.begin(), long_names.end());
    std::unordered_map<std::string, int> next_number;
    for (const std::string& host : long_names) {
        basis b;
        if (!basis_of(host.c_str(), &b) || host.size() >= sizeof entry.host) continue;
        const std::string key = std::string(b.base) + "." + b.extension;
        int& number = next_number.try_emplace(key, 1).first->second;
        for (; number <= max_alias_number; ++number) {
            alias_name(b, number, entry.name);
            if (taken.insert(entry.name).second) break;
        }
        if (number > max_alias_number) continue;
        ++number;
        std::strcpy(entry.host, host.c_str());
        out.push_back(entry);
    }
    return dos_ok;
}
