// Fixed-column writer and free-format lines. The main test writes a table of
// formats and items both with gfortran and with our writer and compares the
// records byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/fixed_write.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

using test::sj;
using Records = std::vector<std::string>;

struct Case {
    std::string format;
    std::vector<FmtItem> items;
};

// Texts that the items of the table refer to.
std::deque<std::string>& keep() {
    // A deque leaves its elements in place when one is added at the end, so views handed out
    // earlier stay valid. A vector would move the strings as it grows, and short strings keep
    // their characters inside the object.
    static std::deque<std::string> texts;
    return texts;
}
// Takes a temporary string over and returns a view of the stored copy, which lives until the
// program ends.
std::string_view kept(std::string s) { return keep().emplace_back(std::move(s)); }

// Both ends are included: ints(1, 4) gives 1, 2, 3, 4, and a from above to gives no items.
std::vector<FmtItem> ints(int from, int to) {
    std::vector<FmtItem> v;
    for (int i = from; i <= to; ++i) v.emplace_back(i);
    return v;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each entry is written by both sides and compared by its place in the table. The items must suit
// their descriptors, because a mismatch stops the Fortran program with an error; our own rule for
// mismatches has a separate test. No record may be just "@@", the marker between cases. As an
// example, -0.125 in F4.2 is a tie that goes to the even 0.12, and as "-0.12" is one too wide, the
// zero is dropped and "-.12" is left.
std::vector<Case> gfortran_cases() {
    return {
        // integers
        {"(I5)", {42}},
        {"(I5)", {-42}},
        {"(I5)", {-9999}},
        {"(I5)", {-99999}},
        {"(I5)", {123456}},
        {"(I3)", {0}},
        {"(I6.4)", {-5}},
        {"(I6.4)", {12345}},
        {"(I4.4)", {-5}},
        {"(I5.0)", {0}},
        {"(I5.0)", {3}},
        {"(I0)", {-50}},
        {"(I0.3)", {5}},
        {"(I20)", {std::numeric_limits<std::int64_t>::min()}},
        {"(I12)", {9876543210LL}},
        // fixed point: decimal rounding of the binary value, ties to even
        {"(F5.2)", {0.125}},
        {"(F5.2)", {0.375}},
        {"(F3.0)", {2.5}},
        {"(F3.0)", {0.5}},
        {"(F3.0)", {1.5}},
        {"(F4.1)", {0.05}},
        {"(F4.1)", {0.25}},
        {"(F8.3)", {2.0005}},
        {"(F4.2)", {0.125}},
        {"(F4.2)", {-0.125}},
        {"(F5.2)", {-0.125}},
        {"(F5.2)", {-0.0}},
        {"(F5.2)", {-0.001}},
        {"(F3.1)", {-0.04}},
        {"(F10.3)", {1234.5678}},
        {"(F12.5)", {-3.14159265358979}},
        {"(F10.3)", {1e300}},
        {"(F5.3)", {9.9996}},
        {"(F6.3)", {1e-300}},
        {"(F6.3)", {-1e-300}},
        {"(F30.1)", {1e23}},
        {"(F2.0)", {0.4}},
        {"(F1.0)", {0.4}},
        {"(F2.0)", {-0.4}},
        {"(F0.3)", {-0.5}},
        {"(F0.3)", {0.0}},
        {"(F0.0)", {0.4}},
        {"(F0.2)", {123.456}},
        {"(F8.3)", {kInf}},
        {"(F8.3)", {-kInf}},
        {"(F9.3)", {-kInf}},
        {"(F4.3)", {-kInf}},
        {"(F3.3)", {kInf}},
        {"(F3.3)", {-kInf}},
        {"(F2.1)", {kInf}},
        {"(F8.3)", {kNaN}},
        {"(F10.4)", {0.1f}},
        // exponent form
        {"(E10.4)", {12.34}},
        {"(E9.4)", {12.34}},
        {"(E10.4)", {-12.34}},
        {"(E11.4)", {-12.34}},
        {"(E12.4)", {1.0e200}},
        {"(E12.4)", {1.0e-200}},
        {"(E12.4)", {1.0e-5}},
        {"(E12.4)", {-1.0e-5}},
        {"(E12.4)", {0.0}},
        {"(E10.4)", {-0.0}},
        {"(E12.4)", {-0.0}},
        {"(E10.4)", {0.99996}},
        {"(E10.4)", {9.99995e99}},
        {"(E10.4)", {-9.99995e99}},
        {"(E11.4)", {-9.99995e99}},
        {"(E8.3)", {1e300}},
        {"(E8.3)", {-1e5}},
        {"(E7.3)", {-1e5}},
        {"(E12.1)", {0.25}},
        {"(E12.1)", {0.35}},
        {"(E12.4)", {5e-324}},
        {"(E13.5)", {1.7976931348623157e308}},
        {"(E19.10)", {12.3456789012345}},
        {"(E12.4)", {kInf}},
        {"(E12.4)", {kNaN}},
        {"(E16.9)", {0.1f}},
        {"(D12.4)", {1e5}},
        // texts
        {"(A5)", {"abc"}},
        {"(A5)", {"abcdefg"}},
        {"(A5)", {"abcde"}},
        {"(A)", {"abc  "}},
        {"(A)", {""}},
        {"(A3,A3)", {"ab", "cdef"}},
        {"(A20)", {"GIRDER-1            "}},
        {"(A20)", {"G1"}},
        {"(A4)", {kept(sj("主桁"))}},
        {"(A6)", {kept(sj("主桁"))}},
        {"(A2)", {kept(sj("主桁"))}},
        {"(A1,A3)", {'x', 'y'}},
        // layouts, repeat counts and groups
        {"(1X,A20,3I5,F10.3,2X,E12.4)", {"NODE-12", 1, 22, -333, 4.5, -0.000123}},
        {"(4X,3I12,1X,A17,1X,A)", {1, 2, 3, "SECTION", "note text"}},
        {"(4X,3I12,1X,A17,1X,A)", {1, 2, 3, "SECTION", ""}},
        {"(' NODE ',I5/1X,2(F8.2,2X))", {1, 1.0, 2.0, 3.0, 4.0}},
        {"(1x,i3,f6.2,e10.3)", {7, 1.25, 3.5e-3}},
        {"(2(1X,I2,F6.2))", {1, 1.5, 2, 2.5}},
        {"(1X,I6,6E13.5)", {101, 1.0, -2.5e-3, 3.25e5, 0.0, -7.0, 1.0e-12}},
        {"( 1X , I3 , 2 X , F6.2 )", {5, 2.25}},
        // reversion
        {"(\" H\",2(I3),3(I2,\"x\"))", ints(1, 12)},
        {"(\" H\",2(I3,2(I1)))", ints(1, 12)},
        {"(\" H\",2(I3,2(I1)),I4)", ints(1, 12)},
        {"(\" H\",2(I3,2(I1)),I4,/\" TAIL\")", ints(1, 12)},
        {"(\" H\",I3,4(I2))", ints(1, 12)},
        {"(1X,3I3)", ints(1, 3)},
        {"(1X,3I3)", ints(1, 4)},
        {"(1X,3I3)", ints(1, 6)},
        {"(1X,I6,6E13.5)", {1, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 2, 7.0}},
        // items running out, literals and X
        {"(1X,3I3)", {}},
        {"(' NODE ',I5)", {}},
        {"('[',I5,3X,']')", {3}},
        {"('[',I5,3X)", {3}},
        {"(I5,3X,I5)", {3}},
        {"(I5,3X,A)", {3, ""}},
        {"(I5,/)", {3}},
        {"(I5/I5)", {3}},
        {"(I5,' A',/,' B',I3,'C')", {3}},
        {"(3(I3,:,','))", {1, 2}},
        {"(3(I3,','))", {1, 2}},
        {"(2X)", {}},
        {"(2X,'a')", {}},
        {"('it''s',I2)", {1}},
        {"(\"say \"\"hi\"\"\",I2)", {1}},
        {"(5HNODE ,I3)", {9}},
        {"(2/,I2)", {1}},
    };
}

// ---- the gfortran side ------------------------------------------------------

std::filesystem::path find_gfortran() {
    // A missing PATH counts as an empty one, which leads to an empty result and a skipped test.
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::filesystem::path p = std::filesystem::path(dir) / "gfortran";
        // The first match in PATH order wins, as in a shell, but empty entries are passed over and
        // not taken as the current folder.
        if (!dir.empty() && std::filesystem::exists(p)) return p;
    }
    return {};
}

