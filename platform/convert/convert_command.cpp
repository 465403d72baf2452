/*
 * Converts picture files in batch, each in its own child process. The parent parses the command
 * line, plans an output for each input, and keeps up to the chosen number of children running. A
 * child copies its input and the installation files into a private folder, converts there, and
 * reports through its exit status and a pipe. The parent then moves the result into place and
 * deletes the folder. Work folders sit beside the outputs, so that the final move is a rename
 * within one file system.
 */
#include "platform/convert/convert_command.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "files/file_conversion.h"
#include "files/picture_size.h"
#include "platform/dos/dos_drives.h"
#include "platform/machine.h"
#include "platform/machine_options.h"
#include "platform/presenter.h"

namespace {

// A conversion that has not ended by then is stuck, not slow: the largest
// page converts in well under a second.
constexpr unsigned conversion_seconds = 60;

struct output_kind {
    const char* name;       // --to=NAME
    const char* extension;  // of the file written
    conversion_writer writer;
};

// The first entry is the default when the output is a folder. The names png, tga, eps and dpi
// equal their extensions, so kind_named can also look up an output file's extension.
constexpr output_kind output_kinds[] = {
    {"png", "png", conversion_writer::png},
    {"tga", "tga", conversion_writer::targa_plain},
    {"tga-half", "tga", conversion_writer::targa_half},
    {"tga-smooth", "tga", conversion_writer::targa_smoothed},
    {"eps", "eps", conversion_writer::eps_grey},
    {"eps-colour", "eps", conversion_writer::eps_colour},
    {"dpi", "dpi", conversion_writer::native},
};

// Filled by parse and completed by run_convert and plan_jobs before the first child starts;
// children work on their forked copy.
struct settings {
    std::vector<std::string> inputs;
    std::string output;
    // Points into output_kinds; null until --to or plan_jobs chooses.
    const output_kind* kind = nullptr;
    // 0 means not given; run_convert then uses the number of processors.
    int jobs = 0;
    bool force = false;
    // For this and the fit setting, -1 means no option was given, 0 is --grey or --no-fit, and 1
    // is --colour or --fit.
    int targa_colour = -1;
    int targa_fit = -1;
    bool screen_given = false;
    bool page_given = false;
    std::string data;
    machine_options machine;
};

// A non-empty failure marks the job as failed, whether it was set while planning, starting or
// finishing. A non-empty work path means the parent still has a folder to remove.
struct job {
    std::string input;
    std::string output;  // host path
    std::string failure;
    std::string work;  // the job's private drive C:
    // Zero unless the child is running, so waitpid results can be matched against it.
    pid_t child = 0;
    int report = -1;  // read end of the child's reason
};

const char help_text[] =
    "usage: zpaint convert [options] IN... OUT\n"
    "\n"
    "Reads each IN as the menus would (Load picture for native, ILBM, PC .LBM and PNG\n"
    "pictures; Load Targa for .TGA; Import slide for .SLD; Import render for .RND) on\n"
    "a fresh page and writes the whole page to OUT. With one input OUT is a file (its\n"
    "extension gives the kind) or a folder; with several it is a folder, and each\n"
    "output takes its input's name.\n"
    "\n"
    "  --to=KIND       png, tga, tga-half, tga-smooth, eps, eps-colour or dpi\n"
    "                  (default: OUT's extension, else png)\n"
    "  -j N            convert N inputs at a time (default: the number of cores)\n"
    "  --force         replace outputs that exist (an input is never replaced)\n"
    "  --colour        Load Targa in colour; --grey in greys (default: the menu file's)\n"
    "  --fit           Load Targa fitted to the screen; --no-fit at its own size\n"
    "  --screen=WxH    the screen (default: a picture's size; 640x480 for slides\n"
    "                  and renderings, which are fitted to it)\n"
    "  --page=WxH      the page (default: a picture's size, else the screen)\n"
    "  --layout=L      packed8 (256 colours), packed4 (16), planar1 .. planar8\n"
    "  --data=DIR      the installation's folder with PAINT_MN.DAT (default: the\n"
    "                  current folder when it holds one, else the one built with)\n"
    "  --help          this text\n";

std::string lower(std::string text) {
    // The cast matters: tolower is undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string file_part(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Looks only at the file name, so a dot in a folder name does not count. A name whose only dot is
// leading, such as .png, has no extension; a.b.PNG gives png.
std::string extension_of(const std::string& path) {
    const std::string file = file_part(path);
    const size_t dot = file.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? std::string() : lower(file.substr(dot + 1));
}

// Expects a bare file name, not a path. Cuts only the last extension: a.b.png becomes a.b, and
// .png stays whole.
std::string without_extension(const std::string& file) {
    const size_t dot = file.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

bool is_directory(const std::string& path) {
    // stat follows symbolic links, so a link to a folder counts as one. A path that cannot be
    // examined counts as not a folder.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The comparison is exact, so callers pass lower-case names. The result points into a static table
// and stays valid.
const output_kind* kind_named(const std::string& name) {
    for (const output_kind& k : output_kinds)
        if (name == k.name) return &k;
    return nullptr;
}

// Unknown and missing extensions count as pictures; size_machine later checks the contents and
// refuses what it does not recognise.
conversion_reader reader_for(const std::string& input) {
    const std::string ext = extension_of(input);
    if (ext == "tga") return conversion_reader::targa;
    if (ext == "sld") return conversion_reader::slide;
    if (ext == "rnd") return conversion_reader::rendering;
    return conversion_reader::picture;
}

// The entry of `directory` whose name is `name` in any case.
std::string entry_named(const std::string& directory, const std::string& name) {
    // An unreadable folder gives the same empty result as a missing entry. If several names differ
    // only in case, the first one readdir returns wins.
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr) return {};
    std::string found;
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = directory + "/" + entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

// Creates the target and refuses one that already exists. A false result can leave a partial
// target behind; here it lies in the job's work folder, which is deleted with the job.
bool copy_file(const std::string& from, const std::string& to) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = out >= 0;
    char buffer[65536];
    while (ok) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            // An interrupted read is tried again; any other error clears ok and so ends the loop.
            ok = errno == EINTR;
            continue;
        }
        // write may take fewer bytes than asked, so the rest of the buffer is offered again until
        // all of it is out.
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t put = write(out, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            ok = put > 0;
            done += put;
        }
    }
    close(in);
    // Some file systems report a failed write only at close, so its result counts as well.
    if (out >= 0 && close(out) != 0) ok = false;
    return ok;
}

// Deletes as much as it can and reports no errors. A symbolic link is unlinked itself, not
// followed.
void remove_tree(const std::string& directory) {
    if (DIR* dir = opendir(directory.c_str())) {
        while (dirent* entry = readdir(dir)) {
            // Skipping these two entries keeps the recursion inside the folder.
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            const std::string path = directory + "/" + entry->d_name;
            if (entry->d_type == DT_DIR)
                remove_tree(path);
            else
                unlink(path.c_str());
        }
        closedir(dir);
    }
    rmdir(directory.c_str());
}

// The machine's screen and page for one input: a picture's own size unless
// the command line says otherwise, so that nothing is cut and no placement
// is asked for; slides and renderings fill the screen.
bool size_machine(const settings& s, const std::string& input, conversion_reader reader,
                  machine_options& o, std::string& failure) {
    // Starts from the command line's machine, so whatever is not derived below keeps its given or
    // default value.
    o = s.machine;
    const bool picture = reader == conversion_reader::picture || reader == conversion_reader::targa;
    if (!picture) {
        if (!s.page_given) {
            o.page_width = o.screen_width;
            o.page_height = o.screen_height;
        }
        return true;
    }
    // Only the head of the file is needed, since the size is read from its header. A short file is
    // no error here; got tells the size readers how much is valid.
    uint8_t head[picture_size_head_bytes] = {};
    size_t got = 0;
    if (FILE* f = std::fopen(input.c_str(), "rb")) {
        got = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
    } else {
        failure = std::string("cannot read it: ") + std::strerror(errno);
        return false;
    }
    int w = 0, h = 0;
    const bool known = reader == conversion_reader::targa ? stored_targa_size(head, got, w, h)
                                                          : stored_picture_size(head, got, w, h);
    if (!known) {
        failure = "not a picture file the program reads";
        return false;
    }
    // Keeps the derived sizes within 16 to 2048: a 5000 by 10 header gives 2048 by 16.
    w = std::clamp(w, 16, 2048);
    h = std::clamp(h, 16, 2048);
    // Only an explicit --fit counts; with the option left out, targa_fit is -1 and the picture's
    // own size is used.
    const bool fitted = reader == conversion_reader::targa && s.targa_fit == 1;
    if (!s.screen_given && !fitted) {
        o.screen_width = w;
        o.screen_height = h;
    }
    // A derived page is at least as large as the screen in both directions. With a 640x480 screen
    // given, a 1000x300 picture gets a 1000x480 page.
    if (!s.page_given) {
        o.page_width = std::max(fitted ? o.screen_width : w, o.screen_width);
        o.page_height = std::max(fitted ? o.screen_height : h, o.screen_height);
    }
    return true;
}

// The name the program writes the output under: the output's own when it
// fits DOS (an EPS file carries it in its title), else OUTPUT.
std::string dos_output_name(const settings& s, const job& j) {
    // Called by the child to name the file and by the parent to find it, so it must depend only on
    // the settings and the job. With kind png, tree.png gives TREE.PNG, while my-long-name.png has
    // a 12-character stem and gives OUTPUT.PNG.
    std::string name = without_extension(file_part(j.output));
    const bool fits =
        !name.empty() && name.size() <= 8 && std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
        });
    if (!fits) name = "OUTPUT";
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string extension = s.kind->extension;
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name + "." + extension;
}

