#include "runtime/free_read.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <limits>
#include <type_traits>

namespace ortelan {

namespace {

constexpr int kEndOfRecord = -1;  // the end of the current record (Fortran's end of line)
constexpr int kEndOfData = -2;    // no record follows

// A repeat count is at most this (as gfortran: below ten times the largest int32).
constexpr long long kMaxRepeat = 200000000;
// A logical value T or F may be followed by at most this many bytes of garbage.
constexpr std::size_t kMaxLogicalTail = 63;

bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool is_separator(int c) { return is_blank(c) || c == ',' || c == '/' || c == kEndOfRecord || c == kEndOfData; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_trail_byte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Byte length of the character at pos: a lead byte followed by a valid trail
// byte makes one double-byte character; anything else is one byte, so a
// broken lead byte never swallows the separator after it.
std::size_t char_len(std::string_view s, std::size_t pos) {
    if (pos + 1 < s.size() && is_lead_byte(static_cast<unsigned char>(s[pos])) &&
        is_trail_byte(static_cast<unsigned char>(s[pos + 1])))
        return 2;
    return 1;
}

// Length of the run of characters at pos up to the next separator byte.
std::size_t token_length(std::string_view s, std::size_t pos) {
    std::size_t end = pos;
    while (end < s.size() && !is_separator(static_cast<unsigned char>(s[end]))) end += char_len(s, end);
    return end - pos;
}

std::size_t digit_run(std::string_view t, std::size_t pos) {
    std::size_t n = 0;
    while (pos + n < t.size() && is_digit(t[pos + n])) ++n;
    return n;
}

bool equals_lower(std::string_view t, std::string_view word) {
    if (t.size() != word.size()) return false;
    for (std::size_t k = 0; k < t.size(); ++k)
        if (lower(t[k]) != word[k]) return false;
    return true;
}

// Magnitude of a digit string, refusing values above `max`.
bool digits_value(std::string_view digits, unsigned long long max, unsigned long long& out) {
    unsigned long long v = 0;
    for (char c : digits) {
        unsigned d = static_cast<unsigned>(c - '0');
        if (v > (max - d) / 10) return false;
        v = v * 10 + d;
    }
    out = v;
    return true;
}

locale_t c_locale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// The pieces of a real constant.
struct RealParts {
    bool negative = false;
    std::string_view int_digits, frac_digits;
    char exp_sign = '+';
    std::string_view exp_digits;
    bool has_point = false;
};

enum class RealForm { Number, Infinity, NaN, BarePoint, Bad };

// Checks the exponent part at t[i..]: a letter E, D or Q (either case) with an
// optional sign, or a sign alone, followed by digits; or nothing at all.
bool parse_exponent(std::string_view t, std::size_t i, RealParts& p) {
    if (i == t.size()) return true;
    char c = lower(t[i]);
    if (c == 'e' || c == 'd' || c == 'q') {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) p.exp_sign = t[i++];
    } else if (c == '+' || c == '-') {
        p.exp_sign = t[i++];
    } else {
        return false;
    }
    std::size_t n = digit_run(t, i);
    if (n == 0 || i + n != t.size()) return false;
    p.exp_digits = t.substr(i, n);
    return true;
}

RealForm classify_real(std::string_view t, RealParts& p) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) p.negative = t[i++] == '-';
    std::string_view rest = t.substr(i);
    if (!rest.empty() && (lower(rest[0]) == 'i' || lower(rest[0]) == 'n')) {
        if (equals_lower(rest, "inf") || equals_lower(rest, "infinity")) return RealForm::Infinity;
        if (equals_lower(rest, "nan")) return RealForm::NaN;
        if (rest.size() >= 5 && equals_lower(rest.substr(0, 4), "nan(") && rest.back() == ')' &&
            rest.substr(4, rest.size() - 5).find(')') == std::string_view::npos)
            return RealForm::NaN;
        return RealForm::Bad;
    }
    std::size_t n = digit_run(t, i);
    p.int_digits = t.substr(i, n);
    i += n;
    if (i < t.size() && t[i] == '.') {
        p.has_point = true;
        ++i;
        n = digit_run(t, i);
        p.frac_digits = t.substr(i, n);
        i += n;
    }
    bool exponent_ok = parse_exponent(t, i, p);
    if (p.int_digits.empty() && p.frac_digits.empty())
        // A point without digits: gfortran hands it to the conversion, which
        // stores zero and reports the error.
        return (p.has_point && exponent_ok) ? RealForm::BarePoint : RealForm::Bad;
    return exponent_ok ? RealForm::Number : RealForm::Bad;
}