// A Fortran character expression giving exactly the bytes of s.
std::string fortran_text(std::string_view s) {
    // Without this an empty text would leave nothing at its place in the output list, which is not
    // valid Fortran.
    if (s.empty()) return "''";
    std::string out;
    // True while a quoted run has been started and not yet closed.
    bool open = false;
    // The unsigned type keeps bytes from 0x80 up positive. As signed values they would give
    // negative numbers inside char().
    for (unsigned char c : s) {
        // Printable ASCII goes into quoted runs, and other bytes and the apostrophe into char(),
        // all joined by //. The text it's becomes 'it'//char(39)//'s'.
        if (c >= 0x20 && c < 0x7F && c != '\'') {
            if (!open) {
                if (!out.empty()) out += "//";
                out += '\'';
                open = true;
            }
            out += static_cast<char>(c);
        } else {
            if (open) out += '\'';
            open = false;
            if (!out.empty()) out += "//";
            out += "char(" + std::to_string(c) + ")";
        }
    }
    // A text that ends in printable characters still has its last run open here.
    if (open) out += '\'';
    return out;
}

std::string int64_literal(std::int64_t v) {
    // Fortran reads a minus as an operator on a positive literal, and 9223372036854775808 does not
    // fit integer(8). So the lowest value is built as minus the largest one, less 1.
    if (v == std::numeric_limits<std::int64_t>::min()) return "(-huge(0_8)-1_8)";
    return std::to_string(v) + "_8";
}