// Never asks: the title's wait is over at once, and time moves on at every
// look at the clock for whatever paces itself by it.
class conversion_presenter final : public presenter {
public:
    // Each call advances the time by 10 ms without sleeping, so 100 calls pass for one second.
    uint32_t clock_ms() override { return now_ += 10; }

private:
    uint32_t now_ = 100000;
};

// The child's work: the installation and the input in a private drive C:,
// the conversion, the output left there for the parent.
[[noreturn]] void convert_in_child(const settings& s, const job& j, int report) {
    // When the time is up, SIGALRM ends the process by default, and finish_job turns that signal
    // into its message.
    alarm(conversion_seconds);
    // The parent's standard output is shared with the child, so whatever the conversion prints
    // there is discarded.
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDOUT_FILENO);
    // Sends the reason through the pipe and ends with status 1. The parent reads only after the
    // child has ended, so a reason must fit in the pipe's buffer or the write would block. _exit
    // skips the exit handlers inherited from the parent.
    auto fail = [&](const std::string& why) {
        [[maybe_unused]] ssize_t put = write(report, why.data(), why.size());
        _exit(1);
    };
    const conversion_reader reader = reader_for(j.input);
    machine_options o;
    std::string failure;
    if (!size_machine(s, j.input, reader, o, failure)) fail(failure);
    static const char* const installation[] = {"PAINT_MN.DAT", "DEFAULT.DFT", "PAINT.DPI"};
    // An installation file that is not found is skipped; one that is found but cannot be copied
    // ends the job. The copies get these upper-case names whatever the case of the originals.
    for (const char* file : installation) {
        const std::string from = entry_named(s.data, file);
        if (!from.empty() && !copy_file(from, j.work + "/" + file))
            fail(std::string("cannot copy the installation's ") + file);
    }
    // Indexed by the reader's numeric value, so this order has to agree with the order of the
    // conversion_reader enumerators.
    static const char* const input_names[] = {"INPUT.DPI", "INPUT.TGA", "INPUT.SLD", "INPUT.RND"};
    // In a folder of its own, so that no output name can meet it.
    const char* input_name = input_names[static_cast<int>(reader)];
    if (mkdir((j.work + "/IN").c_str(), 0700) != 0 ||
        !copy_file(j.input, j.work + "/IN/" + input_name))
        fail(std::string("cannot read it: ") + std::strerror(errno));

    install_machine(o);
    conversion_presenter quiet_presenter;
    set_presenter(&quiet_presenter);
    dos_reset(j.work.c_str());
    const std::string dos_input = std::string("C:\\IN\\") + input_name;
    const std::string dos_output = "C:\\" + dos_output_name(s, j);
    // The job holds bare pointers into dos_input and dos_output, so both strings must live until
    // convert_file returns.
    conversion_job conversion;
    conversion.reader = reader;
    conversion.writer = s.kind->writer;
    conversion.input = dos_input.c_str();
    conversion.output = dos_output.c_str();
    conversion.targa_colour = s.targa_colour;
    conversion.targa_fit = s.targa_fit;
    // An empty string means success; any other text becomes the reason shown for this input.
    failure = convert_file(conversion);
    if (!failure.empty()) fail(failure);
    std::fflush(stdout);
    // Status 0 is the parent's signal to look for the output and place it.
    _exit(0);
}