template <class F>
F convert_real(const RealParts& p) {
    std::string buf;
    buf.reserve(p.int_digits.size() + p.frac_digits.size() + p.exp_digits.size() + 6);
    if (p.negative) buf += '-';
    buf.append(p.int_digits.empty() ? std::string_view("0") : p.int_digits);
    buf += '.';
    buf.append(p.frac_digits);
    if (!p.exp_digits.empty()) {
        buf += 'e';
        buf += p.exp_sign;
        buf.append(p.exp_digits);
    }
    if constexpr (std::is_same_v<F, float>)
        return strtof_l(buf.c_str(), nullptr, c_locale());
    else
        return strtod_l(buf.c_str(), nullptr, c_locale());
}

}  // namespace

FreeReader::FreeReader(std::string_view record) : rec_(record) {}

FreeReader::FreeReader(std::string_view record, RecordSource more) : rec_(record), more_(std::move(more)) {}

// ---------------------------------------------------------------------------
// Characters of the input

int FreeReader::peek() {
    if (eor_taken_) {
        eor_taken_ = false;
        pos_ = 0;
        if (!eof_ && more_ && more_(owned_)) {
            rec_ = owned_;
        } else {
            eof_ = true;
            rec_ = {};
        }
    }
    if (eof_) return kEndOfData;
    if (pos_ < rec_.size()) return static_cast<unsigned char>(rec_[pos_]);
    return kEndOfRecord;
}

void FreeReader::advance() {
    if (peek() == kEndOfData) return;
    if (pos_ < rec_.size())
        ++pos_;
    else
        eor_taken_ = true;
}

void FreeReader::skip_blanks() {
    while (is_blank(peek())) advance();
}

bool FreeReader::at_value_end() { return is_separator(peek()); }

void FreeReader::fail(ReadStatus s) {
    if (status_ == ReadStatus::Ok) status_ = s;
}

// ---------------------------------------------------------------------------
// Separators

// After a value or a null item: blanks, then at most one comma (with the
// blanks after it), a slash, or the end of the record.
void FreeReader::eat_separator() {
    skip_blanks();
    comma_flag_ = false;
    int c = peek();
    if (c == ',') {
        advance();
        comma_flag_ = true;
        skip_blanks();
    } else if (c == '/') {
        advance();
        complete_ = true;
    } else if (c == kEndOfRecord) {
        advance();
    }
}

// The separator ran to the end of a record: move on to the next value,
// through further records. A comma that begins a record after one that ended
// the previous record gives a null item; one that follows a separator without
// a comma is that separator's comma. False when the item is not to be read
// (a slash, or no data left).
bool FreeReader::finish_separator() {
    for (;;) {
        skip_blanks();
        int c = peek();
        if (c == kEndOfData) {
            fail(ReadStatus::OutOfData);
            return false;
        }
        if (c == kEndOfRecord) {
            advance();
            continue;
        }
        if (c == '/') {
            advance();
            complete_ = true;
            return false;
        }
        if (c == ',' && !comma_flag_) {
            advance();
            skip_blanks();
            if (peek() == kEndOfRecord) {
                advance();
                continue;
            }
            if (peek() == kEndOfData) {
                fail(ReadStatus::OutOfData);
                return false;
            }
        }
        return true;
    }
}

// Positions the input at the next item. False when the item keeps its value
// (null item, slash, or failure).
bool FreeReader::begin_item() {
    if (first_) {
        first_ = false;
        skip_blanks();
        int c = peek();
        if (c == ',' || c == '/') {
            eat_separator();
            return false;
        }
        if (c == kEndOfRecord || c == kEndOfData) {
            eat_separator();
            return finish_separator();
        }
        return true;
    }
    bool end_of_line = eor_taken_;
    if (!end_of_line) {
        skip_blanks();
        int c = peek();
        end_of_line = c == kEndOfRecord || c == kEndOfData;
    }
    if (end_of_line) return finish_separator();
    return true;
}

// ---------------------------------------------------------------------------
// Repeat counts

