// Fixed-column card fields against gfortran's formatted READ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/card_fields.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

struct FieldCase {
    std::string field;  // ten columns
    int decimals;       // F10.d; -1 reads the field as I10
};

// Blanks inside a number, a point that wins, implied decimals, exponents in
// every form, a sign or point alone, and fields that hold no number.
const std::vector<FieldCase>& field_cases() {
    static const std::vector<FieldCase> cases = {
        {"      1500", 4},  {"        12", 4},  {"        12", 6},  {"   1.5E2  ", 4},  {"  15E2    ", 4},
        {"    -     ", 4},  {"     .    ", 4},  {"  1 5 0 0 ", 4},  {"   1.5+3  ", 4},  {"    1.5d1 ", 4},
        {"  abc     ", 4},  {"   -0.25  ", 4},  {"  12345678", 4},  {"          ", 4},  {"  -1.5e-2 ", 4},
        {"   2.0E8  ", 4},  {"  1.2.3   ", 4},  {"   1E     ", 4},  {"  +.5     ", 4},  {"   7      ", 0},
        {"      1500", -1}, {"  1 5 0 0 ", -1}, {"    -     ", -1}, {"   1.5    ", -1}, {"     -12  ", -1},
        {"          ", -1}, {"  +7      ", -1}, {"2147483648", -1}, {" 1x       ", -1},
    };
    return cases;
}

// Our reading in the reference program's words: "E" for no number, else the
// value (reals in ES25.16).
std::string ours(const FieldCase& c) {
    if (c.decimals < 0) {
        auto v = read_card_integer(c.field, 1, 10);
        return v ? std::to_string(*v) : "E";
    }
    auto v = read_card_real(c.field, 1, 10, c.decimals);
    if (!v) return "E";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.16E", *v);
    return buf;
}

std::string reference_program() {
    std::string body;
    for (const FieldCase& c : field_cases()) {
        const std::string fmt = c.decimals < 0 ? "(I10)" : "(F10." + std::to_string(c.decimals) + ")";
        const std::string var = c.decimals < 0 ? "i" : "x";
        body += "  s = '" + c.field + "'\n  read(s, '" + fmt + "', iostat=ios) " + var + "\n";
        if (c.decimals < 0)
            body += "  if (ios /= 0) then\n    print '(A)', 'E'\n  else\n    print '(I0)', i\n  end if\n";
        else
            body += "  if (ios /= 0) then\n    print '(A)', 'E'\n  else\n    print '(ES24.16E2)', x\n  end if\n";
    }
    return "program cards\n  character(len=10) :: s\n  real(8) :: x\n  integer :: i, ios\n" + body + "end program\n";
}

// gfortran prints "1.5000000000000000E+02" with a leading blank; ours comes
// from printf. Both are compared without blanks.
std::string squeezed(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

TEST(CardFieldsReference, AgreesWithGfortranCaseByCase) {
    if (!test::have_gfortran()) GTEST_SKIP() << "gfortran not found";
    test::TempDir dir;
    test::write_file_bytes(dir / "cards.f90", reference_program());
    const std::string d = dir.path().string();
    ASSERT_EQ(std::system(("cd '" + d + "' && gfortran -o reference cards.f90 > compile.log 2>&1").c_str()), 0)
        << test::read_file_bytes(dir / "compile.log");
    ASSERT_EQ(std::system(("cd '" + d + "' && ./reference > out.txt 2>&1").c_str()), 0);
    std::istringstream out(test::read_file_bytes(dir / "out.txt"));
    std::string line;
    for (const FieldCase& c : field_cases()) {
        ASSERT_TRUE(std::getline(out, line)) << "reference output ended early";
        EXPECT_EQ(squeezed(ours(c)), squeezed(line)) << "[" << c.field << "] decimals " << c.decimals;
    }
}

TEST(CardFields, ValuesTheCardsRelyOn) {
    EXPECT_DOUBLE_EQ(*read_card_real("      1500", 1, 10, 4), 0.15);
    EXPECT_DOUBLE_EQ(*read_card_real("        12", 1, 10, 6), 0.000012);
    EXPECT_DOUBLE_EQ(*read_card_real("  2.0E8", 1, 10, 4), 2.0E8);
    // Columns beyond the card are blanks: an empty field reads 0.
    EXPECT_EQ(*read_card_integer("CONTROL", 11, 15), 0);
    EXPECT_FALSE(read_card_integer("  1.", 1, 5).has_value());
}

TEST(CardFields, ColumnsAndKeywords) {
    EXPECT_EQ(card_columns("WIDE", 1, 10), "WIDE      ");
    EXPECT_EQ(card_columns("ABCDEFGHIJKL", 11, 15), "KL   ");
    EXPECT_TRUE(card_keyword_is("WIDE", 1, "WIDE      "));
    EXPECT_FALSE(card_keyword_is("WIDEN     1", 1, "WIDE      "));
    EXPECT_TRUE(card_keyword_is("     GRID-2", 6, "GRID-2"));
}

}  // namespace
}  // namespace ortelan