// Moves the finished output into place: over an old file only with --force,
// and never half written, since it is renamed whole.
std::string place_output(const settings& s, const job& j) {
    // The lookup ignores case, so it finds the file however the conversion spelled its name on the
    // host.
    const std::string made = entry_named(j.work, dos_output_name(s, j));
    if (made.empty()) return "the program wrote no output";
    if (s.force) {
        if (rename(made.c_str(), j.output.c_str()) != 0)
            return "cannot write " + j.output + ": " + std::strerror(errno);
        return {};
    }
    // The check for an existing file and the move are one step, so a file that appears during the
    // conversion is not overwritten.
    if (renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, j.output.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno == EEXIST) return j.output + " exists (--force replaces it)";
    // File systems without the exchange-free rename take a link instead.
    if (errno == EINVAL && link(made.c_str(), j.output.c_str()) == 0) return {};
    // Here errno may come from link, which also refuses an existing target. After a successful
    // link, the second name goes away with the work folder.
    if (errno == EEXIST) return j.output + " exists (--force replaces it)";
    return "cannot write " + j.output + ": " + std::strerror(errno);
}

// Returns false with error set for a bad command line. Asking for help returns true at once,
// leaving the later arguments unread and the settings incomplete, so the caller must test help
// before using them.
bool parse(int argc, char** argv, settings& s, std::string& error, bool& help) {
    // Screen, page and layout options are gathered here for parse_machine_options, behind a
    // program name as in a normal argv.
    std::vector<std::string> machine_words = {"zpaint"};
    std::vector<std::string> names;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "convert") == 0) first = 2;
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value_of = [&](const char* option) { return arg.substr(std::strlen(option)); };
        // The word has already selected this mode, so it is accepted and ignored.
        if (arg == "--convert") {
        } else if (arg == "--help" || arg == "-h") {
            help = true;
            return true;
        } else if (arg == "--force") {
            s.force = true;
        } else if (arg == "--colour" || arg == "--color" || arg == "--grey" || arg == "--gray") {
            s.targa_colour = arg == "--colour" || arg == "--color" ? 1 : 0;
        } else if (arg == "--fit" || arg == "--no-fit") {
            s.targa_fit = arg == "--fit" ? 1 : 0;
        } else if (arg.rfind("--to=", 0) == 0) {
            s.kind = kind_named(lower(value_of("--to=")));
            if (s.kind == nullptr) {
                error = "unknown kind in '" + arg +
                        "': png, tga, tga-half, tga-smooth, eps, eps-colour or dpi";
                return false;
            }
        } else if (arg.rfind("--data=", 0) == 0) {
            s.data = value_of("--data=");
        } else if (arg == "-j" || arg.rfind("-j", 0) == 0 || arg.rfind("--jobs=", 0) == 0) {
            // Accepts -j 4, -j4 and --jobs=4. A -j at the very end gives an empty count, which is
            // refused below.
            std::string count = arg == "-j"                    ? (i + 1 < argc ? argv[++i] : "")
                                : arg.rfind("--jobs=", 0) == 0 ? value_of("--jobs=")
                                                               : value_of("-j");
            char* end = nullptr;
            const long n = std::strtol(count.c_str(), &end, 10);
            // A non-zero *end means text after the number, as in 4x. Numbers too large for long
            // come back as its limits and fail the range test.
            if (count.empty() || *end != 0 || n < 1 || n > 256) {
                error = "-j takes a number of inputs at a time, 1 to 256";
                return false;
            }
            s.jobs = static_cast<int>(n);
        } else if (arg.rfind("--screen=", 0) == 0 || arg.rfind("--page=", 0) == 0 ||
                   arg.rfind("--layout=", 0) == 0) {
            s.screen_given = s.screen_given || arg.rfind("--screen=", 0) == 0;
            s.page_given = s.page_given || arg.rfind("--page=", 0) == 0;
            machine_words.push_back(arg);
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option '" + arg + "' (see zpaint convert --help)";
            return false;
        } else {
            names.push_back(arg);
        }
    }
    if (names.size() < 2) {
        error = "needs at least one input and an output (see zpaint convert --help)";
        return false;
    }
    // These pointers refer to the strings in machine_words, which must not change until the
    // options are parsed.
    std::vector<char*> words;
    for (std::string& w : machine_words) words.push_back(w.data());
    if (!parse_machine_options(static_cast<int>(words.size()), words.data(), s.machine, error))
        return false;
    if (s.page_given && (s.machine.page_width < s.machine.screen_width ||
                         s.machine.page_height < s.machine.screen_height)) {
        error = "zpaint: the page is smaller than the screen";
        return false;
    }
    // The last name is the output; the ones before it are inputs in the order given.
    s.output = names.back();
    names.pop_back();
    s.inputs = names;
    return true;
}