std::string int32_literal(std::int32_t v) {
    // The same limit for the default integer: 2147483648 does not fit, so -2147483647 - 1 is
    // written.
    if (v == std::numeric_limits<std::int32_t>::min()) return "(-huge(0)-1)";
    return std::to_string(v);
}

// A program that writes every case to out.txt, each after a line "@@".
// Reals are passed as bit patterns, so the values are exactly ours.
std::string fortran_program(const std::vector<Case>& cases) {
    // Two texts grow side by side because all bit patterns must be assigned before the transfer,
    // and the transfer must come before the first write.
    std::string assign;
    std::string writes;
    int nr = 0;
    int nf = 0;
    for (const Case& c : cases) {
        std::string fmt_text;
        // The format goes into a literal in double quotes, so each double quote in it is doubled.
        // Apostrophes can stay as they are.
        for (char ch : c.format) {
            fmt_text += ch;
            if (ch == '"') fmt_text += '"';
        }
        // The number of records differs from case to case, so a marker line and not a count
        // separates them.
        writes += "  write(10,'(A)') '@@'\n  write(10,\"" + fmt_text + "\")";
        // The first item follows a blank and the later ones a comma. A case without items leaves a
        // write statement with an empty list, which is valid.
        const char* sep = " ";
        for (const FmtItem& item : c.items) {
            writes += sep;
            sep = ", ";
            switch (item.kind()) {
            case FmtItem::Kind::Int: {
                std::int64_t v = item.int_value();
                // Values within 32 bits are written as default integers and larger ones with the
                // kind suffix, so 9876543210 becomes 9876543210_8.
                writes += (v >= INT32_MIN && v <= INT32_MAX) ? int32_literal(static_cast<std::int32_t>(v))
                                                              : int64_literal(v);
                break;
            }
            case FmtItem::Kind::Real:
                // Counted up before use, because the Fortran arrays start at 1.
                ++nr;
                assign += "  rb(" + std::to_string(nr) + ") = " +
                          int64_literal(std::bit_cast<std::int64_t>(item.real_value())) + "\n";
                writes += "r(" + std::to_string(nr) + ")";
                break;
            // The value is narrowed to float again before its bits are taken. This loses nothing
            // for an item made from a float, and gfortran then sees a real(4) and not a real(8).
            case FmtItem::Kind::Real4:
                ++nf;
                assign += "  fb(" + std::to_string(nf) + ") = " +
                          int32_literal(std::bit_cast<std::int32_t>(static_cast<float>(item.real_value()))) + "\n";
                writes += "f(" + std::to_string(nf) + ")";
                break;
            case FmtItem::Kind::Text:
            case FmtItem::Kind::Char: writes += fortran_text(item.text()); break;
            }
        }
        writes += "\n";
    }
    // Each array has at least one element, also when the table holds no real of that kind.
    std::string nrs = std::to_string(std::max(nr, 1));
    std::string nfs = std::to_string(std::max(nf, 1));
    // transfer copies the bits of the integers into the reals unchanged, so infinities, NaN and
    // -0.0 arrive without needing a Fortran literal. The last marker closes the last case for
    // split_cases.
    return "program fixed_write_cases\n  implicit none\n"
           "  integer(8) :: rb(" + nrs + ")\n  real(8) :: r(" + nrs + ")\n"
           "  integer(4) :: fb(" + nfs + ")\n  real(4) :: f(" + nfs + ")\n"
           "  rb = 0\n  fb = 0\n" + assign +
           "  r = transfer(rb, r)\n  f = transfer(fb, f)\n"
           "  open(10, file='out.txt', form='formatted', status='replace')\n" + writes +
           "  write(10,'(A)') '@@'\n  close(10)\nend program\n";
}

