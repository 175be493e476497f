#include "runtime/fixed_write.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "runtime/cp932.h"

namespace ortelan {

namespace {

using Op = Format::Op;
using Code = Format::Code;

// Limits of the parsed program; no real format comes near them.
constexpr unsigned kMaxWidth = 1000;
constexpr unsigned kMaxDecimals = 255;
constexpr std::size_t kMaxOps = 1u << 16;

constexpr bool is_data(Code c) { return c == Code::A || c == Code::I || c == Code::F || c == Code::E || c == Code::D; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Recursive-descent parser of a format text. Groups are unrolled as they are
// read, so the program that runs is a flat list of ops.
class Parser {
public:
    Parser(std::string_view text, std::string& literals) : t_(text), lits_(literals) {}

    struct ListInfo {
        std::size_t items = 0;
        std::size_t reversion = 0;    // start of the last group of the list
        bool single_plain_group = false;  // the list is one group without count
        std::size_t inner_reversion = 0;  // that group's own reversion point
    };

    // Parses the items of a list up to its closing parenthesis (depth > 0) or
    // to the end of the text (depth 0), appending the unrolled ops to out.
    ListInfo parse_list(std::vector<Op>& out, int depth) {
        ListInfo info;
        std::size_t base = out.size();
        bool last_was_plain_group = false;
        std::size_t last_inner_rev = 0;
        for (;;) {
            skip_blanks();
            if (p_ >= t_.size()) {
                if (depth > 0) fail("missing right parenthesis");
                break;
            }
            char c = t_[p_];
            if (c == ')') {
                if (depth == 0) fail("unbalanced right parenthesis");
                ++p_;
                break;
            }
            if (c == ',') {
                ++p_;
                continue;
            }
            ++info.items;
            last_was_plain_group = false;
            std::size_t count_pos = p_;
            long count = number();
            skip_blanks();
            if (p_ >= t_.size()) fail("edit descriptor expected");
            c = upper(t_[p_]);
            if (c == '(') {
                ++p_;
                std::vector<Op> inner;
                ListInfo in = parse_list(inner, depth + 1);
                long n = count < 0 ? 1 : count;
                if (n == 0) fail("repeat count of zero");
                info.reversion = out.size() - base;
                last_inner_rev = in.reversion;
                last_was_plain_group = count < 0;
                for (long k = 0; k < n; ++k) append(out, inner);
                continue;
            }
            ++p_;
            switch (c) {
            case 'X':
                push(out, Op{Code::Skip, false, false, static_cast<std::uint16_t>(count < 0 ? 1 : limited(count)), 0, 0, 0});
                break;
            case '/':
                for (long k = 0; k < (count < 0 ? 1 : count); ++k) push(out, Op{Code::Slash, false, false, 0, 0, 0, 0});
                break;
            case ':':
                if (count >= 0) fail("repeat count before ':'");
                push(out, Op{Code::Colon, false, false, 0, 0, 0, 0});
                break;
            case '\'':
            case '"':
                if (count >= 0) fail("repeat count before a literal text");
                push(out, quoted(c));
                break;
            case 'H': {
                if (count <= 0) fail("H needs a character count");
                auto n = static_cast<std::size_t>(count);
                if (p_ + n > t_.size()) fail("H text runs past the end");
                push(out, literal(t_.substr(p_, n)));
                p_ += n;
                break;
            }
            case 'A':
            case 'I':
            case 'F':
            case 'E':
            case 'D': {
                Op op = data(c);
                if (count == 0) fail("repeat count of zero");
                for (long k = 0; k < (count < 0 ? 1 : count); ++k) push(out, op);
                break;
            }
            default:
                p_ = count_pos;
                fail("unknown edit descriptor");
            }
        }
        if (info.items == 1 && last_was_plain_group) {
            info.single_plain_group = true;
            info.inner_reversion = last_inner_rev;
        }
        return info;
    }

    [[noreturn]] void fail(const char* what) const {
        throw FormatError(fmt::format("format {}: {} at column {}", t_, what, p_ + 1));
    }

private:
    void skip_blanks() {
        while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t')) ++p_;
    }

    // An unsigned number, or -1 when none stands here.
    long number() {
        skip_blanks();
        if (p_ >= t_.size() || t_[p_] < '0' || t_[p_] > '9') return -1;
        long v = 0;
        while (p_ < t_.size() && t_[p_] >= '0' && t_[p_] <= '9') {
            v = v * 10 + (t_[p_] - '0');
            if (v > 100000) fail("number too large");
            ++p_;
        }
        return v;
    }

    unsigned limited(long v, unsigned max = kMaxWidth) const {
        if (v > static_cast<long>(max)) fail("width too large");
        return static_cast<unsigned>(v);
    }

    Op literal(std::string_view s) {
        Op op{Code::Literal, false, false, 0, 0, static_cast<std::uint32_t>(lits_.size()),
              static_cast<std::uint32_t>(s.size())};
        lits_.append(s);
        return op;
    }

    Op quoted(char q) {
        std::string s;
        for (;;) {
            if (p_ >= t_.size()) fail("unterminated literal text");
            char c = t_[p_++];
            if (c == q) {
                if (p_ < t_.size() && t_[p_] == q) {
                    s += q;
                    ++p_;
                    continue;
                }
                break;
            }
            s += c;
        }
        return literal(s);
    }

    Op data(char c) {
        Op op{};
        switch (c) {
        case 'A': op.code = Code::A; break;
        case 'I': op.code = Code::I; break;
        case 'F': op.code = Code::F; break;
        case 'E': op.code = Code::E; break;
        default: op.code = Code::D; break;
        }
        long w = number();
        if (c == 'A') {
            if (w == 0) fail("A needs a width of at least 1");
            op.has_width = w > 0;
            op.w = static_cast<std::uint16_t>(w > 0 ? limited(w) : 0);
            return op;
        }
        if (w < 0) fail("width expected");
        op.w = static_cast<std::uint16_t>(limited(w));
        op.has_width = w > 0;
        if ((c == 'E' || c == 'D') && w == 0) fail("E and D need a width");
        skip_blanks();
        bool dot = p_ < t_.size() && t_[p_] == '.';
        if (dot) ++p_;
        if (c == 'I') {
            if (dot) {
                long m = number();
                if (m < 0) fail("minimum digits expected");
                op.has_min = true;
                op.d = static_cast<std::uint16_t>(limited(m));
            }
            return op;
        }
        if (!dot) fail("'.' and decimals expected");
        long d = number();
        if (d < 0) fail("decimals expected");
        if ((c == 'E' || c == 'D') && d == 0) fail("E and D need at least one digit");
        op.d = static_cast<std::uint16_t>(limited(d, kMaxDecimals));
        return op;
    }

    void push(std::vector<Op>& out, const Op& op) {
        if (out.size() >= kMaxOps) fail("format too long");
        out.push_back(op);
    }
    void append(std::vector<Op>& out, const std::vector<Op>& ops) {
        if (out.size() + ops.size() > kMaxOps) fail("format too long");
        out.insert(out.end(), ops.begin(), ops.end());
    }

    std::string_view t_;
    std::string& lits_;
    std::size_t p_ = 0;
};

// ---- fields -----------------------------------------------------------------

// The record being built: bytes written straight into a reused buffer. Every
// take() leaves at least kSlack bytes of room past the bytes it hands out, so
// a short run of blanks can be stored with one fixed-size copy that may run
// past its end (the bytes beyond are written again or never used).
constexpr std::size_t kSlack = 32;
constexpr char kBlankRun[kSlack + 1] = "                                ";
static_assert(sizeof kBlankRun == kSlack + 1);

class Record {
public:
    Record() : s_(256, ' ') {}
    // Room for the next n bytes of the record; the caller fills all of them.
    [[gnu::always_inline]] char* take(std::size_t n) {
        if (s_.size() - len_ < n + kSlack) grow(n);
        char* p = s_.data() + len_;
        len_ += n;
        return p;
    }
    // Gives back the last n bytes taken.
    void untake(std::size_t n) { len_ -= n; }
    const char* data() const { return s_.data(); }
    std::size_t size() const { return len_; }
    void clear() { len_ = 0; }

private:
    [[gnu::noinline]] void grow(std::size_t n) { s_.resize(std::max(2 * s_.size(), len_ + n + kSlack)); }

    std::string s_;
    std::size_t len_ = 0;
};

// The record buffer of the calling thread, emptied: its room is reused.
Record& fresh_record() {
    thread_local Record rec;
    rec.clear();
    return rec;
}

// n blanks at p, where p has room for n + kSlack bytes.
void fill_blanks(char* p, std::size_t n) {
    if (n <= kSlack)
        std::memcpy(p, kBlankRun, kSlack);
    else
        std::memset(p, ' ', n);
}

void put_blanks(Record& r, std::size_t n) { fill_blanks(r.take(n), n); }
void put_stars(Record& r, std::size_t n) { std::memset(r.take(n), '*', n); }
// (An empty view may have no data at all: it is not handed to memcpy.)
void put_text(Record& r, std::string_view s) {
    char* p = r.take(s.size());
    if (!s.empty()) std::memcpy(p, s.data(), s.size());
}

// Appends a field of w bytes: blanks, the sign when neg, then body (which
// with the sign fits in w).
void put_right(Record& r, std::size_t w, bool neg, std::string_view body) {
    char* p = r.take(w);
    std::size_t lead = w - body.size();
    fill_blanks(p, lead);
    if (neg) p[lead - 1] = '-';
    if (!body.empty()) std::memcpy(p + lead, body.data(), body.size());
}

// Width of a field for an item of the wrong type (asterisks).
std::size_t mismatch_width(const Op& op) { return op.has_width ? op.w : 1; }

void write_a(Record& r, const Op& op, const FmtItem& item) {
    if (!item.is_text()) return put_stars(r, mismatch_width(op));
    std::string_view s = item.text();
    if (!op.has_width) return put_text(r, s);
    std::size_t w = op.w;
    if (s.size() <= w) return put_right(r, w, false, s);
    std::size_t n = prefix_on_boundary(s, w);
    char* p = r.take(w);
    std::memcpy(p, s.data(), n);
    std::memset(p + n, ' ', w - n);
}

void write_i(Record& r, const Op& op, const FmtItem& item) {
    if (!item.is_int()) return put_stars(r, mismatch_width(op));
    std::int64_t v = item.int_value();
    bool neg = v < 0;
    std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    char digits[24];
    std::size_t nd = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, mag).ptr - digits);
    if (op.has_min && op.d == 0 && mag == 0) nd = 0;  // Iw.0 writes zero as blanks
    std::size_t zeros = (op.has_min && op.d > nd) ? op.d - nd : 0;
    std::size_t len = (neg ? 1 : 0) + zeros + nd;
    std::size_t w = op.has_width ? op.w : len;
    if (len > w) return put_stars(r, w);
    if (zeros > 0) {
        char* p = r.take(w);
        std::size_t lead = w - len;
        std::memset(p, ' ', lead);
        if (neg) p[lead++] = '-';
        std::memset(p + lead, '0', zeros);
        std::memcpy(p + lead + zeros, digits, nd);
        return;
    }
    put_right(r, w, neg, std::string_view(digits, nd));
}

// Infinity and NaN as gfortran writes them in F and E fields.
void write_inf_nan(Record& r, const Op& op, double x) {
    bool nan = std::isnan(x);
    bool neg = !nan && std::signbit(x);
    std::size_t nb = op.has_width ? op.w : (neg ? 4 : 3);
    if (nb < 3) return put_stars(r, nb);
    if (nan) {
        put_blanks(r, nb - 3);
        put_text(r, "NaN");
    } else if (neg) {
        if (nb == 3) return put_stars(r, nb);
        if (nb > 8) {
            put_blanks(r, nb - 9);
            put_text(r, "-Infinity");
        } else {
            put_blanks(r, nb - 4);
            put_text(r, "-Inf");
        }
    } else if (nb > 7) {
        put_blanks(r, nb - 8);
        put_text(r, "Infinity");
    } else {
        put_blanks(r, nb - 3);
        put_text(r, "Inf");
    }
}

// Puts sign and body into the field. A body that begins "0." may drop the
// zero when the field is too narrow for it (and always in a minimal field).
void put_number(Record& r, const Op& op, bool neg, std::string_view body, bool optional_zero) {
    std::size_t len = (neg ? 1 : 0) + body.size();
    if (!op.has_width) {
        if (optional_zero) {
            body.remove_prefix(1);
            --len;
        }
    } else if (len > op.w) {
        if (!optional_zero || len - 1 > op.w) return put_stars(r, op.w);
        body.remove_prefix(1);
        --len;
    }
    put_right(r, op.has_width ? op.w : len, neg, body);
}

// ---- fast exact rounding ------------------------------------------------------
//
// F and E fields need the value rounded to a few decimal digits exactly as
// std::to_chars rounds it: the exact binary value to the nearest, ties to
// even. Most values of a listing are far from a tie, and for them one scaling
// in double precision already tells the rounded digits: with a power of ten
// that is exact (10^0 .. 10^22), ax * 10^p or ax / 10^p is rounded once, so it
// lies within 2^-53 of the exact product. When the scaled value stands further
// than that error from the midpoint between two integers, the integer nearest
// to it is the one to_chars gives. Everything else (near a tie, exact ties
// such as 0.125 to two decimals, scales beyond 10^22, more than 2^52) takes
// to_chars itself.

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPow10 = 22;

// ax * 10^p for |p| <= 22, rounded once.
double scale_by_pow10(double ax, int p) { return p >= 0 ? ax * kPow10[p] : ax / kPow10[-p]; }

// The integer nearest to the exact value of y (ax scaled by a power of ten
// with one rounding), when the rounding is certain; false otherwise.
bool certain_nearest(double y, std::uint64_t& n) {
    constexpr double kLimit = 4503599627370496.0;  // 2^52: below it y has a fraction part
    if (!(y < kLimit)) return false;
    auto whole = static_cast<std::uint64_t>(y);    // y >= 0: truncation is floor
    double frac = y - static_cast<double>(whole);  // exact
    // The error of the scaling is at most half an ulp of y, within y * 2^-53;
    // twice that is a safe margin, plus one that covers y near zero.
    double margin = y * 0x1p-52 + 0x1p-60;
    double off = frac - 0.5;
    if (off < 0 ? -off <= margin : off <= margin) return false;
    n = whole + (off > 0 ? 1 : 0);
    return true;
}

// "00" .. "99": two digits per division.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

template <class U>
void put_digits_back_as(char* end, U n, std::size_t count) {
    for (; count >= 2; count -= 2) {
        const U q = n / 100;
        const auto pair = static_cast<std::size_t>(n - q * 100);
        end -= 2;
        end[0] = kDigitPairs[2 * pair];
        end[1] = kDigitPairs[2 * pair + 1];
        n = q;
    }
    if (count > 0) *--end = static_cast<char>('0' + n % 10);
}

// Writes n as exactly `count` decimal digits (leading zeros) ending at end.
void put_digits_back(char* end, std::uint64_t n, std::size_t count) {
    if (n <= 0xFFFFFFFFu)
        put_digits_back_as(end, static_cast<std::uint32_t>(n), count);
    else
        put_digits_back_as(end, n, count);
}

// Fixed-point digits of ax (finite, >= 0) with d decimals, as to_chars with
// chars_format::fixed and precision d writes them, when the fast path is
// certain: "I.FFF" (d > 0) or "I" (d == 0). Returns the end, or nullptr.
char* fast_fixed(char* buf, double ax, unsigned d) {
    if (d > static_cast<unsigned>(kMaxExactPow10)) return nullptr;
    std::uint64_t n = 0;
    if (!certain_nearest(scale_by_pow10(ax, static_cast<int>(d)), n)) return nullptr;
    char digits[24];
    char* dend = std::to_chars(digits, digits + sizeof digits, n).ptr;
    std::size_t nd = static_cast<std::size_t>(dend - digits);
    std::size_t int_digits = nd > d ? nd - d : 1;
    char* p = buf;
    if (nd > d) {
        std::memcpy(p, digits, int_digits);
        p += int_digits;
    } else {
        *p++ = '0';
    }
    if (d == 0) return p;
    *p++ = '.';
    put_digits_back(p + d, n, d);
    return p + d;
}

// Scientific digits of ax (finite, > 0) rounded to d significant digits:
// the d digits into out and the decimal exponent of the first one, as
// to_chars with chars_format::scientific and precision d - 1 gives them.
// False when the fast path is not certain.
bool fast_scientific(double ax, unsigned d, char* out, int& exponent) {
    if (d == 0 || d > 15) return false;
    // ax = 1.f * 2^e2 (normal numbers; subnormals scale beyond 10^22 anyway)
    const auto biased = static_cast<int>(std::bit_cast<std::uint64_t>(ax) >> 52);
    if (biased == 0) return false;
    const int e2 = biased - 1023;
    // floor(e2 * log10(2)), exact for |e2| < 1650: floor(log10(ax)) is k or
    // k + 1; the loop below settles it.
    int k = (e2 * 78913) >> 18;
    const double lo = kPow10[d - 1];
    const double hi = kPow10[d];
    double y = 0;
    for (int tries = 0;; ++tries) {
        int p = static_cast<int>(d) - 1 - k;
        if (p > kMaxExactPow10 || p < -kMaxExactPow10 || tries > 2) return false;
        y = scale_by_pow10(ax, p);
        if (y < lo) {
            --k;
        } else if (y >= hi) {
            ++k;
        } else {
            break;
        }
    }
    // y in [10^(d-1), 10^d): near either end, the exact value could lie on
    // the other side, where to_chars would pick another exponent.
    if (y < lo * (1 + 0x1p-50) || y > hi * (1 - 0x1p-50)) return false;
    std::uint64_t n = 0;
    if (!certain_nearest(y, n)) return false;
    if (n == static_cast<std::uint64_t>(hi)) {  // rounded up to the next power
        n = static_cast<std::uint64_t>(lo);
        ++k;
    }
    put_digits_back(out + d, n, d);
    exponent = k;
    return true;
}

void write_f(Record& r, const Op& op, const FmtItem& item) {
    if (!item.is_real()) return put_stars(r, mismatch_width(op));
    double x = item.real_value();
    if (!std::isfinite(x)) return write_inf_nan(r, op, x);
    bool neg = std::signbit(x);
    // 309 integer digits, the point and up to kMaxDecimals decimals.
    char buf[640];
    char* end = fast_fixed(buf, std::fabs(x), op.d);
    if (end == nullptr) {
        auto res =
            std::to_chars(buf, buf + sizeof buf - 1, std::fabs(x), std::chars_format::fixed, static_cast<int>(op.d));
        if (res.ec != std::errc()) return put_stars(r, mismatch_width(op));
        end = res.ptr;
    }
    if (op.d == 0) *end++ = '.';
    std::string_view body(buf, static_cast<std::size_t>(end - buf));
    bool optional_zero = op.d > 0 && body.size() > 1 && body[0] == '0' && body[1] == '.';
    put_number(r, op, neg, body, optional_zero);
}

// The field is "0." then d digits then a four-byte exponent ("E+12" or, from
// 100 on, "+123"), so its length is known before the digits are: they are
// written straight into their place in the record.
void write_e(Record& r, const Op& op, const FmtItem& item) {
    if (!item.is_real()) return put_stars(r, mismatch_width(op));
    double x = item.real_value();
    if (!std::isfinite(x)) return write_inf_nan(r, op, x);
    const bool neg = std::signbit(x);
    const double ax = std::fabs(x);
    const std::size_t d = op.d;
    const std::size_t full = d + 6;  // without the sign
    // The leading zero goes when the field is too narrow for it, and always
    // in a minimal field.
    bool drop_zero = false;
    std::size_t w = op.w;
    if (!op.has_width) {
        drop_zero = true;
        w = full - 1 + (neg ? 1 : 0);
    } else if (full + (neg ? 1 : 0) > w) {
        if (full - 1 + (neg ? 1 : 0) > w) return put_stars(r, w);
        drop_zero = true;
    }
    char* p = r.take(w);
    const std::size_t start = w - (drop_zero ? full - 1 : full);
    fill_blanks(p, start);
    if (neg) p[start - 1] = '-';
    char* q = p + start;
    if (!drop_zero) *q++ = '0';
    *q++ = '.';
    int e10 = 0;
    int k = 0;
    if (ax == 0) {
        std::memset(q, '0', d);
    } else if (fast_scientific(ax, op.d, q, k)) {
        e10 = k + 1;
    } else {
        char buf[kMaxDecimals + 16];
        auto res = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, static_cast<int>(d) - 1);
        if (res.ec != std::errc()) {
            r.untake(w);
            return put_stars(r, op.w);
        }
        // buf: D[.DDD]e[+-]XX[X]
        q[0] = buf[0];
        const char* s = buf + 1;
        if (d > 1) {
            std::memcpy(q + 1, s + 1, d - 1);
            s += d;
        }
        ++s;  // 'e'
        bool eneg = *s++ == '-';
        int ev = 0;
        std::from_chars(s, res.ptr, ev);
        e10 = (eneg ? -ev : ev) + 1;
    }
    q += d;
    int ae = e10 < 0 ? -e10 : e10;
    if (ae > 999) {
        r.untake(w);
        return put_stars(r, op.w);
    }
    if (ae <= 99) {
        *q++ = op.code == Code::D ? 'D' : 'E';
        *q++ = e10 < 0 ? '-' : '+';
        *q++ = static_cast<char>('0' + ae / 10);
        *q = static_cast<char>('0' + ae % 10);
    } else {
        *q++ = e10 < 0 ? '-' : '+';
        *q++ = static_cast<char>('0' + ae / 100);
        *q++ = static_cast<char>('0' + ae / 10 % 10);
        *q = static_cast<char>('0' + ae % 10);
    }
}