// An explicit folder is taken without a check; run_convert verifies the final choice by looking
// for PAINT_MN.DAT.
std::string installation_folder(const std::string& given) {
    if (!given.empty()) return given;
    if (!entry_named(".", "PAINT_MN.DAT").empty()) return ".";
#ifdef ZP_DATA_DIR
    return ZP_DATA_DIR;
#else
    return ".";
#endif
}

// Outputs for every input, and the inputs that cannot be converted before
// anything runs: one that would replace an input, or another's output.
bool plan_jobs(settings& s, std::vector<job>& jobs, std::string& error) {
    // A trailing slash asks for a folder even if none exists yet.
    const bool into_folder = s.inputs.size() > 1 || is_directory(s.output) ||
                             (!s.output.empty() && s.output.back() == '/');
    if (s.kind == nullptr) {
        s.kind = into_folder ? &output_kinds[0] : kind_named(extension_of(s.output));
        if (s.kind == nullptr) {
            error = "the kind of " + s.output +
                    " is not told by its extension: name it .png, .tga, .eps or .dpi, "
                    "or give --to";
            return false;
        }
    }
    // Creates one level only; a missing parent folder is an error.
    if (into_folder && !is_directory(s.output) && mkdir(s.output.c_str(), 0777) != 0) {
        error = "cannot make the folder " + s.output + ": " + std::strerror(errno);
        return false;
    }
    // Device and inode identify a file whatever path leads to it, so an output that reaches an
    // input through another spelling, a symbolic link or a hard link is recognised.
    std::map<std::pair<dev_t, ino_t>, std::string> inputs;
    for (const std::string& in : s.inputs) {
        struct stat info {};
        // Inputs that cannot be examined are left out here; their own jobs fail later, when the
        // child tries to read them.
        if (stat(in.c_str(), &info) == 0) inputs[{info.st_dev, info.st_ino}] = in;
    }
    // Maps each output path to the input that claimed it first. With a/x.tga and b/x.tga going to
    // out, both want out/x.png; the first keeps it and the second fails.
    std::map<std::string, std::string> taken;
    for (const std::string& in : s.inputs) {
        job j;
        j.input = in;
        std::string folder = s.output;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        j.output = into_folder
                       ? folder + "/" + without_extension(file_part(in)) + "." + s.kind->extension
                       : s.output;
        struct stat info {};
        if (stat(j.output.c_str(), &info) == 0) {
            // This holds with --force too, since the failure set here keeps the job from starting.
            auto same = inputs.find({info.st_dev, info.st_ino});
            // An output that merely exists is refused when it is moved into place.
            if (same != inputs.end()) j.failure = j.output + " is an input; it is never replaced";
        }
        if (j.failure.empty()) {
            auto [at, fresh] = taken.emplace(j.output, in);
            if (!fresh) j.failure = j.output + " is already the output of " + at->second;
        }
        // Failed jobs are listed as well, so that they are reported and counted with the rest.
        jobs.push_back(j);
    }
    return true;
}

