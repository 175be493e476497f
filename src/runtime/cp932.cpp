/*
 * Converts text between UTF-8 and CP932 through iconv, and cuts, pads, trims and compares CP932
 * text by bytes. The conversions share the Iconv wrapper and differ in replacement text, skip rule
 * and strictness. Cutting has to step from the start of the text with char_width, because a trail
 * byte can have the value of an ASCII character; fit_to_width and cut_to_width both rest on
 * prefix_on_boundary for this.
 */
#include "runtime/cp932.h"

#include <cerrno>
#include <iconv.h>

#include <stdexcept>

namespace ortelan {
namespace {

// iconv descriptors are not thread-safe; each conversion opens its own. The
// conversions run at the program's edges only, so the cost does not matter.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
    }
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts one character at a time where the text does not convert whole,
    // so that a bad sequence can be replaced and the rest still converted.
    // Returns false when replacement was needed and `strict` is set.
    bool convert(std::string_view in, std::string& out, const char* replacement, bool utf8_input,
                 bool strict) {
        out.clear();
        out.reserve(in.size() * 2);
        char* src = const_cast<char*>(in.data());
        size_t left = in.size();
        char buf[256];
        while (left > 0) {
            char* dst = buf;
            size_t room = sizeof buf;
            size_t r = iconv(cd_, &src, &left, &dst, &room);
            out.append(buf, static_cast<size_t>(dst - buf));
            if (r != static_cast<size_t>(-1)) continue;
            // The 256-byte buffer is full. iconv has already moved src and left past what it
            // converted, so the loop goes on from there.
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: skip one character of the input.
            if (strict) return false;
            size_t skip = 1;
            // The lead byte gives the length to skip, so F0 9F 98 80 becomes one replacement
            // rather than four. CP932 input moves on by a single byte.
            if (utf8_input) {
                unsigned char c = static_cast<unsigned char>(*src);
                if (c >= 0xF0) skip = 4;
                else if (c >= 0xE0) skip = 3;
                else if (c >= 0xC0) skip = 2;
                // A character cut off by the end of the text has fewer bytes than its lead byte
                // announces; without this limit left would wrap around.
                if (skip > left) skip = left;
            }
            out += replacement;
            src += skip;
            left -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return true;
    }

private:
    iconv_t cd_;
};

}  // namespace

std::string to_cp932(std::string_view utf8) {
    Iconv cv("CP932", "UTF-8");
    std::string out;
    cv.convert(utf8, out, "?", true, false);
    return out;
}

std::optional<std::string> to_cp932_strict(std::string_view utf8) {
    Iconv cv("CP932", "UTF-8");
    std::string out;
    if (!cv.convert(utf8, out, "?", true, true)) return std::nullopt;
    return out;
}

std::string from_cp932(std::string_view cp932) {
    Iconv cv("UTF-8", "CP932");
    std::string out;
    cv.convert(cp932, out, "\xEF\xBF\xBD", false, false);
    return out;
}

// The trail byte's value is not checked, but a result of 2 does promise that s[pos + 1] exists. A
// pos at or past the end gives 1.
std::size_t char_width(std::string_view s, std::size_t pos) {
    if (pos < s.size() && is_lead_byte(static_cast<unsigned char>(s[pos])) && pos + 1 < s.size()) return 2;
    return 1;
}

std::size_t prefix_on_boundary(std::string_view s, std::size_t w) {
    if (w >= s.size()) return s.size();
    std::size_t pos = 0;
    while (pos < w) {
        std::size_t cw = char_width(s, pos);
        // With w = 2, "A" followed by 82 A0 stops at 1, since the double-byte character would end
        // at 3.
        if (pos + cw > w) break;
        pos += cw;
    }
    return pos;
}

std::string cut_to_width(std::string_view s, std::size_t w) {
    return std::string(s.substr(0, prefix_on_boundary(s, w)));
}

std::string fit_to_width(std::string_view s, std::size_t w) {
    std::string out = cut_to_width(s, w);
    out.resize(w, ' ');
    return out;
}

std::string_view trim_right(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

// The result is a view into the caller's text, which must outlive it.
std::string_view trim(std::string_view s) {
    s = trim_right(s);
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

std::string adjust_left(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    std::string out(s.substr(i));
    out.append(i, ' ');
    return out;
}

bool is_fullwidth_blank(std::string_view s, std::size_t pos) {
    return pos + 1 < s.size() && static_cast<unsigned char>(s[pos]) == 0x81 &&
           static_cast<unsigned char>(s[pos + 1]) == 0x40;
}

bool is_fullwidth_comma(std::string_view s, std::size_t pos) {
    return pos + 1 < s.size() && static_cast<unsigned char>(s[pos]) == 0x81 &&
           static_cast<unsigned char>(s[pos + 1]) == 0x43;
}

// Only ASCII blanks are ignored, so a trailing 81 40 in just one of the texts makes them differ.
bool same_text(std::string_view a, std::string_view b) { return trim_right(a) == trim_right(b); }

}  // namespace ortelan