// Runs the format over the items. Records are built in `rec`; end_record(last)
// is called when one is finished (last: no record follows).
template <class EndRecord>
void run_format(const Format& f, std::span<const FmtItem> items, Record& rec, EndRecord&& end_record) {
    const Op* const ops = f.ops().data();
    const std::size_t n_ops = f.ops().size();
    const char* const lits = f.literals().data();
    std::size_t next = 0;     // next item
    std::size_t pending = 0;  // blanks of X not yet written
    std::size_t i = 0;
    for (;;) {
        if (i == n_ops) {
            if (next >= items.size() || !f.reverts_with_data()) return end_record(true);
            end_record(false);
            pending = 0;
            i = f.reversion();
            continue;
        }
        const Op& op = ops[i++];
        switch (op.code) {
        case Code::Literal:
            if (pending > 0) put_blanks(rec, pending);
            pending = 0;
            std::memcpy(rec.take(op.len), lits + op.pos, op.len);
            break;
        case Code::Skip: pending += op.w; break;
        case Code::Slash:
            end_record(false);
            pending = 0;
            break;
        case Code::Colon:
            if (next >= items.size()) return end_record(true);
            break;
        case Code::A:
        case Code::I:
        case Code::F:
        case Code::E:
        case Code::D:
            if (next >= items.size()) return end_record(true);
            if (pending > 0) put_blanks(rec, pending);
            pending = 0;
            switch (op.code) {
                case Code::A:
                    write_a(rec, op, items[next++]);
                    break;
                case Code::I:
                    write_i(rec, op, items[next++]);
                    break;
                case Code::F:
                    write_f(rec, op, items[next++]);
                    break;
                default:
                    write_e(rec, op, items[next++]);
                    break;
            }
            break;
        }
    }
}