// The records of each case, as gfortran wrote them.
std::vector<Records> split_cases(const std::string& out) {
    // Each marker opens a new list, and the lines up to the next marker go into it, empty records
    // included. From the lines "@@", "   42", "@@" come two lists, and dropping the last leaves
    // one case with the record "   42".
    std::vector<Records> cases;
    std::stringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line == "@@") {
            cases.emplace_back();
            continue;
        }
        if (!cases.empty()) cases.back().push_back(line);
    }
    if (!cases.empty()) cases.pop_back();  // the closing marker
    return cases;
}

// The brackets make blanks at either end of a record visible in a failure message.
std::string show(const Records& r) {
    std::string s;
    for (const std::string& line : r) s += "[" + line + "]\n";
    return s;
}

TEST(FixedWrite, MatchesGfortranByteForByte) {
    std::filesystem::path gfortran = find_gfortran();
    if (gfortran.empty()) GTEST_SKIP() << "gfortran not found";
    std::vector<Case> cases = gfortran_cases();
    test::TempDir dir;
    test::write_file_bytes(dir / "cases.f90", fortran_program(cases));
    // All items of a case stand on one source line, which can pass the usual limit of 132 columns,
    // hence -ffree-line-length-none. The cd is needed because the program opens out.txt by a
    // relative name. With && a failed compile or a failed run gives a nonzero status.
    std::string cmd = "cd '" + dir.path().string() + "' && '" + gfortran.string() +
                      "' -ffree-line-length-none -w -o cases cases.f90 && ./cases";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << test::read_file_bytes(dir / "cases.f90");
    std::vector<Records> expected = split_cases(test::read_file_bytes(dir / "out.txt"));
    // The loop below indexes both lists with k, so a different count must end the test here.
    ASSERT_EQ(expected.size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        Records ours = format_records(c.format, std::span<const FmtItem>(c.items));
        EXPECT_EQ(ours, expected[k]) << "format " << c.format << "\nours:\n"
                                     << show(ours) << "gfortran:\n"
                                     << show(expected[k]);
    }
}