// A bare name gives the current folder, and /x.png gives the root rather than an empty string.
std::string folder_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// On success the child runs and the job holds its process id and the pipe's read end. On failure
// the reason is set, and a work folder may already exist, which the caller removes.
bool start_job(const settings& s, job& j) {
    std::string pattern = folder_of(j.output) + "/.zpaint-convert-XXXXXX";
    // mkdtemp replaces the X characters in the string itself, so pattern holds the real path
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        j.failure = "cannot write in " + folder_of(j.output) + ": " + std::strerror(errno);
        return false;
    }
    j.work = pattern;
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) {
        j.failure = std::string("cannot start: ") + std::strerror(errno);
        return false;
    }
    // Text still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        // Does not return, so the parent's code below does not run in the child.
        convert_in_child(s, j, pipe_ends[1]);
    }
    // While the parent held this end open, finish_job would wait for an end of file that never
    // comes. Closing it before the next fork also keeps later children from inheriting it.
    close(pipe_ends[1]);
    if (child < 0) {
        close(pipe_ends[0]);
        j.failure = std::string("cannot start: ") + std::strerror(errno);
        return false;
    }
    j.child = child;
    j.report = pipe_ends[0];
    return true;
}

// Expects the status of a child that waitpid has already collected, so the pipe holds all it will
// deliver.
void finish_job(const settings& s, job& j, int status) {
    std::string reason;
    char buffer[512];
    for (ssize_t got; (got = read(j.report, buffer, sizeof buffer)) > 0;)
        reason.append(buffer, static_cast<size_t>(got));
    close(j.report);
    j.report = -1;
    // A child ended by a signal has no exit status to examine, so this case comes first.
    if (WIFSIGNALED(status)) {
        j.failure =
            WTERMSIG(status) == SIGALRM
                ? "stopped after " + std::to_string(conversion_seconds) + " s"
                : std::string("the conversion ended with signal ") + strsignal(WTERMSIG(status));
    } else if (WEXITSTATUS(status) != 0) {
        j.failure = reason.empty() ? "the conversion failed" : reason;
    } else {
        // An empty result leaves the job successful; a failed move makes it a failed job even
        // though the conversion worked.
        j.failure = place_output(s, j);
    }
    // Runs after place_output, because until then the folder holds the only copy of the result.
    remove_tree(j.work);
    j.work.clear();
}

}  // namespace

