#pragma once
// Fixed-column (Fortran formatted) output and free-format output lines.
//
// A format is a Fortran format text such as "(1X,A20,3I5,F10.3,2X,E12.4)".
// It is parsed once into a Format; the text-keyed overloads keep a cache per
// thread, so a call site may simply write
//
//     out.write_lines(format_records("(1X,I5,F10.3)", {n, x}));
//     out.write_line(format_line("(4X,3I12,1X,A17,1X,A)", {a, b, c, name, note}));
//
// Edit descriptors (upper or lower case, blanks ignored, commas optional where
// nothing is ambiguous):
//   Aw, A        text in w bytes; A alone writes the whole text
//   Iw, Iw.m     integer right-aligned, at least m digits; I0 minimal width
//   Fw.d         fixed point; F0.d minimal width
//   Ew.d, Dw.d   0.1234E+02 form (D writes the letter D)
//   nX           n blanks (trailing blanks of a record are not written, as
//                in Fortran: X only moves the position)
//   '..' ".."    literal text (a doubled quote stands for one); nHtext too
//   /            ends the record; r/ ends r records
//   :            ends the output when no item is left
//   r(...)       a group repeated r times; groups nest
//
// The output follows gfortran byte for byte, with one deliberate difference:
// an Aw field given a longer text never splits a double-byte CP932 character;
// when the w-th byte would be the first half of one, the character is left
// out and the field ends in a blank. Widths count CP932 bytes.
//
// Items that outrun the format go on in a new record from the last top-level
// group (with its repeat count), or from the beginning when there is none.
// When the items run out, the output stops at the next data descriptor (or
// ':'); literal texts and '/' before it are still written.
//
// An item whose type does not suit its descriptor (a real in an I field, an
// integer in an F or E field, a number in an A field, a text in a numeric
// field) fills the field with asterisks (one asterisk for a field of minimal
// width: A, I0, F0.d), so the mistake shows in the listing. gfortran stops
// the program there instead. Items left over when the reverted part of the
// format has no data descriptor are dropped (gfortran stops with an error).
//
// A malformed format text throws FormatError on parsing; format texts are
// fixed in the code, so the tests meet it first. The format text is bytes
// like any other text: a literal with Japanese in it must be CP932 (built
// once with to_cp932), or better be written as an A item.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/cp932.h"

namespace ortelan {

// One output item: an integer, a real (double or float) or a CP932 text. It
// refers to a text, it does not copy it; items live for the one call.
class FmtItem {
public:
    enum class Kind : std::uint8_t { Int, Real, Real4, Text, Char };

    constexpr FmtItem(int v) noexcept : kind_(Kind::Int), i_(v) {}                  // NOLINT
    constexpr FmtItem(long v) noexcept : kind_(Kind::Int), i_(v) {}                 // NOLINT
    constexpr FmtItem(long long v) noexcept : kind_(Kind::Int), i_(v) {}            // NOLINT
    constexpr FmtItem(short v) noexcept : kind_(Kind::Int), i_(v) {}                // NOLINT
    constexpr FmtItem(unsigned v) noexcept : kind_(Kind::Int), i_(v) {}             // NOLINT
    constexpr FmtItem(unsigned long v) noexcept                                     // NOLINT
        : kind_(Kind::Int), i_(static_cast<std::int64_t>(v)) {}
    constexpr FmtItem(unsigned long long v) noexcept                                // NOLINT
        : kind_(Kind::Int), i_(static_cast<std::int64_t>(v)) {}
    constexpr FmtItem(double v) noexcept : kind_(Kind::Real), d_(v) {}              // NOLINT
    constexpr FmtItem(float v) noexcept : kind_(Kind::Real4), d_(v) {}              // NOLINT
    constexpr FmtItem(long double v) noexcept                                       // NOLINT
        : kind_(Kind::Real), d_(static_cast<double>(v)) {}
    constexpr FmtItem(std::string_view s) noexcept : kind_(Kind::Text), s_(s) {}    // NOLINT
    FmtItem(const std::string& s) noexcept : kind_(Kind::Text), s_(s) {}            // NOLINT
    constexpr FmtItem(const char* s) noexcept                                       // NOLINT
        : kind_(Kind::Text), s_(s ? std::string_view(s) : std::string_view()) {}
    // A fixed-width name writes all its bytes, trailing blanks included.
    template <std::size_t W>
    FmtItem(const FixedName<W>& n) noexcept : FmtItem(n.padded()) {}  // NOLINT
    // A single character is a text of one byte (Fortran's CHARACTER*1).
    constexpr FmtItem(char c) noexcept : kind_(Kind::Char), ch_(c), i_(0) {}  // NOLINT
    FmtItem(bool) = delete;  // almost always a mistake (a pointer or a comparison)
    FmtItem(std::nullptr_t) = delete;