// ---- F and E digits against the C library's exact rounding ----------------------
//
// glibc's printf rounds the exact binary value to the nearest, ties to even,
// for any precision. A field built from its digits by the rules of the F and
// E descriptors (the leading zero of "0." dropped when only that makes the
// value fit, asterisks when nothing does) is what our writer must give for
// every finite value, whichever way it finds the digits.
std::string printf_reference(char code, unsigned w, unsigned d, double x) {
    // signbit also finds the sign of -0.0, which a comparison with zero would miss.
    const bool neg = std::signbit(x);
    // Digits are made from the magnitude and the sign is added at the end. Rounding to nearest
    // with ties to even is the same on both sides of zero.
    const double ax = std::fabs(x);
    // The longest text needed is that of the largest double in F40.25: 309 digits, the point, 25
    // decimals and the null, 336 in all.
    char buf[700];
    std::string body;
    if (code == 'F') {
        std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(d), ax);
        body = buf;
        // printf leaves out the point when there are no decimals, but an F field keeps it: 2.5 in
        // F6.0 gives "2" from printf and "2." here.
        if (d == 0) body += '.';
    } else {
        // Zero keeps these digits and the exponent 0, so E12.4 shows 0.0000E+00.
        std::string digits(d, '0');
        int e10 = 0;
        if (ax != 0) {
            // printf puts one digit before the point, so d significant digits need d - 1 decimals.
            // This requires d to be at least 1.
            std::snprintf(buf, sizeof buf, "%.*e", static_cast<int>(d) - 1, ax);
            std::string s = buf;  // D.DDDe+XX
            std::size_t epos = s.find('e');
            // With d of 1 printf writes no point, and a substring from position 2 would pick up
            // part of the exponent.
            digits = s.substr(0, 1) + (d > 1 ? s.substr(2, d - 1) : "");
            // Moving the point in front of the first digit raises the exponent by one. 12.34 with
            // d = 4 gives 1.234e+01, so the digits are 1234 and the exponent 2: 0.1234E+02. A
            // carry is already in printf's exponent: 0.99996 gives 1.000e+00 and so 0.1000E+01.
            e10 = std::atoi(s.c_str() + epos + 1) + 1;
        }
        const int ae = std::abs(e10);
        if (ae > 999) return std::string(w, '*');
        char exp[8];
        // An exponent of three digits takes the place of the letter, so the part stays four
        // characters wide: 1e200 with d = 4 becomes 0.1000+201.
        if (ae <= 99)
            std::snprintf(exp, sizeof exp, "%c%c%02d", code, e10 < 0 ? '-' : '+', ae);
        else
            std::snprintf(exp, sizeof exp, "%c%03d", e10 < 0 ? '-' : '+', ae);
        body = "0." + digits + exp;
    }
    // The zero before the point may go only when digits follow the point. In an F field without
    // decimals it is the only digit and has to stay.
    const bool optional_zero = body.size() > 1 && body[0] == '0' && body[1] == '.' && (code != 'F' || d > 0);
    std::size_t len = body.size() + (neg ? 1 : 0);
    if (len > w) {
        // Dropping the zero saves one column. If that is still not enough, the whole field is
        // asterisks, with no sign or digits kept.
        if (!optional_zero || len - 1 > w) return std::string(w, '*');
        body.erase(0, 1);
        --len;
    }
    return std::string(w - len, ' ') + (neg ? "-" : "") + body;
}

