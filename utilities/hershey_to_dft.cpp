// hershey_to_dft [--scale=N/D] [--shift=DX] [--baseline=B] [--cap=C] IN.jhf OUT.DFT
//
// Converts a Hershey font in James Hurt's text format (.jhf: per glyph a
// 5-digit number, a 3-digit count of coordinate pairs, then the pairs as
// letters offset from 'R'; the first pair is the left and right bound, " R"
// lifts the pen; y grows downward) into a DFT vector font. Glyph i of the
// file becomes character 32 + i. Coordinates are scaled by N/D (rounded
// half away from zero), x is measured from the left bound and moved by DX,
// and y is turned upward with the baseline B (9) at y = 1. The design height
// is the cap height C (21) scaled. Every point must fit the DFT's 6-bit
// range: a glyph that does not is told in one line, and then nothing is
// written. A glyph with strokes advances at least as far as they reach
// across, and at least one unit. Exit status 0 when the font is written, 1
// when it is refused, 2 for a bad command line.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int first_code = 32;
constexpr int codes = 128;
constexpr int most_points = 254;  // the glyph's words, header included, fit a byte
constexpr int most_words = 32767;

struct mapping {
    long numerator = 1, denominator = 1;
    long shift = 0, baseline = 9, cap = 21;
};

long scaled(long v, const mapping& m) {
    long magnitude = (std::labs(v) * 2 * m.numerator + m.denominator) / (2 * m.denominator);
    return v < 0 ? -magnitude : magnitude;
}

bool number_option(const char* arg, const char* name, long& value) {
    size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0) return false;
    char* end = nullptr;
    value = std::strtol(arg + n, &end, 10);
    return end != arg + n && *end == 0;
}

bool scale_option(const char* arg, mapping& m) {
    const char* text = arg + std::strlen("--scale=");
    char* end = nullptr;
    m.numerator = std::strtol(text, &end, 10);
    if (end == text || *end != '/') return false;
    const char* second = end + 1;
    m.denominator = std::strtol(second, &end, 10);
    return end != second && *end == 0 && m.numerator > 0 && m.denominator > 0 &&
           m.numerator <= 64 && m.denominator <= 64;
}

// The glyphs as their coordinate text, continuation lines joined.
bool read_glyphs(const char* path, std::vector<std::string>& glyphs) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::printf("%s: cannot be read\n", path);
        return false;
    }
    std::string line;
    int line_number = 0;
    while (std::getline(in, line)) {
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        long pairs = 0;
        if (line.size() < 8 || std::sscanf(line.substr(5, 3).c_str(), "%ld", &pairs) != 1 ||
            pairs < 1) {
            std::printf("%s line %d: not a glyph\n", path, line_number);
            return false;
        }
        std::string text = line.substr(8);
        while (text.size() < static_cast<size_t>(2 * pairs) && std::getline(in, line)) {
            ++line_number;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            text += line;
        }
        if (text.size() < static_cast<size_t>(2 * pairs)) {
            std::printf("%s line %d: glyph cut short\n", path, line_number);
            return false;
        }
        text.resize(static_cast<size_t>(2 * pairs));
        glyphs.push_back(text);
    }
    return true;
}

int coordinate(char c) {
    return static_cast<unsigned char>(c) - 'R';
}

bool fits(long v) {
    return v >= -32 && v <= 31;
}

