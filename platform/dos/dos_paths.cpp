/*
 * Finds the host entry a DOS path stands for, below the directory its drive is mapped to.
 * dos_parse_path first works on text, joining the path to the drive's current directory and
 * cutting typed names to 8.3. It then goes down the host tree one directory at a time:
 * find_host_entry picks the host name and enter opens it. Links are read by settle, which walks
 * their targets again from the drive's root. A walk owns the open directory meanwhile; on success
 * its descriptor passes to the dos_path_info, whose release closes it.
 */
#include "platform/dos/dos_paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dos/dos_critical_error.h"
#include "platform/dos/dos_short_names.h"

namespace {

constexpr int max_components = 40;  // a full path of 79 characters holds no more

// One name of a path being parsed. Only the first count entries of the array in dos_parse_path
// hold text, so ".." drops a name just by lowering count.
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
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and accented
    // names would be refused as control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
    return std::strchr(" \"*+,./:;<=>?[\\]|", c) != nullptr;
}

bool same_ignoring_case(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (upper(*a) != upper(*b)) return false;
    }
    // The loop stops at the end of the shorter text, so this holds only when both ended together:
    // "ART" and "ARTS" differ here.
    return *a == *b;
}

// room counts the terminator. A text that does not fit is refused whole and out stays as it was.
bool copy_text(char* out, size_t room, const char* text) {
    const size_t length = std::strlen(text);
    if (length >= room) return false;
    std::memcpy(out, text, length + 1);
    return true;
}