// Collects values where a shortcut in finding the digits could differ from exact rounding: ties,
// numbers next to a carry, the ends of the double range, and random ones.
std::vector<double> rounding_probe_values() {
    std::vector<double> v = {0.0,
                             -0.0,
                             0.125,
                             -0.125,
                             0.375,
                             2.5,
                             3.5,
                             -2.5,
                             0.5,
                             1.5,
                             9.995,
                             9.9995,
                             -9.9995,
                             0.05,
                             0.005,
                             0.0005,
                             1e15,
                             -1e15,
                             1e16,
                             1e22,
                             1e23,
                             1e-22,
                             1e-23,
                             12345.0,
                             12355.0,
                             99995.0,
                             10005.0,
                             999950.0,
                             1.0 / 3.0,
                             2.0 / 3.0,
                             0.1,
                             0.7,
                             1e-5,
                             5e-324,
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::max(),
                             1e300,
                             1e-300,
                             4503599627370495.5,
                             4503599627370496.0,
                             9007199254740993.0};
    // exact ties at 0 .. 5 decimals and at 4 and 5 significant digits
    for (int k = 1; k < 200; k += 2)
        for (int j = 1; j <= 6; ++j) v.push_back(std::ldexp(k, -j));
    // Each n * 10 + 5 has six digits ending in 5, an exact tie at five significant digits.
    // Dividing by 8 is exact in binary and moves the tie to the decimals: 100005 / 8 is 12500.625,
    // which F8.2 must show as 12500.62.
    for (int n = 10000; n < 100000; n += 37) {
        v.push_back(n * 10 + 5.0);
        v.push_back((n * 10 + 5.0) / 8);
    }
    // either side of powers of ten and of halves between rounded values
    for (int e = -30; e <= 30; ++e) {
        const double p = std::pow(10.0, e);
        // The factors lie at or near the points where four or five digits carry into the next
        // power of ten.
        for (double b : {p, 9.9995 * p, 9.99995 * p, 0.99995 * p, 1.00005 * p}) {
            v.push_back(b);
            // The closest doubles below and above the value; next to a tie they must round in
            // opposite directions.
            v.push_back(std::nextafter(b, 0.0));
            v.push_back(std::nextafter(b, 1e308));
        }
    }
    // A fixed seed repeats the same values from run to run, so a reported mismatch can be found
    // again.
    std::mt19937_64 rng(20261217);
    std::uniform_real_distribution<double> exponent(-25.0, 25.0);
    for (int k = 0; k < 40000; ++k) {
        // every bit pattern of a finite double, and values of listing magnitudes
        double b = std::bit_cast<double>(rng());
        // Infinities and NaN are left out because printf_reference handles only finite values. The
        // table against gfortran covers them.
        if (std::isfinite(b)) v.push_back(b);
        v.push_back((rng() & 1 ? -1 : 1) * std::pow(10.0, exponent(rng)));
    }
    return v;
}

// Needs no Fortran compiler, so it checks the digits also where the comparison with gfortran is
// skipped.
TEST(FixedWrite, RealFieldsMatchExactlyRoundedDigits) {
    struct Field {
        char code;
        unsigned w, d;
    };
    // The fields reach from one digit up to 25 decimals, more than the 17 significant digits that
    // tell two doubles apart, so the digits must come from the exact binary value.
    const Field fields[] = {{'E', 12, 4}, {'E', 13, 4},  {'E', 13, 5},  {'E', 10, 3},  {'E', 9, 1},
                            {'D', 12, 4}, {'E', 24, 15}, {'E', 26, 17}, {'F', 10, 3},  {'F', 8, 2},
                            {'F', 12, 5}, {'F', 6, 0},   {'F', 5, 1},   {'F', 30, 20}, {'F', 40, 25}};
    const std::vector<double> values = rounding_probe_values();
    for (const Field& f : fields) {
        // The layout is parsed once per field and used for all values.
        const Format layout(std::string("(") + f.code + std::to_string(f.w) + "." + std::to_string(f.d) + ")");
        int wrong = 0;
        for (double x : values) {
            const std::string expected = printf_reference(f.code, f.w, f.d, x);
            const std::string ours = format_line(layout, {x});
            // Each mismatch is counted, but only the first five of a field are printed, so that a
            // broken rule does not flood the log.
            if (ours != expected && ++wrong <= 5)
                ADD_FAILURE() << layout.text() << " of " << std::hexfloat << x << ": ours [" << ours << "], exact ["
                              << expected << "]";
        }
        EXPECT_EQ(wrong, 0) << layout.text();
    }
    // Single-precision items are written from their exact value too.
    for (float x : {0.1f, 9.9995f, 1.0e-7f, 3.0e38f, -123.456f, 0.125f}) {
        // The float widens to double without change for the reference, so both sides start from
        // the same exact value.
        EXPECT_EQ(format_line("(E12.4)", {x}), printf_reference('E', 12, 4, x)) << x;
        EXPECT_EQ(format_line("(F12.4)", {x}), printf_reference('F', 12, 4, x)) << x;
    }
}