// Runs the format into the per-thread record buffer; the records come out
// joined by CR LF.
Record& run_joined(const Format& f, std::span<const FmtItem> items) {
    Record& rec = fresh_record();
    run_format(f, items, rec, [&](bool last) {
        if (!last) put_text(rec, "\r\n");
    });
    return rec;
}

std::string& work_buffer() {
    thread_local std::string buf;
    buf.clear();
    return buf;
}

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

}  // namespace

Format::Format(std::string_view text) : text_(text) {
    Parser parser(text_, literals_);
    Parser::ListInfo info = parser.parse_list(ops_, 0);
    // "(...)" is the usual outer pair: reversion then follows the groups
    // inside it, as if the parentheses were not there.
    reversion_ = info.single_plain_group ? info.inner_reversion : info.reversion;
    for (std::size_t k = reversion_; k < ops_.size(); ++k)
        if (is_data(ops_[k].code)) reverts_with_data_ = true;
}

const Format& cached_format(std::string_view text) {
    thread_local std::unordered_map<std::string, std::unique_ptr<Format>, TextHash, std::equal_to<>> cache;
    auto it = cache.find(text);
    if (it != cache.end()) return *it->second;
    auto f = std::make_unique<Format>(text);
    return *cache.emplace(std::string(text), std::move(f)).first->second;
}