// At a value: digits followed by '*' are a repeat count. Consumes them and
// sets `count` (1 when there is none). A count followed by a separator gives
// that many null items (`is_null`). False on a bad count.
bool FreeReader::scan_repeat(Kind kind, bool& is_null) {
    is_null = false;
    repeat_count_ = 1;
    std::size_t n = digit_run(rec_, pos_);
    if (n == 0 || pos_ + n >= rec_.size() || rec_[pos_ + n] != '*') {
        if (kind == Kind::Logical && n > 0) {
            fail(ReadStatus::BadValue);  // a logical cannot begin with a digit
            return false;
        }
        return true;
    }
    unsigned long long r = 0;
    if (!digits_value(rec_.substr(pos_, n), kMaxRepeat, r) || r == 0) {
        fail(ReadStatus::BadValue);
        return false;
    }
    pos_ += n + 1;
    repeat_count_ = static_cast<long long>(r);
    if (at_value_end()) {
        is_null = true;
        repeat_left_ = repeat_count_ - 1;
        repeat_kind_ = Kind::None;
        eat_separator();
    }
    return true;
}

void FreeReader::set_repeat_value(Kind kind, const Value& v, const std::string& s) {
    if (repeat_count_ <= 1) return;
    repeat_left_ = repeat_count_ - 1;
    repeat_kind_ = kind;
    repeat_value_ = v;
    repeat_text_ = s;
}

// An item inside a repeat: the repeated value, which must be of the item's
// own type and kind, or a null item.
bool FreeReader::take_repeat(Kind kind, Value& v, std::string& s) {
    --repeat_left_;
    if (repeat_kind_ == Kind::None) return false;
    if (repeat_kind_ != kind) {
        repeat_left_ = 0;
        fail(ReadStatus::BadValue);
        return false;
    }
    v = repeat_value_;
    s = repeat_text_;
    return true;
}

// ---------------------------------------------------------------------------
// Values

bool FreeReader::parse_integer(Kind kind, Value& v) {
    std::string_view t = rec_.substr(pos_, token_length(rec_, pos_));
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    std::size_t n = digit_run(t, i);
    if (n == 0 || i + n != t.size()) {
        fail(ReadStatus::BadValue);
        return false;
    }
    unsigned long long max = kind == Kind::Int4 ? 2147483647ULL : 9223372036854775807ULL;
    if (negative) ++max;
    unsigned long long mag = 0;
    if (!digits_value(t.substr(i, n), max, mag)) {
        fail(ReadStatus::BadValue);
        return false;
    }
    v.i = negative ? static_cast<long long>(0ULL - mag) : static_cast<long long>(mag);
    pos_ += t.size();
    return true;
}

bool FreeReader::parse_real(Kind kind, Value& v) {
    std::string_view t = rec_.substr(pos_, token_length(rec_, pos_));
    RealParts p;
    switch (classify_real(t, p)) {
        case RealForm::Bad:
            fail(ReadStatus::BadValue);
            return false;
        case RealForm::BarePoint:
            v.d = 0.0;
            v.f = 0.0f;
            fail(ReadStatus::BadValue);
            return true;
        case RealForm::Infinity:
            v.d = p.negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
            v.f = static_cast<float>(v.d);
            break;
        case RealForm::NaN:
            v.d = std::copysign(std::numeric_limits<double>::quiet_NaN(), p.negative ? -1.0 : 1.0);
            v.f = std::copysign(std::numeric_limits<float>::quiet_NaN(), p.negative ? -1.0f : 1.0f);
            break;
        case RealForm::Number:
            if (kind == Kind::Real4)
                v.f = convert_real<float>(p);
            else
                v.d = convert_real<double>(p);
            break;
    }
    if (finite_only_ && !(kind == Kind::Real4 ? std::isfinite(v.f) : std::isfinite(v.d))) {
        non_finite_word_ = std::string(t);
        fail(ReadStatus::BadValue);
        return false;
    }
    pos_ += t.size();
    return true;
}

bool FreeReader::parse_logical(Value& v) {
    std::string_view t = rec_.substr(pos_, token_length(rec_, pos_));
    char c = t.empty() ? ' ' : lower(t[0]);
    bool ok = false;
    if (c == 't' || c == 'f') {
        v.b = c == 't';
        ok = t.size() - 1 <= kMaxLogicalTail;
    } else if (c == '.' && t.size() >= 2 && (lower(t[1]) == 't' || lower(t[1]) == 'f')) {
        v.b = lower(t[1]) == 't';
        ok = true;
    }
    if (!ok) {
        fail(ReadStatus::BadValue);
        return false;
    }
    pos_ += t.size();
    return true;
}

