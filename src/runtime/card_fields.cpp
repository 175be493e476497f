// Fixed-column card fields read the way gfortran reads a formatted record.
#include "runtime/card_fields.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace ortelan {

namespace {

// The field's bytes without blanks (blanks are null in a formatted read).
std::string without_blanks(std::string_view card, std::size_t first, std::size_t last) {
    std::string s;
    for (std::size_t k = first; k <= last && k <= card.size(); ++k)
        if (card[k - 1] != ' ') s.push_back(card[k - 1]);
    return s;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string card_columns(std::string_view card, std::size_t first, std::size_t last) {
    std::string s;
    if (last < first || first == 0) return s;
    if (card.size() >= first) s.assign(card.substr(first - 1, last - first + 1));
    s.resize(last - first + 1, ' ');
    return s;
}

bool card_keyword_is(std::string_view card, std::size_t first, std::string_view keyword) {
    if (keyword.empty()) return true;
    return card_columns(card, first, first + keyword.size() - 1) == keyword;
}

std::optional<std::int32_t> read_card_integer(std::string_view card, std::size_t first, std::size_t last) {
    const std::string s = without_blanks(card, first, last);
    if (s.empty()) return 0;
    std::size_t k = 0;
    bool negative = false;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        k = 1;
    }
    if (k == s.size()) return std::nullopt;
    std::int64_t v = 0;
    for (; k < s.size(); ++k) {
        if (!is_digit(s[k])) return std::nullopt;
        v = v * 10 + (s[k] - '0');
        if (v > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
    }
    v = negative ? -v : v;
    if (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min())
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

std::optional<double> read_card_real(std::string_view card, std::size_t first, std::size_t last, int decimals) {
    const std::string s = without_blanks(card, first, last);
    if (s.empty()) return 0.0;
    std::size_t k = 0;
    std::string number;  // sign, digits, '.', digits: handed to strtod with the exponent
    if (s[k] == '+' || s[k] == '-') number.push_back(s[k++]);
    std::string digits;
    bool point = false;
    std::size_t fraction_digits = 0;
    for (; k < s.size(); ++k) {
        const char c = s[k];
        if (is_digit(c)) {
            digits.push_back(c);
            if (point) ++fraction_digits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // The exponent: E or D with an optional sign, or a sign alone.
    std::int64_t exponent = 0;
    if (k < s.size()) {
        const char c = s[k];
        const bool letter = c == 'E' || c == 'e' || c == 'D' || c == 'd';
        if (!letter && c != '+' && c != '-') return std::nullopt;
        if (letter) ++k;
        bool negative = false;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) negative = s[k++] == '-';
        if (k == s.size()) return std::nullopt;
        for (; k < s.size(); ++k) {
            if (!is_digit(s[k])) return std::nullopt;
            if (exponent < 100000) exponent = exponent * 10 + (s[k] - '0');
        }
        if (negative) exponent = -exponent;
        if (digits.empty()) return std::nullopt;
    }
    // A sign or a point alone reads as zero, as gfortran reads it.
    if (digits.empty()) return 0.0;
    // Without a written point the last d digits are decimals; with one, the
    // digits after it. strtod rounds the whole decimal number once.
    const std::int64_t scale = point ? -static_cast<std::int64_t>(fraction_digits) : -std::int64_t{decimals};
    number += digits;
    number += 'e';
    number += std::to_string(exponent + scale);
    errno = 0;
    const double v = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(v) || (errno == ERANGE && std::fabs(v) > 1.0)) return std::nullopt;
    return v;
}

}  // namespace ortelan