void format_records(const Format& f, std::span<const FmtItem> items, std::vector<std::string>& out) {
    Record& rec = fresh_record();
    run_format(f, items, rec, [&](bool) {
        out.emplace_back(rec.data(), rec.size());
        rec.clear();
    });
}

std::vector<std::string> format_records(const Format& f, std::span<const FmtItem> items) {
    std::vector<std::string> out;
    format_records(f, items, out);
    return out;
}
std::vector<std::string> format_records(const Format& f, std::initializer_list<FmtItem> items) {
    return format_records(f, std::span<const FmtItem>(items.begin(), items.size()));
}
std::vector<std::string> format_records(std::string_view format, std::initializer_list<FmtItem> items) {
    return format_records(cached_format(format), std::span<const FmtItem>(items.begin(), items.size()));
}
std::vector<std::string> format_records(std::string_view format, std::span<const FmtItem> items) {
    return format_records(cached_format(format), items);
}

void append_formatted(std::string& out, const Format& f, std::span<const FmtItem> items) {
    const Record& rec = run_joined(f, items);
    out.append(rec.data(), rec.size());
}

std::string format_line(const Format& f, std::span<const FmtItem> items) {
    const Record& rec = run_joined(f, items);
    return std::string(rec.data(), rec.size());
}
std::string format_line(const Format& f, std::initializer_list<FmtItem> items) {
    return format_line(f, std::span<const FmtItem>(items.begin(), items.size()));
}
std::string format_line(std::string_view format, std::initializer_list<FmtItem> items) {
    return format_line(cached_format(format), std::span<const FmtItem>(items.begin(), items.size()));
}
std::string format_line(std::string_view format, std::span<const FmtItem> items) {
    return format_line(cached_format(format), items);
}

// ---- free-format lines --------------------------------------------------------

void append_free_items(std::string& out, std::span<const FmtItem> items) {
    for (const FmtItem& item : items) {
        switch (item.kind()) {
        case FmtItem::Kind::Text:
        case FmtItem::Kind::Char: out.append(item.text()); break;
        case FmtItem::Kind::Int: {
            char digits[24];
            auto res = std::to_chars(digits, digits + sizeof digits, item.int_value());
            out += ' ';
            out.append(digits, res.ptr);
            break;
        }
        case FmtItem::Kind::Real:
            out += ' ';
            fmt::format_to(std::back_inserter(out), "{}", item.real_value());
            break;
        case FmtItem::Kind::Real4:
            out += ' ';
            fmt::format_to(std::back_inserter(out), "{}", static_cast<float>(item.real_value()));
            break;
        }
    }
}

std::string free_line(std::span<const FmtItem> items) {
    std::string& buf = work_buffer();
    buf += ' ';
    append_free_items(buf, items);
    return buf;
}
std::string free_line(std::initializer_list<FmtItem> items) {
    return free_line(std::span<const FmtItem>(items.begin(), items.size()));
}

}  // namespace ortelan