// ---- our own rules --------------------------------------------------------------

TEST(FixedWrite, TextCutNeverSplitsADoubleByteCharacter) {
    // gfortran would give the first half of the character; we leave it out
    // and end the field with a blank, so the field keeps its width.
    std::string name = sj("ab主桁");  // a b, then two double-byte characters
    // The name has six bytes, and the third is the first half of a character, so the field keeps
    // "ab" and ends in a blank.
    EXPECT_EQ(format_line("(A3)", {name}), "ab ");
    // Five columns hold "ab" and one whole character; the fifth would be half of the next one and
    // becomes a blank.
    EXPECT_EQ(format_line("(A5)", {name}), "ab" + sj("主") + " ");
    // Four columns end exactly between two characters, so no blank is needed.
    EXPECT_EQ(format_line("(A4,'|')", {name}), "ab" + sj("主") + "|");
    // Not even one character fits, so only the blank is left.
    EXPECT_EQ(format_line("(A1,'|')", {sj("主")}), " |");
    // A single-byte half-width kana (0xB1) is a whole character.
    EXPECT_EQ(format_line("(A1)", {std::string("\xB1\xB2")}), "\xB1");
}

// Numbers are not converted between integer and real: 3 in F6.2 is a mismatch just as 2.5 in I5
// is. The asterisks fill the given width, or one column where the descriptor has no width or a
// width of 0.
TEST(FixedWrite, ItemOfTheWrongTypeFillsTheFieldWithAsterisks) {
    struct {
        const char* format;
        FmtItem item;
        const char* expected;
    } cases[] = {
        {"(I5,'|')", {2.5}, "*****|"},
        {"(F6.2,'|')", {3}, "******|"},
        {"(E10.3,'|')", {"x"}, "**********|"},
        {"(A4,'|')", {7}, "****|"},
        {"(A,'|')", {7.0}, "*|"},
        {"(I0,'|')", {1.0f}, "*|"},
        {"(F0.2,'|')", {"1.5"}, "*|"},
    };
    // The '|' after each field shows where it ends, so a wrong width is noticed too.
    for (const auto& c : cases) EXPECT_EQ(format_line(c.format, {c.item}), c.expected) << c.format;
    // The items after a mismatch keep their places.
    EXPECT_EQ(format_line("(I3,F5.1,I3)", {1.0, 2.0, 3}), "***  2.0  3");
}

TEST(FixedWrite, ItemsBeyondAFormatWithoutDataDescriptorsAreDropped) {
    // Going back to the start of such a format would use up no item and repeat without end, so
    // writing stops after the first record.
    EXPECT_EQ(format_records("(' TITLE')", {1, 2}), Records{" TITLE"});
    // the reverted group has none either
    EXPECT_EQ(format_records("(I3,(' x'))", {1, 2}), (Records{"  1 x"}));
}

// The outer parentheses may be left out. The rule for items left over stays the same: writing goes
// back to the last inner group with its repeat count, or to the start if there is none.
TEST(FixedWrite, PlainFieldListIsOneRecordLayout) {
    // Items 4.0 and 5.0 go back to 2(F5.1) and not to 1X,I3, so the second record starts with a
    // real field.
    EXPECT_EQ(format_records("1X,I3,2(F5.1)", {1, 2.0, 3.0, 4.0, 5.0}),
              (Records{"   1  2.0  3.0", "  4.0  5.0"}));
    // Without an inner group the whole list is used again, so each record takes one integer and
    // one real.
    EXPECT_EQ(format_records("1X,I3,F5.1", {1, 2.0, 3, 4.0}), (Records{"   1  2.0", "   3  4.0"}));
    EXPECT_EQ(format_line("4X, 3I12, 1X, A17, 1X, A", {1, 2, 3, "S", "T"}),
              "               1           2           3                 S T");
}

