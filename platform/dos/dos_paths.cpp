#include "platform/dos/dos_paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dos/dos_critical_error.h"

namespace {

constexpr int max_components = 40;  // a full path of 79 characters holds no more

struct component {
    char text[dos_name_room];
};

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// DOS folds only the unaccented letters.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Characters DOS refuses in a name; the dot only separates the extension.
bool forbidden(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
    return std::strchr(" \"*+,./:;<=>?[\\]|", c) != nullptr;
}

bool same_ignoring_case(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (upper(*a) != upper(*b)) return false;
    }
    return *a == *b;
}

bool join_host(char* path, size_t room, const char* name) {
    size_t length = std::strlen(path);
    const bool slash = length == 0 || path[length - 1] != '/';
    const size_t name_length = std::strlen(name);
    if (length + (slash ? 1 : 0) + name_length >= room) return false;
    if (slash) path[length++] = '/';
    std::memcpy(path + length, name, name_length + 1);
    return true;
}

bool copy_text(char* out, size_t room, const char* text) {
    const size_t length = std::strlen(text);
    if (length >= room) return false;
    std::memcpy(out, text, length + 1);
    return true;
}

// The host entry a DOS name stands for: the exact name if there is one, else the
// first in byte order of those that differ from it only in case.
int find_host_entry(const char* host_directory, const char* name, int drive, char* found) {
    DIR* dir = opendir(host_directory);
    if (dir == nullptr) {
        return dos_code_for_errno(errno, dos_transfer::other, drive, dos_error_path_not_found);
    }
    bool have = false;
    while (const dirent* entry = readdir(dir)) {
        const char* host = entry->d_name;
        if (!same_ignoring_case(host, name)) continue;
        // Equal ignoring case means equal length, so it fits as the name does.
        if (std::strcmp(host, name) == 0) {
            std::strcpy(found, host);
            have = true;
            break;
        }
        if (!have || std::strcmp(host, found) < 0) {
            std::strcpy(found, host);
            have = true;
        }
    }
    closedir(dir);
    return have ? dos_ok : dos_error_file_not_found;
}

bool cut_name(const char* text, size_t length, bool wildcards, bool strict, char* out) {
    if (length == 0) return false;
    const size_t start = text[0] == '.' ? 1 : 0;
    size_t dot = length;
    for (size_t i = start; i < length; ++i) {
        const char c = text[i];
        if (c == '.') {
            if (dot != length) return false;
            dot = i;
        } else if (c == '*' || c == '?') {
            if (!wildcards) return false;
        } else if (forbidden(c)) {
            return false;
        }
    }
    const size_t base = dot;
    const size_t extension = dot < length ? length - dot - 1 : 0;
    if (base == start) return false;
    // A host name must fit as it stands; "NAME." would not be found again as "NAME".
    if (strict && (base > 8 || extension > 3 || (dot < length && extension == 0))) return false;
    size_t n = 0;
    for (size_t i = 0; i < base && i < 8; ++i) out[n++] = text[i];
    if (extension > 0) {
        out[n++] = '.';
        for (size_t i = 0; i < extension && i < 3; ++i) out[n++] = text[dot + 1 + i];
    }
    out[n] = '\0';
    return true;
}

void spread_part(const char* text, size_t length, size_t places, char* out) {
    for (size_t k = 0; k < places; ++k) {
        if (k < length && text[k] == '*') {
            for (; k < places; ++k) out[k] = '?';
            return;
        }
        out[k] = k < length ? upper(text[k]) : ' ';
    }
}

}  // namespace

bool dos_cut_name(const char* text, size_t length, bool wildcards, char* out) {
    return cut_name(text, length, wildcards, false, out);
}

bool dos_name_of_host(const char* host_name, char* out) {
    const size_t length = std::strlen(host_name);
    if (length >= dos_name_room || !cut_name(host_name, length, false, true, out)) return false;
    for (char* c = out; *c != '\0'; ++c) *c = upper(*c);
    return true;
}

void dos_spread_name(const char* name, char* out11) {
    const size_t length = std::strlen(name);
    const char* dot = nullptr;
    if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
        dot = std::strchr(name + (name[0] == '.' ? 1 : 0), '.');
    }
    const size_t base = dot != nullptr ? static_cast<size_t>(dot - name) : length;
    spread_part(name, base, 8, out11);
    if (dot != nullptr) {
        spread_part(dot + 1, std::strlen(dot + 1), 3, out11 + 8);
    } else {
        spread_part("", 0, 3, out11 + 8);
    }
}

bool dos_name_matches(const char* pattern11, const char* dos_name) {
    char spread[11];
    dos_spread_name(dos_name, spread);
    for (int k = 0; k < 11; ++k) {
        if (pattern11[k] != '?' && pattern11[k] != spread[k]) return false;
    }
    return true;
}

bool dos_join_directory(const dos_path_info& path, char* out, size_t room) {
    const size_t directory = std::strlen(path.directory);
    const size_t name = std::strlen(path.name);
    const size_t separator = directory > 0 && name > 0 ? 1 : 0;
    if (directory + separator + name >= room) return false;
    std::memcpy(out, path.directory, directory);
    if (separator != 0) out[directory] = '\\';
    for (size_t i = 0; i < name; ++i) out[directory + separator + i] = upper(path.name[i]);
    out[directory + separator + name] = '\0';
    return true;
}