// Splits a name at its one dot and keeps 8 and 3 characters: "longfilename.text" gives
// "longfile.tex". text need not end after length. out needs up to 13 bytes (8, dot, 3, terminator)
// and is written only on success. With strict set, a name that would have to be cut is refused
// instead.
bool cut_name(const char* text, size_t length, bool wildcards, bool strict, char* out) {
    if (length == 0) return false;
    // A leading dot belongs to the base, so ".abc" is a base of four characters with no extension.
    const size_t start = text[0] == '.' ? 1 : 0;
    // dot == length means that no dot has been seen; a second one refuses the name.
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
    // Nothing before the dot, or nothing but the leading dot. This also refuses "." and "..", so
    // callers that accept those must handle them first.
    if (base == start) return false;
    // A host name must fit as it stands; "NAME." would not be found again as "NAME".
    if (strict && (base > 8 || extension > 3 || (dot < length && extension == 0))) return false;
    size_t n = 0;
    for (size_t i = 0; i < base && i < 8; ++i) out[n++] = text[i];
    // The dot is written only with an extension, so a typed "NAME." becomes "NAME".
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

// The DOS name of a host file whose name already fits 8.3: "readme.md" gives "README.MD". A longer
// name gives false rather than a cut one, since the cut name would not lead back to the file.
bool dos_name_of_host(const char* host_name, char* out) {
    const size_t length = std::strlen(host_name);
    if (length >= dos_name_room || !cut_name(host_name, length, false, true, out)) return false;
    for (char* c = out; *c != '\0'; ++c) *c = upper(*c);
    return true;
}

// Lays a name out as 8 places of base and 3 of extension, without terminator: "readme.md" gives
// "README  MD ". The dot is found by the same rule as in cut_name, so a leading one stays in the
// base.
void dos_spread_name(const char* name, char* out11) {
    const size_t length = std::strlen(name);
    const char* dot = nullptr;
    // The dots of these two are the whole name; searching for a dot in ".." would take its second
    // one for the start of an extension.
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

// pattern11 must already be in the eleven-place form. A ? also matches the blank padding, so "A*"
// finds "A" as well as "ABC". A lone "*" spreads to eight ? and three blanks, and so matches only
// names without an extension.
bool dos_name_matches(const char* pattern11, const char* dos_name) {
    char spread[11];
    dos_spread_name(dos_name, spread);
    for (int k = 0; k < 11; ++k) {
        if (pattern11[k] != '?' && pattern11[k] != spread[k]) return false;
    }
    return true;
}

// Gives the full DOS path without drive and leading backslash: directory "ART" and name "old" give
// "ART\OLD", a name in the root stands alone, and the root itself is empty text.
bool dos_join_directory(const dos_path_info& path, char* out, size_t room) {
    const size_t directory = std::strlen(path.directory);
    const size_t name = std::strlen(path.name);
    const size_t separator = directory > 0 && name > 0 ? 1 : 0;
    if (directory + separator + name >= room) return false;
    std::memcpy(out, path.directory, directory);
    if (separator != 0) out[directory] = '\\';
    // dos_parse_path stores directory in capitals but name as it was typed, so only the name needs
    // folding.
    for (size_t i = 0; i < name; ++i) out[directory + separator + i] = upper(path.name[i]);
    out[directory + separator + name] = '\0';
    return true;
}

namespace {

constexpr int max_link_hops = 40;  // as the host's own limit on links in one path

// Resetting to -1 makes a second call harmless, which release and the walk's destructor depend on.
void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// O_NOFOLLOW makes the open fail on a link, so that links are followed only by settle. With "." as
// name this gives a second descriptor for the same directory, with a read position and lifetime of
// its own.
int open_directory_at(int directory_fd, const char* name) {
    return openat(directory_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The host entry a DOS name stands for: the exact name if there is one, else the
// first in byte order of those that differ from it only in case.
int find_host_entry(int directory_fd, const char* name, int drive, char* found) {
    // closedir closes the descriptor handed to fdopendir, so the listing gets its own and
    // directory_fd stays open for the caller.
    const int fd = open_directory_at(directory_fd, ".");
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (dir == nullptr) {
        // Saved first, because close may change errno.
        const int error = errno;
        if (fd >= 0) close(fd);
        return dos_code_for_errno(error, dos_transfer::other, drive, dos_error_path_not_found);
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
        // readdir gives entries in no fixed order. Taking the smallest keeps the answer stable:
        // for "README", "Readme" is chosen over "readme" whichever is read first.
        if (!have || std::strcmp(host, found) < 0) {
            std::strcpy(found, host);
            have = true;
        }
    }
    closedir(dir);
    // A real name wins over an alias, so the aliases are read only when no entry matched directly.
    if (have || !dos_may_be_alias(name)) return have ? dos_ok : dos_error_file_not_found;
    // A long host name, by its short alias.
    std::vector<dos_named_entry> names;
    const int code = dos_read_names(directory_fd, drive, names);
    if (code != dos_ok) return code;
    for (const dos_named_entry& entry : names) {
        if (same_ignoring_case(entry.name, name)) {
            std::strcpy(found, entry.host);
            return dos_ok;
        }
    }
    return dos_error_file_not_found;
}

// A walk beneath the drive's directory: one host directory held open, and
// its place below the root as host names with no link among them. Links are
// read and their targets walked again from the root, one name at a time, so
// each step is checked where it is taken.
struct walk {
    // Borrowed: the walk opens from it but does not close it.
    int root_fd;
    int drive;
    const char* root_text;     // the drive's directory, links resolved
    const char* mapping_text;  // the same as the drive was mapped
    // Owned by the walk, -1 when none. Code that hands it on must set it to -1, or the destructor
    // closes it under the new owner.
    int fd;
    // Such as "Art/Old", empty at the root. It has to change together with fd, since relative link
    // targets are resolved from it.
    char place[dos_host_path_room];
    // Counts links over the whole walk. start_at_root leaves it alone, otherwise two links
    // pointing at each other would be followed without end.
    int hops;

    walk(int root, int d, const char* root_path, const char* mapped)
        : root_fd(root), drive(d), root_text(root_path), mapping_text(mapped), fd(-1), hops(0) {
        place[0] = '\0';
    }
    ~walk() { close_fd(fd); }
    // A copy would close the same descriptor twice.
    walk(const walk&) = delete;
    walk& operator=(const walk&) = delete;
};

int host_code(int error, const walk& w) {
    return dos_code_for_errno(error, dos_transfer::other, w.drive, dos_error_path_not_found);
}

// Opens the root afresh instead of using root_fd itself, because the walk closes fd at each step.
int start_at_root(walk& w) {
    close_fd(w.fd);
    w.place[0] = '\0';
    w.fd = open_directory_at(w.root_fd, ".");
    return w.fd >= 0 ? dos_ok : host_code(errno, w);
}

// The part of an absolute link target below a drive directory, or nullptr.
const char* below(const char* target, const char* directory) {
    const size_t length = std::strlen(directory);
    // "/" already ends in the separator that the test further down looks for, and every absolute
    // target lies below it.
    if (length == 1 && directory[0] == '/') return target;
    if (std::strncmp(target, directory, length) != 0) return nullptr;
    // The match must end at a whole name: below "/srv/dos", "/srv/dos/Art" gives "/Art" but
    // "/srv/dosx" gives nullptr.
    if (target[length] != '/' && target[length] != '\0') return nullptr;
    return target + length;
}

// Where a link leads, as host names below the root ("Art/Old"), . and ..
// taken by their text; false when that lies outside the drive.
bool route_of_link(const walk& w, const char* target, char (&route)[dos_host_path_room]) {
    const char* rest = target;
    size_t n = 0;
    if (target[0] == '/') {
        rest = below(target, w.root_text);
        // The mapping may itself go through links, and a target can be written with either
        // spelling of the drive's directory.
        if (rest == nullptr) rest = below(target, w.mapping_text);
        if (rest == nullptr) return false;
    } else {
        // A relative target starts from the directory that holds the link.
        n = std::strlen(w.place);
        std::memcpy(route, w.place, n + 1);
    }
    while (*rest != '\0') {
        while (*rest == '/') ++rest;
        const char* start = rest;
        while (*rest != '\0' && *rest != '/') ++rest;
        const auto length = static_cast<size_t>(rest - start);
        if (length == 0 || (length == 1 && start[0] == '.')) continue;
        if (length == 2 && start[0] == '.' && start[1] == '.') {
            // Above the root a link is refused, unlike a typed "..", which dos_parse_path keeps at
            // the root.
            if (n == 0) return false;
            while (n > 0 && route[n - 1] != '/') --n;
            // The loop stopped just after a slash, which goes too: from "Art/Old" n falls from 7
            // to 4, then to 3, leaving "Art".
            if (n > 0) --n;
            route[n] = '\0';
            continue;
        }
        // Counts a slash, the name and the terminator.
        if (n + 1 + length >= sizeof route) return false;
        if (n > 0) route[n++] = '/';
        std::memcpy(route + n, start, length);
        n += length;
        route[n] = '\0';
    }
    return true;
}

// Declared ahead because settle and enter call each other: a link's target is walked with enter,
// which settles each name in turn. The shared hops count bounds the recursion.
int enter(walk& w, const char* host_name);

// Follows `name` in the walk's directory while it is a link: afterwards the
// walk holds the directory of the entry it leads to and `name` is that
// entry's host name ("." for the directory itself), which need not exist.
int settle(walk& w, char (&name)[dos_host_name_room]) {
    // Repeats because the entry a link leads to may be a link again.
    for (;;) {
        struct stat st;
        if (fstatat(w.fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // A missing entry is no error here, so that a file still to be created can be settled;
            // callers that need it find out by their own stat or open.
            return errno == ENOENT ? dos_ok : host_code(errno, w);
        }
        if (!S_ISLNK(st.st_mode)) return dos_ok;
        if (++w.hops > max_link_hops) return dos_error_path_not_found;
        char target[dos_host_path_room];
        // readlinkat adds no terminator, so one byte is held back for it.
        const ssize_t length = readlinkat(w.fd, name, target, sizeof target - 1);
        if (length < 0) return host_code(errno, w);
        target[length] = '\0';
        char route[dos_host_path_room];
        if (!route_of_link(w, target, route)) return dos_error_path_not_found;
        char* last = std::strrchr(route, '/');
        const char* leaf = last != nullptr ? last + 1 : route;
        if (std::strlen(leaf) >= sizeof name) return dos_error_path_not_found;
        // Must come before route is cut, as leaf points into it. "Art/Old/pic" leaves "pic" in
        // name and "Art/Old" to walk; an empty route, as from a link ".." in "Art", gives ".".
        std::strcpy(name, leaf[0] != '\0' ? leaf : ".");
        if (last != nullptr) *last = '\0';
        if (last == nullptr) route[0] = '\0';
        // Leaves the link's directory, which is no longer needed: route already holds the full
        // place below the root.
        int code = start_at_root(w);
        for (char* part = route; code == dos_ok && *part != '\0';) {
            char* end = std::strchr(part, '/');
            if (end != nullptr) *end = '\0';
            code = enter(w, part);
            part = end != nullptr ? end + 1 : part + std::strlen(part);
        }
        if (code != dos_ok) return code;
    }
}

// Steps into the directory `host_name` of the walk's directory.
int enter(walk& w, const char* host_name) {
    char name[dos_host_name_room];
    if (std::strlen(host_name) >= sizeof name) return dos_error_path_not_found;
    // settle rewrites the name it is given, so it works on a copy.
    std::strcpy(name, host_name);
    const int code = settle(w, name);
    if (code != dos_ok) return code;
    // A link led to the root, and settle has already put the walk there.
    if (std::strcmp(name, ".") == 0) return dos_ok;
    // If the entry was replaced by a link after settle looked, this open fails instead of
    // following it.
    const int fd = open_directory_at(w.fd, name);
    if (fd < 0) return host_code(errno, w);
    const size_t length = std::strlen(w.place);
    // Tested before the old directory is closed, so a place that is too long leaves the walk where
    // it was. The new descriptor is not yet the walk's and is closed by hand.
    if (length + 1 + std::strlen(name) >= sizeof w.place) {
        close(fd);
        return dos_error_path_not_found;
    }
    close_fd(w.fd);
    w.fd = fd;
    if (length > 0) w.place[length] = '/';
    std::strcpy(w.place + length + (length > 0 ? 1 : 0), name);
    return dos_ok;
}

// The host path of a place below the root.
bool place_path(const char* root, const char* place, const char* name, char* out, size_t room) {
    const int n = std::snprintf(out, room, "%s%s%s%s%s", root,
                                place[0] != '\0' && std::strcmp(root, "/") != 0 ? "/" : "", place,
                                name[0] != '\0' && std::strcmp(name, ".") != 0 ? "/" : "",
                                std::strcmp(name, ".") != 0 ? name : "");
    return n >= 0 && static_cast<size_t>(n) < room;
}

}  // namespace

// The descriptors start at -1 because release closes any value from 0 up.
dos_path_info::dos_path_info()
    : drive(0), exists(false), at_root(false), root_fd(-1), entry_fd(-1), directory_fd(-1) {
    directory[0] = name[0] = entry_name[0] = host_name[0] = '\0';
    host_root[0] = host_directory[0] = host_path[0] = '\0';
}

dos_path_info::~dos_path_info() {
    release();
}

void dos_path_info::release() {
    close_fd(root_fd);
    close_fd(entry_fd);
    close_fd(directory_fd);
}

bool dos_host_is_directory(const char* host_path) {
    struct stat st;
    return stat(host_path, &st) == 0 && S_ISDIR(st.st_mode);
}

// st must be the status of name itself. Mode 0444 is decided by the bits alone; a 0644 file of
// another user passes that test and is caught by faccessat, which asks for the process's real
// user.
bool dos_entry_is_read_only(int directory_fd, const char* name, const struct stat& st) {
    // Even the superuser sees a file without write bits as read-only, as DOS would.
    if ((st.st_mode & 0222) == 0) return true;
    // A read-only file system is a write-protected disk, not a read-only file.
    return faccessat(directory_fd, name, W_OK, 0) != 0 && errno != EROFS;
}

// Gives the status of another entry in a parsed path's directory, following links by the same
// rules as dos_parse_path. path must come from a successful parse, since its descriptors and host
// texts are used. read_only may be nullptr.
int dos_stat_entry(const dos_path_info& path, const char* name, struct stat* out, bool* read_only) {
    walk w(path.root_fd, path.drive, path.host_root, dos_drive_root(path.drive));
    // The walk's place is not kept in dos_path_info, so it is recovered from the text:
    // "/srv/dos/Art" below "/srv/dos" gives "/Art", and the slash is then skipped.
    const char* place = below(path.host_directory, path.host_root);
    if (place == nullptr || std::strlen(place) >= sizeof w.place) return dos_error_path_not_found;
    while (*place == '/') ++place;
    std::strcpy(w.place, place);
    // A descriptor of its own, because the walk closes it on return while path keeps directory_fd.
    w.fd = open_directory_at(path.directory_fd, ".");
    if (w.fd < 0) return host_code(errno, w);
    char host[dos_host_name_room];
    if (std::strlen(name) >= sizeof host) return dos_error_path_not_found;
    std::strcpy(host, name);
    const int code = settle(w, host);
    if (code != dos_ok) return code;
    // Uses w.fd, not path.directory_fd: following a link may have moved the walk to another
    // directory. A missing name passes settle and fails here.
    if (fstatat(w.fd, host, out, AT_SYMLINK_NOFOLLOW) != 0) {
        return dos_code_for_errno(errno, dos_transfer::other, path.drive, dos_error_file_not_found);
    }
    if (read_only != nullptr) *read_only = dos_entry_is_read_only(w.fd, host, *out);
    return dos_ok;
}

// Gives a DOS error code and does not set the last error, which dos_resolve_path does. After a
// failure out may be partly filled.
int dos_parse_path(const char* dos_path, dos_lookup lookup, dos_path_info* out) {
    if (dos_path == nullptr || out == nullptr) return dos_error_path_not_found;
    // The same out may come in again, as on a retry in dos_resolve_path, and still hold
    // descriptors from the attempt before.
    out->release();
    int drive = dos_current_drive();
    const char* p = dos_path;
    // Only the drive is taken here. "C:NAME" has no separator next and so starts from the current
    // directory of C, while "C:\NAME" starts from its root.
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
        // Separators at the end do not count as a further name: in "ART\OLD\" the last one is OLD.
        const bool last = *rest == '\0';
        // "." and ".." are handled before dos_cut_name, which would refuse them.
        if (length == 1 && start[0] == '.') continue;
        if (length == 2 && start[0] == '.' && start[1] == '.') {
            if (count > 0) --count;  // .. at the root stays at the root
            continue;
        }
        if (count == max_components) return dos_error_path_not_found;
        // Wildcards are allowed only in the last name of a pattern lookup; elsewhere dos_cut_name
        // refuses them.
        const bool wildcards = lookup == dos_lookup::pattern && last;
        if (!dos_cut_name(start, length, wildcards, parts[count].text)) {
            return dos_error_path_not_found;
        }
        ++count;
    }

    size_t total = 3;  // "C:\"
    // "C:\ART\OLD.TXT" counts 3 + 3 + 7 + 1 = 14. The limit has to be tested before the copies
    // into out, which do not check lengths themselves.
    for (int i = 0; i < count; ++i) total += std::strlen(parts[i].text) + (i > 0 ? 1 : 0);
    if (total >= dos_path_room) return dos_error_path_not_found;

    out->drive = drive;
    size_t n = 0;
    // All names but the last form the directory, in capitals. The last keeps its typed case, which
    // becomes the host name if no entry is found.
    for (int i = 0; i + 1 < count; ++i) {
        if (i > 0) out->directory[n++] = '\\';
        for (const char* c = parts[i].text; *c != '\0'; ++c) out->directory[n++] = upper(*c);
    }
    out->directory[n] = '\0';
    std::strcpy(out->name, count > 0 ? parts[count - 1].text : "");
    out->at_root = count <= 1;
    out->exists = false;

    struct stat st;
    // realpath removes links from the root, so that link targets can be compared with it as text.
    if (stat(root, &st) != 0 || !S_ISDIR(st.st_mode) || realpath(root, out->host_root) == nullptr) {
        return dos_device_fault(drive, dos_critical_drive_not_ready);
    }
    out->root_fd = open(out->host_root, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (out->root_fd < 0) {
        // The directory can vanish after the stat above; that counts as the same device fault as
        // one that was never there.
        if (errno == ENOENT || errno == ENOTDIR) {
            return dos_device_fault(drive, dos_critical_drive_not_ready);
        }
        return dos_code_for_errno(errno, dos_transfer::other, drive, dos_error_path_not_found);
    }
    walk w(out->root_fd, drive, out->host_root, root);
    int code = start_at_root(w);
    if (code != dos_ok) return code;
    char host_name[dos_host_name_room];
    const int directories = count > 0 ? count - 1 : 0;
    for (int i = 0; i < directories; ++i) {
        code = find_host_entry(w.fd, parts[i].text, drive, host_name);
        if (code == dos_ok) code = enter(w, host_name);
        // A missing name on the way is a missing path; file not found is left for the last name.
        if (code == dos_error_file_not_found) return dos_error_path_not_found;
        if (code != dos_ok) return code;
    }
    // For a pattern the entry is the directory to be searched, and the pattern itself stays in
    // out->name.
    if (count == 0 || lookup == dos_lookup::pattern) {
        // The directory itself.
        out->exists = true;
        std::strcpy(out->entry_name, ".");
        std::strcpy(out->host_name, ".");
    } else {
        code = find_host_entry(w.fd, out->name, drive, host_name);
        if (code == dos_error_file_not_found) {
            if (lookup == dos_lookup::existing) return dos_error_file_not_found;
            std::strcpy(host_name, out->name);
        } else if (code != dos_ok) {
            return code;
        }
        // entry_name and entry_fd keep the entry as found, host_name and directory_fd what it
        // leads to. For a link "pic" to "Art/Old.bmp" these are "pic" in its own directory and
        // "Old.bmp" in Art. entry_fd must be opened before settle, which may move the walk.
        std::strcpy(out->entry_name, host_name);
        out->entry_fd = open_directory_at(w.fd, ".");
        if (out->entry_fd < 0) return host_code(errno, w);
        code = settle(w, host_name);
        if (code != dos_ok) return code;
        out->exists = fstatat(w.fd, host_name, &st, AT_SYMLINK_NOFOLLOW) == 0;
        // A link inside the drive that leads nowhere is no file to open.
        if (!out->exists && lookup == dos_lookup::existing) return dos_error_file_not_found;
        std::strcpy(out->host_name, host_name);
    }
    // Still unset only when the directory itself was asked for; entry and target then lie in the
    // same place.
    if (out->entry_fd < 0) {
        out->entry_fd = open_directory_at(w.fd, ".");
        if (out->entry_fd < 0) return host_code(errno, w);
    }
    if (!place_path(out->host_root, w.place, "", out->host_directory, sizeof out->host_directory) ||
        !place_path(out->host_root, w.place, out->host_name, out->host_path,
                    sizeof out->host_path)) {
        return dos_error_path_not_found;
    }
    out->directory_fd = w.fd;
    // The descriptor now belongs to out, and the walk's destructor must not close it.
    w.fd = -1;
    return dos_ok;
}

// Gives only the host path as text; the descriptors of the parse are closed on return. Failures
// are returned and also set as the last error.
int dos_resolve_path(const char* dos_path, dos_lookup lookup, char* host_path, size_t room) {
    dos_path_info path;
    int code = dos_with_retries(dos_transfer::other,
                                [&] { return dos_parse_path(dos_path, lookup, &path); });
    // Tested after the parse, so a fault in the path itself is the one reported.
    if (code == dos_ok && host_path == nullptr) code = dos_error_invalid_function;
    if (code == dos_ok) {
        // A pattern gives the directory to search, without the pattern.
        const char* result = lookup == dos_lookup::pattern ? path.host_directory : path.host_path;
        if (!copy_text(host_path, room, result)) code = dos_error_path_not_found;
    }
    if (code != dos_ok) dos_set_last_error(code);
    return code;
}