// Appends the glyph's words; false, after its line, when it does not fit.
bool convert_glyph(const std::string& text, int code, const mapping& m,
                   std::vector<uint16_t>& words) {
    const int left = coordinate(text[0]);
    long advance = scaled(coordinate(text[1]) - left, m);
    std::vector<uint16_t> points;
    bool pen = false, strokes = false;
    long least = 0, most = 0;
    std::string fault;
    for (size_t i = 2; i + 1 < text.size() && fault.empty(); i += 2) {
        if (text[i] == ' ' && text[i + 1] == 'R') {
            pen = false;
            continue;
        }
        const long x = scaled(coordinate(text[i]) - left, m) + m.shift;
        const long y = 1 + scaled(m.baseline - coordinate(text[i + 1]), m);
        if (!fits(x) || !fits(y)) {
            fault = "point (" + std::to_string(x) + ", " + std::to_string(y) + ") outside -32..31";
            break;
        }
        points.push_back(
            static_cast<uint16_t>((pen ? 0x8000 : 0) | ((x & 0x3F) << 7) | (y & 0x3F)));
        least = points.size() == 1 ? x : std::min(least, x);
        most = points.size() == 1 ? x : std::max(most, x);
        strokes = strokes || pen;
        pen = true;
    }
    // Bounds narrower than the strokes, or none at all, would let the next
    // glyph start on this one or not move the text on.
    if (strokes) advance = std::max({advance, most - least, 1L});
    if (fault.empty() && (advance < 0 || advance > 255))
        fault = "advance " + std::to_string(advance) + " outside 0..255";
    if (fault.empty() && points.size() > static_cast<size_t>(most_points))
        fault = std::to_string(points.size()) + " points, more than " + std::to_string(most_points);
    if (!fault.empty()) {
        std::printf("glyph %d ('%c'): %s\n", code, code >= 33 && code < 127 ? code : ' ',
                    fault.c_str());
        return false;
    }
    words.push_back(static_cast<uint16_t>((advance << 8) | (points.size() + 1)));
    words.insert(words.end(), points.begin(), points.end());
    return true;
}

void put_word(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

}  // namespace

int main(int argc, char** argv) {
    mapping m;
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        bool good = true;
        if (std::strncmp(arg, "--scale=", 8) == 0) {
            good = scale_option(arg, m);
        } else if (std::strncmp(arg, "--", 2) == 0) {
            good = number_option(arg, "--shift=", m.shift) ||
                   number_option(arg, "--baseline=", m.baseline) ||
                   number_option(arg, "--cap=", m.cap);
        } else {
            files.push_back(arg);
        }
        if (!good) {
            std::printf("hershey_to_dft: bad option %s\n", arg);
            return 2;
        }
    }
    if (files.size() != 2) {
        std::printf(
            "usage: hershey_to_dft [--scale=N/D] [--shift=DX] [--baseline=B] [--cap=C] "
            "IN.jhf OUT.DFT\n");
        return 2;
    }
    std::vector<std::string> glyphs;
    if (!read_glyphs(files[0], glyphs)) return 1;
    bool broken = false;
    if (glyphs.size() > static_cast<size_t>(codes - first_code)) {
        std::printf("%s: %zu glyphs, more than the %d of codes %d to %d\n", files[0], glyphs.size(),
                    codes - first_code, first_code, codes - 1);
        broken = true;
    }
    const long height = scaled(m.cap, m);
    if (height < 1 || height > 32767) {
        std::printf("%s: design height %ld outside 1..32767\n", files[0], height);
        broken = true;
    }
    int16_t index[codes];
    for (int16_t& entry : index) entry = -1;
    std::vector<uint16_t> words;
    for (size_t i = 0; i < glyphs.size() && first_code + i < static_cast<size_t>(codes); ++i) {
        const int code = first_code + static_cast<int>(i);
        index[code] = static_cast<int16_t>(words.size());
        if (!convert_glyph(glyphs[i], code, m, words)) broken = true;
        if (words.size() > static_cast<size_t>(most_words)) {
            std::printf("%s: more than %d glyph words\n", files[0], most_words);
            broken = true;
            break;
        }
    }
    if (broken) {
        std::printf("%s: not written\n", files[1]);
        return 1;
    }
    std::string out;
    put_word(out, 0);
    put_word(out, 0);
    put_word(out, static_cast<uint16_t>(words.size()));
    put_word(out, 0);
    put_word(out, static_cast<uint16_t>(height));
    for (int16_t entry : index) put_word(out, static_cast<uint16_t>(entry));
    for (uint16_t w : words) put_word(out, w);
    std::ofstream file(files[1], std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    file.close();
    if (!file) {
        std::printf("%s: cannot be written\n", files[1]);
        return 1;
    }
    return 0;
}