bool dos_host_is_directory(const char* host_path) {
    struct stat st;
    return stat(host_path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool dos_host_is_read_only(const char* host_path) {
    struct stat st;
    if (stat(host_path, &st) != 0) return false;
    // Even the superuser sees a file without write bits as read-only, as DOS would.
    if ((st.st_mode & 0222) == 0) return true;
    // A read-only file system is a write-protected disk, not a read-only file.
    return access(host_path, W_OK) != 0 && errno != EROFS;
}

bool dos_host_inside_drive(const char* host_path, const char* host_root) {
    struct stat st;
    if (lstat(host_path, &st) != 0) return false;
    if (!S_ISLNK(st.st_mode)) return true;
    char real[dos_host_path_room];
    if (realpath(host_path, real) == nullptr) return false;
    const size_t length = std::strlen(host_root);
    if (length == 1 && host_root[0] == '/') return true;
    return std::strncmp(real, host_root, length) == 0 &&
           (real[length] == '/' || real[length] == '\0');
}

int dos_parse_path(const char* dos_path, dos_lookup lookup, dos_path_info* out) {
    if (dos_path == nullptr || out == nullptr) return dos_error_path_not_found;
    int drive = dos_current_drive();
    const char* p = dos_path;
    if (is_letter(p[0]) && p[1] == ':') {
        drive = upper(p[0]) - 'A';
        p += 2;
    }
    const char* root = dos_drive_root(drive);
    if (root == nullptr) return dos_error_invalid_drive;

    component parts[max_components];
    int count = 0;
    if (!is_separator(*p)) {
        // Relative: start from the drive's current directory.
        const char* d = dos_drive_directory(drive);
        while (*d != '\0') {
            const char* start = d;
            while (*d != '\0' && *d != '\\') ++d;
            const auto length = static_cast<size_t>(d - start);
            if (count == max_components || length >= dos_name_room) {
                return dos_error_path_not_found;
            }
            std::memcpy(parts[count].text, start, length);
            parts[count].text[length] = '\0';
            ++count;
            if (*d == '\\') ++d;
        }
    }
    while (*p != '\0') {
        if (is_separator(*p)) {
            ++p;
            continue;
        }
        const char* start = p;
        while (*p != '\0' && !is_separator(*p)) ++p;
        const auto length = static_cast<size_t>(p - start);
        const char* rest = p;
        while (is_separator(*rest)) ++rest;
        const bool last = *rest == '\0';
        if (length == 1 && start[0] == '.') continue;
        if (length == 2 && start[0] == '.' && start[1] == '.') {
            if (count > 0) --count;  // .. at the root stays at the root
            continue;
        }
        if (count == max_components) return dos_error_path_not_found;
        const bool wildcards = lookup == dos_lookup::pattern && last;
        if (!dos_cut_name(start, length, wildcards, parts[count].text)) {
            return dos_error_path_not_found;
        }
        ++count;
    }

    size_t total = 3;  // "C:\"
    for (int i = 0; i < count; ++i) total += std::strlen(parts[i].text) + (i > 0 ? 1 : 0);
    if (total >= dos_path_room) return dos_error_path_not_found;

    out->drive = drive;
    size_t n = 0;
    for (int i = 0; i + 1 < count; ++i) {
        if (i > 0) out->directory[n++] = '\\';
        for (const char* c = parts[i].text; *c != '\0'; ++c) out->directory[n++] = upper(*c);
    }
    out->directory[n] = '\0';
    std::strcpy(out->name, count > 0 ? parts[count - 1].text : "");
    out->at_root = count <= 1;
    out->exists = false;

    struct stat st;
    if (stat(root, &st) != 0 || !S_ISDIR(st.st_mode) || realpath(root, out->host_root) == nullptr) {
        return dos_device_fault(drive, dos_critical_drive_not_ready);
    }
    std::strcpy(out->host_directory, out->host_root);
    char host_name[dos_name_room];
    for (int i = 0; i + 1 < count; ++i) {
        const int code = find_host_entry(out->host_directory, parts[i].text, drive, host_name);
        if (code == dos_error_file_not_found) return dos_error_path_not_found;
        if (code != dos_ok) return code;
        if (!join_host(out->host_directory, sizeof out->host_directory, host_name) ||
            !dos_host_inside_drive(out->host_directory, out->host_root) ||
            !dos_host_is_directory(out->host_directory)) {
            return dos_error_path_not_found;
        }
    }
    std::strcpy(out->host_path, out->host_directory);
    if (count == 0) {
        out->exists = true;
        return dos_ok;
    }
    if (lookup == dos_lookup::pattern) return dos_ok;

    const int code = find_host_entry(out->host_directory, out->name, drive, host_name);
    if (code == dos_ok) {
        if (!join_host(out->host_path, sizeof out->host_path, host_name) ||
            !dos_host_inside_drive(out->host_path, out->host_root)) {
            return dos_error_path_not_found;
        }
        out->exists = true;
        return dos_ok;
    }
    if (code != dos_error_file_not_found) return code;
    if (lookup == dos_lookup::existing) return dos_error_file_not_found;
    if (!join_host(out->host_path, sizeof out->host_path, out->name)) {
        return dos_error_path_not_found;
    }
    return dos_ok;
}

int dos_resolve_path(const char* dos_path, dos_lookup lookup, char* host_path, size_t room) {
    dos_path_info path;
    int code = dos_with_retries(dos_transfer::other,
                                [&] { return dos_parse_path(dos_path, lookup, &path); });
    if (code == dos_ok && host_path == nullptr) code = dos_error_invalid_function;
    if (code == dos_ok) {
        const char* result = lookup == dos_lookup::pattern ? path.host_directory : path.host_path;
        if (!copy_text(host_path, room, result)) code = dos_error_path_not_found;
    }
    if (code != dos_ok) dos_set_last_error(code);
    return code;
}