TEST(FixedWrite, MalformedFormatsAreRefused) {
    for (const char* bad : {"(I5", "I5)", "(Q5)", "(E10.0)", "(E0.3)", "(F10)", "(I)", "('abc)", "(0I5)", "(A0)",
                            "(3'ab')", "(0(I5))", "(2:)", "(99999I5)"}) {
        // The error must come from the constructor, before a record is written.
        EXPECT_THROW(Format{bad}, FormatError) << bad;
    }
}

TEST(FixedWrite, CallForms) {
    static const Format layout("(1X,I3,F6.2)");
    EXPECT_EQ(format_line(layout, {1, 2.5}), "   1  2.50");
    // A 20-byte name keeps its trailing blanks, so it stands left in A20.
    EXPECT_EQ(format_line("(A20,'|',A3)", {Name20("G1"), Name20("G2")}), "G1                  |G2 ");
    // The same address for a literal and a std::string shows that the cache goes by the characters
    // of the format and not by the pointer passed in.
    EXPECT_EQ(&cached_format("(1X,I3)"), &cached_format(std::string("(1X,I3)")));
    // A format of several records gives them joined by CR LF in one line.
    EXPECT_EQ(format_line("(I2/I2)", {1, 2}), " 1\r\n 2");
    // Appending forms keep what is there.
    std::vector<std::string> out{"first"};
    std::vector<FmtItem> items{1, 2.0, 3};
    // Three items meet two descriptors, so the third starts a second record. That record ends at
    // F6.2, which has no item left, and is just "   3".
    format_records(layout, items, out);
    EXPECT_EQ(out, (Records{"first", "   1  2.00", "   3"}));
    std::string line = "head:";
    // One descriptor and three items make three records. The first continues the text already in
    // line, and CR LF stands only between records.
    append_formatted(line, cached_format("(I2)"), std::vector<FmtItem>{1, 2, 3});
    EXPECT_EQ(line, "head: 1\r\n 2\r\n 3");
}

// A line starts with one blank and each number brings another, so a number at the start has two
// blanks before it. Texts and single characters are joined with nothing between them.
TEST(FreeLine, TextsAsTheyStandNumbersAfterOneBlank) {
    EXPECT_EQ(free_line({"RUN TITLE"}), " RUN TITLE");
    EXPECT_EQ(free_line({"N=", 5, " X=", 1.5, "abc", "def"}), " N= 5 X= 1.5abcdef");
    // The float 0.1f prints as 0.1, not with the further digits it would show as a double.
    EXPECT_EQ(free_line({3, -4, 100.0, -0.0, 1e20, 0.1f, 'c'}), "  3 -4 100 -0 1e+20 0.1c");
    // The leading blank stays even without items, which gives the same text as blank_line.
    EXPECT_EQ(free_line({}), " ");
    EXPECT_EQ(blank_line(), " ");
    // The form feed stands alone, without the leading blank of the other lines.
    EXPECT_EQ(form_feed_line(), std::string(1, '\x0C'));
}

TEST(FreeLine, RealsReadBackToTheSameValue) {
    for (double v : {0.1, 1.0 / 3.0, -2.5e-300, 1.7976931348623157e308, 123456789.125, 5e-324}) {
        std::string line = free_line({v});
        ASSERT_EQ(line.substr(0, 2), "  ");
        // The offset of 2 skips the blank of the line and the blank of the number, which the check
        // above has made certain.
        EXPECT_EQ(std::strtod(line.c_str() + 2, nullptr), v) << line;
        // 24 characters are enough for any finite double: a sign, 17 digits, the point and an
        // exponent such as e-308.
        EXPECT_LE(line.size(), 2u + 24u) << line;
    }
}

}  // namespace
}  // namespace ortelan
