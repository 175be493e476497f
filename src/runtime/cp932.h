#pragma once
// Code page 932 text. Every text inside the program is CP932 bytes in a
// std::string; conversion to and from UTF-8 happens only at the boundary to the
// window system and the file system.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ortelan {

// UTF-8 -> CP932. Characters with no CP932 form become '?'; use
// to_cp932_strict when the caller must refuse such text (file names).
std::string to_cp932(std::string_view utf8);
std::optional<std::string> to_cp932_strict(std::string_view utf8);

// CP932 -> UTF-8. A byte sequence that is not valid CP932 is shown as U+FFFD,
// one per offending byte; nothing is dropped silently.
std::string from_cp932(std::string_view cp932);

// True for the first byte of a double-byte character (0x81-0x9F, 0xE0-0xFC).
constexpr bool is_lead_byte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Byte width of the character that starts at pos (1 or 2; 1 for a lead byte
// at the very end of the text, which is a broken character).
std::size_t char_width(std::string_view s, std::size_t pos);

// Length of the longest prefix of at most w bytes that does not split a
// double-byte character.
std::size_t prefix_on_boundary(std::string_view s, std::size_t w);

// The first w bytes of s, cut on a character boundary (may be w-1 bytes).
std::string cut_to_width(std::string_view s, std::size_t w);

// s cut on a character boundary and padded with blanks to exactly w bytes.
std::string fit_to_width(std::string_view s, std::size_t w);

// Trailing ASCII blanks removed (Fortran's TRIM).
std::string_view trim_right(std::string_view s);
// Leading blanks moved to the end (Fortran's ADJUSTL keeps the length).
std::string adjust_left(std::string_view s);
// Leading and trailing ASCII blanks removed.
std::string_view trim(std::string_view s);

// Whether the bytes at pos are the full-width blank (81 40) or the
// full-width comma (81 43) of CP932; both are whole characters only when pos
// is on a character boundary, which the caller guarantees.
bool is_fullwidth_blank(std::string_view s, std::size_t pos);
bool is_fullwidth_comma(std::string_view s, std::size_t pos);

// Fortran's comparison of texts: equal after trailing blanks are ignored.
bool same_text(std::string_view a, std::string_view b);

// Whether s begins with prefix (byte-wise).
constexpr bool starts_with(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// A name of fixed byte width (20 in most tables): stored blank-padded, cut on a
// character boundary, compared after trimming.
template <std::size_t W>
class FixedName {
public:
    FixedName() : text_(W, ' ') {}
    FixedName(std::string_view s) : text_(fit_to_width(s, W)) {}  // NOLINT: implicit on purpose
    FixedName& operator=(std::string_view s) {
        text_ = fit_to_width(s, W);
        return *this;
    }
    const std::string& padded() const { return text_; }
    std::string_view trimmed() const { return trim_right(text_); }
    bool blank() const { return trimmed().empty(); }
    static constexpr std::size_t width = W;
    friend bool operator==(const FixedName& a, const FixedName& b) { return a.trimmed() == b.trimmed(); }
    friend bool operator==(const FixedName& a, std::string_view b) { return a.trimmed() == trim_right(b); }

private:
    std::string text_;
};
using Name20 = FixedName<20>;

}  // namespace ortelan