// A quoted text (possibly running on over records) or a word.
bool FreeReader::parse_text(std::string& s) {
    s.clear();
    int q = peek();
    if (q != '\'' && q != '"') {
        std::size_t n = token_length(rec_, pos_);
        s.assign(rec_.substr(pos_, n));
        pos_ += n;
        return true;
    }
    advance();
    bool closed = false;
    for (;;) {
        int c = peek();
        if (c == kEndOfData) break;  // unterminated: the text ends with the data
        if (c == kEndOfRecord || c == '\r' || c == '\n') {
            advance();  // the end of a record is not part of the text
            continue;
        }
        if (c == q) {
            advance();
            if (peek() == q) {
                s += static_cast<char>(q);
                advance();
                continue;
            }
            closed = true;
            break;
        }
        std::size_t n = char_len(rec_, pos_);
        s.append(rec_.substr(pos_, n));
        pos_ += n;
    }
    if (closed && !at_value_end()) {
        fail(ReadStatus::BadValue);
        return false;
    }
    return true;
}

bool FreeReader::read_value(Kind kind, Value& v) {
    std::string text;
    if (status_ != ReadStatus::Ok) return false;
    if (repeat_left_ > 0) return take_repeat(kind, v, text);
    if (complete_ || !begin_item()) return false;
    if (at_value_end()) {  // null item
        eat_separator();
        return false;
    }
    bool is_null = false;
    if (!scan_repeat(kind, is_null) || is_null) return false;
    bool assign = false;
    switch (kind) {
        case Kind::Int4:
        case Kind::Int8:
            assign = parse_integer(kind, v);
            break;
        case Kind::Real4:
        case Kind::Real8:
            assign = parse_real(kind, v);
            break;
        case Kind::Logical:
            assign = parse_logical(v);
            break;
        default:
            break;
    }
    if (!assign || status_ != ReadStatus::Ok) return assign;
    set_repeat_value(kind, v, text);
    eat_separator();
    return true;
}

bool FreeReader::read_value(Kind kind, std::string& s) {
    Value unused;
    if (status_ != ReadStatus::Ok) return false;
    if (repeat_left_ > 0) return take_repeat(kind, unused, s);
    if (complete_ || !begin_item()) return false;
    if (at_value_end()) {
        eat_separator();
        return false;
    }
    bool is_null = false;
    if (!scan_repeat(kind, is_null) || is_null) return false;
    if (!parse_text(s)) return false;
    set_repeat_value(kind, unused, s);
    eat_separator();
    return true;
}

// ---------------------------------------------------------------------------
// Items

FreeReader& FreeReader::next(int& v) {
    Value val;
    if (read_value(Kind::Int4, val)) v = static_cast<int>(val.i);
    return *this;
}

FreeReader& FreeReader::next(long& v) {
    static_assert(sizeof(long) == 8, "long is a kind-8 integer here");
    Value val;
    if (read_value(Kind::Int8, val)) v = static_cast<long>(val.i);
    return *this;
}

FreeReader& FreeReader::next(long long& v) {
    Value val;
    if (read_value(Kind::Int8, val)) v = val.i;
    return *this;
}

FreeReader& FreeReader::next(double& v) {
    Value val;
    if (read_value(Kind::Real8, val)) v = val.d;
    return *this;
}

FreeReader& FreeReader::next(float& v) {
    Value val;
    if (read_value(Kind::Real4, val)) v = val.f;
    return *this;
}

FreeReader& FreeReader::next(bool& v) {
    Value val;
    if (read_value(Kind::Logical, val)) v = val.b;
    return *this;
}

FreeReader& FreeReader::next(std::string& v) {
    std::string s;
    if (read_value(Kind::Text, s)) v = std::move(s);
    return *this;
}

FreeReader& FreeReader::next_text(std::string& v, std::size_t width) {
    std::string s;
    if (read_value(Kind::Text, s)) v = fit_to_width(s, width);
    return *this;
}

std::string first_non_finite_word(std::string_view record) {
    std::size_t i = 0;
    while (i < record.size()) {
        const std::size_t start = record.find_first_not_of(" \t\r\n,", i);
        if (start == std::string_view::npos) break;
        std::size_t end = record.find_first_of(" \t\r\n,", start);
        if (end == std::string_view::npos) end = record.size();
        const std::string_view word = record.substr(start, end - start);
        double value = 0.0;
        FreeReader reader(word);
        if (reader.accept_non_finite().next(value).ok() && !std::isfinite(value)) return std::string(word);
        i = end;
    }
    return {};
}

}  // namespace ortelan
