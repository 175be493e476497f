#include "runtime/fixed_write.h"

#include <fmt/format.h>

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

void put_blanks(std::string& r, std::size_t n) { r.append(n, ' '); }
void put_stars(std::string& r, std::size_t n) { r.append(n, '*'); }

// Appends a field of w bytes: blanks, the sign when neg, then body (which
// with the sign fits in w). One growth of the record per field.
void put_right(std::string& r, std::size_t w, bool neg, std::string_view body) {
    std::size_t old = r.size();
    r.resize(old + w);
    char* p = r.data() + old;
    std::size_t blanks = w - body.size() - (neg ? 1 : 0);
    std::memset(p, ' ', blanks);
    p += blanks;
    if (neg) *p++ = '-';
    std::memcpy(p, body.data(), body.size());
}

// Width of a field for an item of the wrong type (asterisks).
std::size_t mismatch_width(const Op& op) { return op.has_width ? op.w : 1; }

void write_a(std::string& r, const Op& op, const FmtItem& item) {
    if (!item.is_text()) return put_stars(r, mismatch_width(op));
    std::string_view s = item.text();
    if (!op.has_width) {
        r.append(s);
        return;
    }
    std::size_t w = op.w;
    if (s.size() < w) {
        put_blanks(r, w - s.size());
        r.append(s);
        return;
    }
    std::size_t n = prefix_on_boundary(s, w);
    r.append(s.substr(0, n));
    put_blanks(r, w - n);
}

void write_i(std::string& r, const Op& op, const FmtItem& item) {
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
        put_blanks(r, w - len);
        if (neg) r += '-';
        r.append(zeros, '0');
        r.append(digits, nd);
        return;
    }
    put_right(r, w, neg, std::string_view(digits, nd));
}

// Infinity and NaN as gfortran writes them in F and E fields.
void write_inf_nan(std::string& r, const Op& op, double x) {
    bool nan = std::isnan(x);
    bool neg = !nan && std::signbit(x);
    std::size_t nb = op.has_width ? op.w : (neg ? 4 : 3);
    if (nb < 3) return put_stars(r, nb);
    if (nan) {
        put_blanks(r, nb - 3);
        r.append("NaN");
    } else if (neg) {
        if (nb == 3) return put_stars(r, nb);
        if (nb > 8) {
            put_blanks(r, nb - 9);
            r.append("-Infinity");
        } else {
            put_blanks(r, nb - 4);
            r.append("-Inf");
        }
    } else if (nb > 7) {
        put_blanks(r, nb - 8);
        r.append("Infinity");
    } else {
        put_blanks(r, nb - 3);
        r.append("Inf");
    }
}

// Puts sign and body into the field. A body that begins "0." may drop the
// zero when the field is too narrow for it (and always in a minimal field).
void put_number(std::string& r, const Op& op, bool neg, std::string_view body, bool optional_zero) {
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

void write_f(std::string& r, const Op& op, const FmtItem& item) {
    if (!item.is_real()) return put_stars(r, mismatch_width(op));
    double x = item.real_value();
    if (!std::isfinite(x)) return write_inf_nan(r, op, x);
    bool neg = std::signbit(x);
    // 309 integer digits, the point and up to kMaxDecimals decimals.
    char buf[640];
    auto res = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(x), std::chars_format::fixed, static_cast<int>(op.d));
    if (res.ec != std::errc()) return put_stars(r, mismatch_width(op));
    char* end = res.ptr;
    if (op.d == 0) *end++ = '.';
    std::string_view body(buf, static_cast<std::size_t>(end - buf));
    bool optional_zero = op.d > 0 && body.size() > 1 && body[0] == '0' && body[1] == '.';
    put_number(r, op, neg, body, optional_zero);
}