    constexpr Kind kind() const noexcept { return kind_; }
    constexpr bool is_int() const noexcept { return kind_ == Kind::Int; }
    constexpr bool is_real() const noexcept { return kind_ == Kind::Real || kind_ == Kind::Real4; }
    constexpr bool is_text() const noexcept { return kind_ == Kind::Text || kind_ == Kind::Char; }
    constexpr std::int64_t int_value() const noexcept { return i_; }
    constexpr double real_value() const noexcept { return d_; }
    // The text of a Text or Char item (a Char's byte is held in the item, so
    // the view lives as long as this item).
    std::string_view text() const noexcept {
        if (kind_ == Kind::Char) return std::string_view(&ch_, 1);
        return s_;
    }

private:
    Kind kind_;
    char ch_ = 0;
    union {
        std::int64_t i_;
        double d_;
        std::string_view s_;
    };
};

class FormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A parsed format text.
class Format {
public:
    // Throws FormatError when the text is not a format this writer knows.
    explicit Format(std::string_view text);

    const std::string& text() const { return text_; }

    // The parsed program: groups are unrolled, so the ops run straight
    // through; the format reverts to op `reversion()` when items remain.
    enum class Code : std::uint8_t { Literal, Skip, Slash, Colon, A, I, F, E, D };
    struct Op {
        Code code;
        bool has_width;   // A with a width; I, F with w > 0
        bool has_min;     // Iw.m
        std::uint16_t w;  // width (X: count of blanks)
        std::uint16_t d;  // decimals (F, E, D) or minimum digits (I)
        std::uint32_t pos;  // Literal: offset into literals()
        std::uint32_t len;  // Literal: length
    };
    const std::vector<Op>& ops() const { return ops_; }
    std::size_t reversion() const { return reversion_; }
    // Whether ops from reversion() on hold a data descriptor.
    bool reverts_with_data() const { return reverts_with_data_; }
    std::string_view literals() const { return literals_; }

private:
    std::string text_;
    std::string literals_;
    std::vector<Op> ops_;
    std::size_t reversion_ = 0;
    bool reverts_with_data_ = false;
};

// The Format for a format text, parsed on first use and kept for the life of
// the calling thread.
const Format& cached_format(std::string_view text);

// Writes the items with the format and appends the finished records (lines
// without line end) to `out`.
void format_records(const Format& f, std::span<const FmtItem> items, std::vector<std::string>& out);

std::vector<std::string> format_records(const Format& f, std::initializer_list<FmtItem> items);
std::vector<std::string> format_records(std::string_view format, std::initializer_list<FmtItem> items);
std::vector<std::string> format_records(const Format& f, std::span<const FmtItem> items);
std::vector<std::string> format_records(std::string_view format, std::span<const FmtItem> items);

// For formats that give one record. Should the format give more, they come
// back joined by CR LF, so that a text file written with them still holds
// every record as a line of its own.
std::string format_line(const Format& f, std::initializer_list<FmtItem> items);
std::string format_line(std::string_view format, std::initializer_list<FmtItem> items);
std::string format_line(const Format& f, std::span<const FmtItem> items);
std::string format_line(std::string_view format, std::span<const FmtItem> items);

// Appends the record(s) to `out` (joined by CR LF as above) and reuses its
// storage: the allocation-free form for tight loops.
void append_formatted(std::string& out, const Format& f, std::span<const FmtItem> items);

// Free-format output line: one blank, then the items; texts as they are
// (adjacent texts joined without separator), each number after one blank in
// its shortest form that reads back to the same value.
std::string free_line(std::initializer_list<FmtItem> items);
std::string free_line(std::span<const FmtItem> items);
void append_free_items(std::string& out, std::span<const FmtItem> items);

// A blank line of a free-format listing: a single blank.
inline std::string blank_line() { return " "; }
// The line that starts a new page: only the form-feed character (code 12).
inline std::string form_feed_line() { return "\f"; }

}  // namespace ortelan