// The bare word counts only as the first argument, so a file named convert can appear later; the
// option counts at any position.
bool asks_for_conversion(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "convert") == 0) return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--convert") == 0) return true;
    return false;
}

// Returns 2 if nothing was started because of the command line or setup, 1 if a job failed, and 0
// if none did.
int run_convert(int argc, char** argv) {
    settings s;
    std::string error;
    bool help = false;
    if (!parse(argc, argv, s, error, help)) {
        std::fprintf(stderr, "zpaint convert: %s\n", error.c_str());
        return 2;
    }
    if (help) {
        std::fputs(help_text, stdout);
        return 0;
    }
    s.data = installation_folder(s.data);
    if (entry_named(s.data, "PAINT_MN.DAT").empty()) {
        std::fprintf(stderr, "zpaint convert: no PAINT_MN.DAT in %s (give --data=DIR)\n",
                     s.data.c_str());
        return 2;
    }
    std::vector<job> jobs;
    if (!plan_jobs(s, jobs, error)) {
        std::fprintf(stderr, "zpaint convert: %s\n", error.c_str());
        return 2;
    }
    // sysconf gives -1 when the number is unknown; the maximum turns that into one job at a time.
    if (s.jobs == 0) s.jobs = static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));

    const bool terminal = isatty(STDERR_FILENO) != 0;
    size_t next = 0, ended = 0, failed = 0;
    int running = 0;
    // Counts a job as ended and is called once for each. On a terminal, the control sequence
    // clears the progress line first, so that a failure message does not run into it.
    auto report = [&](const job& j) {
        ++ended;
        if (!j.failure.empty()) {
            ++failed;
            std::fprintf(stderr, "%szpaint convert: %s: %s\n", terminal ? "\r\033[K" : "",
                         j.input.c_str(), j.failure.c_str());
        }
        if (terminal)
            std::fprintf(stderr, "\r\033[Kzpaint convert: %zu of %zu done, %zu failed", ended,
                         jobs.size(), failed);
    };
    while (ended < jobs.size()) {
        // Fills the free places before waiting. Jobs that fail at planning or starting are
        // reported here and take no place.
        while (running < s.jobs && next < jobs.size()) {
            job& j = jobs[next++];
            if (j.failure.empty() && start_job(s, j)) {
                ++running;
            } else {
                // start_job can fail after making the folder, and finish_job will not run for such
                // a job.
                if (!j.work.empty()) remove_tree(j.work);
                report(j);
            }
        }
        // No child is left to wait for, so control returns to the loop condition, which ends the
        // loop once all jobs are reported.
        if (running == 0) continue;
        int status = 0;
        // Takes whichever child ends first, so a slow conversion does not hold up the other
        // places.
        const pid_t child = waitpid(-1, &status, 0);
        if (child < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (job& j : jobs) {
            if (j.child != child) continue;
            // The system may reuse a process id, so a finished job must not keep one that a later
            // child could match.
            j.child = 0;
            --running;
            finish_job(s, j, status);
            report(j);
        }
    }
    if (terminal) std::fputc('\n', stderr);
    return failed == 0 ? 0 : 1;
}