void write_e(std::string& r, const Op& op, const FmtItem& item) {
    if (!item.is_real()) return put_stars(r, mismatch_width(op));
    double x = item.real_value();
    if (!std::isfinite(x)) return write_inf_nan(r, op, x);
    bool neg = std::signbit(x);
    double ax = std::fabs(x);
    const std::size_t d = op.d;
    // body: "0." d digits, then the exponent (at most 5 bytes)
    char body[kMaxDecimals + 8];
    body[0] = '0';
    body[1] = '.';
    int e10 = 0;
    if (ax == 0) {
        std::memset(body + 2, '0', d);
    } else {
        char buf[kMaxDecimals + 16];
        auto res = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, static_cast<int>(d) - 1);
        if (res.ec != std::errc()) return put_stars(r, op.w);
        // buf: D[.DDD]e[+-]XX[X]
        body[2] = buf[0];
        const char* p = buf + 1;
        if (d > 1) {
            std::memcpy(body + 3, p + 1, d - 1);
            p += d;
        }
        ++p;  // 'e'
        bool eneg = *p++ == '-';
        int ev = 0;
        std::from_chars(p, res.ptr, ev);
        e10 = (eneg ? -ev : ev) + 1;
    }
    char* q = body + 2 + d;
    int ae = e10 < 0 ? -e10 : e10;
    if (ae > 999) return put_stars(r, op.w);
    if (ae <= 99) {
        *q++ = op.code == Code::D ? 'D' : 'E';
        *q++ = e10 < 0 ? '-' : '+';
        *q++ = static_cast<char>('0' + ae / 10);
        *q++ = static_cast<char>('0' + ae % 10);
    } else {
        *q++ = e10 < 0 ? '-' : '+';
        *q++ = static_cast<char>('0' + ae / 100);
        *q++ = static_cast<char>('0' + ae / 10 % 10);
        *q++ = static_cast<char>('0' + ae % 10);
    }
    put_number(r, op, neg, std::string_view(body, static_cast<std::size_t>(q - body)), true);
}

void write_field(std::string& r, const Op& op, const FmtItem& item) {
    switch (op.code) {
    case Code::A: write_a(r, op, item); break;
    case Code::I: write_i(r, op, item); break;
    case Code::F: write_f(r, op, item); break;
    default: write_e(r, op, item); break;
    }
}

// Runs the format over the items. Records are built at the end of `buf`;
// end_record(last) is called when one is finished (last: no record follows).
template <class EndRecord>
void run_format(const Format& f, std::span<const FmtItem> items, std::string& buf, EndRecord&& end_record) {
    const std::vector<Op>& ops = f.ops();
    const std::string_view lits = f.literals();
    std::size_t next = 0;     // next item
    std::size_t pending = 0;  // blanks of X not yet written
    std::size_t i = 0;
    for (;;) {
        if (i == ops.size()) {
            if (next >= items.size() || !f.reverts_with_data()) return end_record(true);
            end_record(false);
            pending = 0;
            i = f.reversion();
            continue;
        }
        const Op& op = ops[i++];
        switch (op.code) {
        case Code::Literal:
            put_blanks(buf, pending);
            pending = 0;
            buf.append(lits.substr(op.pos, op.len));
            break;
        case Code::Skip: pending += op.w; break;
        case Code::Slash:
            end_record(false);
            pending = 0;
            break;
        case Code::Colon:
            if (next >= items.size()) return end_record(true);
            break;
        default:
            if (next >= items.size()) return end_record(true);
            put_blanks(buf, pending);
            pending = 0;
            write_field(buf, op, items[next++]);
            break;
        }
    }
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
    std::string& buf = work_buffer();
    run_format(f, items, buf, [&](bool) {
        out.emplace_back(buf);
        buf.clear();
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
    run_format(f, items, out, [&](bool last) {
        if (!last) out.append("\r\n");
    });
}

std::string format_line(const Format& f, std::span<const FmtItem> items) {
    std::string& buf = work_buffer();
    append_formatted(buf, f, items);
    return buf;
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
