/*
 * Checks the list-directed reader in two ways: against gfortran, and against fixed expectations
 * where the two are meant to differ or where one record is not enough. For the comparison, one
 * table of cases is both read in process and turned into a Fortran program plus a file of records.
 * Each side prints one line per case, and the lines are compared as strings in table order, so
 * start values, item order and print format must stay the same on both sides. The later tests call
 * the reader directly and cover refused reals, double-byte text, how a read ends, reading on over
 * further records, and random bytes.
 */
#include "runtime/free_read.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "runtime/cp932.h"
#include "support/test_support.h"

namespace ortelan {
namespace {

using test::sj;
using test::TempDir;

// ---------------------------------------------------------------------------
// The reader against gfortran: each case reads its record into an item list
// (I int, J long, R double, S float, L logical, An text of n bytes, A text
// without a width) in both, and the outcomes (OK / EOF / BAD and every item,
// reals as bits, texts as bytes) must agree. Items start from known values,
// so null items, items after a '/' and items after a failure show.

struct Case {
    // Codes separated by blanks. Only the first letter picks the type, and a letter other than I,
    // J, R, S or L is handled as text.
    const char* items;
    std::string record;
};

// The table is built once, and a case is known by its position alone: its record, its Fortran
// variables and its output line all follow from the index. A new row therefore needs no change
// elsewhere, as long as its codes are among those handled by both switches below.
const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        // separators, null items, trailing commas
        {"I I I", "1 2 3"},
        {"I I I", " 1 , 2 ,3 "},
        {"I I I", "1\t2\t3"},
        {"I I I", "1,,3"},
        {"I I", ",2"},
        {"I I I", "1 ,, 2"},
        {"I I", ", ,"},
        {"I I", "1,2,"},
        {"I I I", "1,2,"},
        {"I I I", "1,2,,"},
        {"I", ","},
        {"I I", ", "},
        // slash, running out, blank records
        {"I I I", "1 2 /"},
        {"I I I", "1/"},
        {"R R", "/"},
        {"I I I", "1 , / 3"},
        {"A4 A4", "ab/cd ef"},
        {"L L", "T/"},
        {"I I I", "1 2"},
        {"I", ""},
        {"R", "   "},
        {"A4", ""},
        {"L", ""},
        // repeat counts
        {"I I I", "2*5 7"},
        {"R R R", "3*1.5"},
        {"I I", "3*9"},
        {"I I I", "1 2*"},
        {"I I I", "2*,5"},
        {"A4 A4 A4", "2*'a b' c"},
        {"L L", "2*T"},
        {"I I", "0*9"},
        {"I", "200000001*5"},
        {"I I", "2 *5"},
        {"I", "-2*5"},
        {"R R", "2*-.5"},
        {"I R", "2*5"},
        {"I J", "2*5"},
        {"R S", "2*5"},
        {"A4 I", "2*5"},
        {"I A4 A4", "2* 5"},
        // integers
        {"I I", "+5 -6"},
        {"I", "1."},
        {"I", "1.5"},
        {"I", "abc"},
        {"I", "1e3"},
        {"I I", "2147483647 -2147483648"},
        {"I", "2147483648"},
        {"J J", "9223372036854775807 -9223372036854775808"},
        {"J", "9223372036854775808"},
        {"I I", "- 1"},
        {"I I", "+,1"},
        // reals
        {"R R", "1 1."},
        {"R R R", "1e3 1d3 1q3"},
        {"R R", "1.5E+200 1.0E200"},
        {"R R", "-0.0 .5"},
        {"R R", "1e400 1e-400"},
        {"R R", "-1d-400 4.9e-324"},
        {"R R", "1.5-3 1+3"},
        {"R R", "0.1 1.7976931348623159e308"},
        {"S S", "0.1 1e39"},
        {"S S", "1.4e-45 16777217"},
        {"R R", "-inf +Infinity"},
        {"R R", "-nan NaN(x_1)"},
        {"R", "."},
        {"R R", "-.e5 1"},
        {"R", ".e"},
        {"R R", "1.5x 2"},
        {"R", "1.0e+"},
        {"R", "infinit"},
        {"R R", "1.5 e-5"},
        {"R R", "1.5\r 2"},
        // logicals
        {"L L", "T F"},
        {"L L", ".TRUE. .false."},
        {"L L", "t,f"},
        {"L L", "Txyz .fq"},
        {"L L", ".x T"},
        {"L", "1 T"},
        {"L", "'T'"},
        {"L", "T" + std::string(63, 'x')},
        {"L", "T" + std::string(64, 'x')},
        // words and quoted texts
        {"A4 A4", "'ab' \"c\"\"d\""},
        {"A4 A4", "'x''y',z"},
        {"A4 A4", "'ab'c ef"},
        {"A4 A4", "ab'c ef"},
        {"A4 A4", "12ab 5"},
        {"A4 A4", "''  x"},
        {"A4 A4", "'unterminated"},
        {"A4 A4", "'a\rb' x"},
        {"A8 A2", "abcdefghij xyz"},
        {"A A", "word 'quoted text'"},
        {"I A A", "5 'a b',c"},
        {"A4 A4", "-5 *x"},
        // mixed lines
        {"I R A8 L", "3 2.5 name T"},
        {"I R A8 L", "3, , 'x y', /"},
        {"I R A8 L", "3 2.5 name 7"},
        // CP932 texts (widths that do not split a character)
        {"A8 I", sj("表示 5")},
        {"A6 A2 I", sj("'ソポ表' ソ,5")},
    };
    return table;
}

std::vector<std::string> split_items(const char* items) {
    std::vector<std::string> out;
    std::istringstream in(items);
    // Extraction skips runs of blanks, so "I R A8 L" gives the four codes I, R, A8 and L.
    std::string it;
    while (in >> it) out.push_back(it);
    return out;
}

// Width of a text item; the item without a width is compared at 80 bytes.
std::size_t text_width(const std::string& it) { return it.size() > 1 ? std::stoul(it.substr(1)) : 80; }

// The text differs by position, but a narrow item shows only its start: "init0" in an A4 item is
// compared as "init" on both sides.
std::string initial_text(std::size_t k) { return "init" + std::to_string(k); }

// Hex keeps carriage returns, tabs, quotes and CP932 bytes intact in a line-based text file and
// readable in a failure message.
std::string hex_bytes(std::string_view s) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // Taking the bytes as unsigned matters: a plain char of 0x80 or above may be negative and
    // would index before the digit table.
    for (unsigned char c : s) {
        // High half first, so the byte 0x5C becomes "5C".
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Reals are compared by their bits, so -0.0 differs from 0.0 and a last-digit rounding difference
// shows. The caller gives 16 digits for a double and 8 for a float.
std::string hex_bits(std::uint64_t v, int nibbles) {
    std::string out(static_cast<std::size_t>(nibbles), '0');
    // Digits are filled from the right while v is shifted down, and unused places keep their '0'.
    // The index is signed so that the loop can end at -1.
    for (int k = nibbles - 1; k >= 0; --k, v >>= 4) out[static_cast<std::size_t>(k)] = "0123456789ABCDEF"[v & 15];
    return out;
}

// The same case read by our reader, printed as the reference program prints.
std::string read_with_ours(const Case& c) {
    using Item = std::variant<int, long, double, float, bool, std::string>;
    std::vector<std::string> spec = split_items(c.items);
    std::vector<Item> items;
    for (std::size_t k = 0; k < spec.size(); ++k) {
        // Gives -1.5, -2.5, -3.5 and so on, the same values that reference_program writes as text.
        // They are exact in binary, so float and double items start with identical bits on both
        // sides.
        double init = -static_cast<double>(k + 1) - 0.5;
        switch (spec[k][0]) {
            case 'I':
                // The product is computed unsigned and wraps; the cast brings the negative value
                // back, so k = 1 gives -22.
                items.emplace_back(static_cast<int>(-11 * (k + 1)));
                break;
            case 'J':
                items.emplace_back(static_cast<long>(-11 * (k + 1)));
                break;
            case 'R':
                items.emplace_back(init);
                break;
            case 'S':
                items.emplace_back(static_cast<float>(init));
                break;
            case 'L':
                // Logicals alternate from false, as in the reference program, so an untouched item
                // has a known value at each position.
                items.emplace_back(k % 2 == 1);
                break;
            default:
                items.emplace_back(initial_text(k));
                break;
        }
    }
    FreeReader r(c.record);
    // gfortran reads NaN, infinities and overflowing reals, and the table holds such cases.
    // Without this call the reader would refuse them and the outcomes would differ.
    r.accept_non_finite();
    for (std::size_t k = 0; k < spec.size(); ++k) {
        // Only a text with a width goes through next_text. A plain A is read as an ordinary string
        // by the visit, which picks the overload from the type stored above.
        if (spec[k][0] == 'A' && spec[k].size() > 1)
            r.next_text(std::get<std::string>(items[k]), text_width(spec[k]));
        else
            std::visit([&](auto& v) { r.next(v); }, items[k]);
    }
    // These three words are part of the compared line, so they must match what put_status prints
    // for the same outcome.
    std::string out = r.status() == ReadStatus::Ok ? "OK" : r.status() == ReadStatus::OutOfData ? "EOF" : "BAD";
    // All items are printed whatever the status, which is how a value changed after a slash or a
    // failure would be noticed.
    for (std::size_t k = 0; k < spec.size(); ++k) {
        const Item& v = items[k];
        // The variant holds exactly one type, so just one of these tests succeeds for each item
        // and the line gets one field per item.
        if (auto* i = std::get_if<int>(&v)) out += " " + std::to_string(*i);
        if (auto* j = std::get_if<long>(&v)) out += " " + std::to_string(*j);
        if (auto* d = std::get_if<double>(&v)) out += " " + hex_bits(std::bit_cast<std::uint64_t>(*d), 16);
        if (auto* f = std::get_if<float>(&v)) out += " " + hex_bits(std::bit_cast<std::uint32_t>(*f), 8);
        if (auto* b = std::get_if<bool>(&v)) out += *b ? " T" : " F";
        if (auto* s = std::get_if<std::string>(&v))
            out += " [" + hex_bytes(fit_to_width(*s, text_width(spec[k]))) + "]";
    }
    return out;
}

// The reference program: one READ statement per case.
std::string reference_program() {
    // Declarations and statements are gathered apart because Fortran wants all declarations before
    // the first executable statement.
    std::string decl, body;
    for (std::size_t n = 0; n < cases().size(); ++n) {
        std::vector<std::string> spec = split_items(cases()[n].items);
        std::string list;
        // Each case takes the next record before its READ, so the statements must stay in the
        // order of the records file.
        body += "  call next_record(rec)\n";
        std::string puts;
        for (std::size_t k = 0; k < spec.size(); ++k) {
            // Case and item number make the name unique in the one program, for example v3_0 for
            // the first item of the fourth case.
            std::string v = "v" + std::to_string(n) + "_" + std::to_string(k);
            std::string real_init = "-" + std::to_string(k + 1) + ".5";
            switch (spec[k][0]) {
                case 'I':
                    // The cast to int is needed here: the product goes straight into text, and an
                    // unsigned one would be written as a huge positive number.
                    decl += "  integer(4) :: " + v + " = " + std::to_string(-11 * static_cast<int>(k + 1)) + "\n";
                    puts += "  call put_i4(" + v + ")\n";
                    break;
                case 'J':
                    decl += "  integer(8) :: " + v + " = " + std::to_string(-11 * static_cast<int>(k + 1)) + "\n";
                    puts += "  call put_i8(" + v + ")\n";
                    break;
                case 'R':
                    // The d0 suffix makes the constant double precision, matching the real(8)
                    // variable.
                    decl += "  real(8) :: " + v + " = " + real_init + "d0\n";
                    puts += "  call put_r8(" + v + ")\n";
                    break;
                case 'S':
                    decl += "  real(4) :: " + v + " = " + real_init + "\n";
                    puts += "  call put_r4(" + v + ")\n";
                    break;
                case 'L':
                    decl += "  logical :: " + v + (k % 2 == 1 ? " = .true.\n" : " = .false.\n");
                    puts += "  call put_l(" + v + ")\n";
                    break;
                default:
                    // Fortran cuts or blank-pads the initial text to the declared length, which is
                    // why the other side passes its text through fit_to_width before printing.
                    decl += "  character(len=" + std::to_string(text_width(spec[k])) + ") :: " + v + " = '" +
                            initial_text(k) + "'\n";
                    puts += "  call put_a(" + v + ")\n";
                    break;
            }
            list += (k ? ", " : "") + v;
        }
        // With iostat a bad value or the end of the record sets ios instead of stopping the
        // program, so the items are printed and the following cases still run.
        body += "  read(rec, *, iostat=ios) " + list + "\n  call put_status(ios)\n" + puts + "  call end_case()\n";
    }
    return "program free_read_reference\n  use free_read_probe\n  implicit none\n  integer :: ios\n"
           "  character(len=:), allocatable :: rec\n" +
           decl + "  call open_records('records.txt')\n" + body + "end program\n";
}

TEST(FreeReadReference, AgreesWithGfortranCaseByCase) {
    if (!test::have_gfortran()) GTEST_SKIP() << "gfortran not found";
    TempDir dir;
    std::string records;
    // One line per record, the byte count and then the bytes in hex: "1 2" becomes "3 312032". An
    // empty record still gets its line, with count 0.
    for (const Case& c : cases()) records += std::to_string(c.record.size()) + " " + hex_bytes(c.record) + "\n";
    test::write_file_bytes(dir / "records.txt", records);
    test::write_file_bytes(dir / "cases.f90", reference_program());
    std::string d = dir.path().string();
    // The probe source comes before cases.f90 because that program uses its module, and gfortran
    // must have written the module file first. The line-length option lifts the limit of 132
    // characters on the generated lines. ORTELAN_SOURCE_DIR has to be a string literal, since it
    // is joined to its neighbours by the compiler.
    std::string compile = "cd '" + d +
                          "' && gfortran -ffree-line-length-none -o reference '" ORTELAN_SOURCE_DIR
                          "/tests/runtime/fortran/free_read_probe.f90' cases.f90 > compile.log 2>&1";
    ASSERT_EQ(std::system(compile.c_str()), 0) << test::read_file_bytes(dir / "compile.log");
    // Error output goes into the same file, so a run-time message from the reference program shows
    // up in the compared lines.
    ASSERT_EQ(std::system(("cd '" + d + "' && ./reference > out.txt 2>&1").c_str()), 0);

    std::istringstream out(test::read_file_bytes(dir / "out.txt"));
    std::string line;
    for (const Case& c : cases()) {
        // Stops at the first absent line, since the remaining cases would have nothing to be
        // compared with.
        ASSERT_TRUE(std::getline(out, line)) << "reference output ended early";
        // For the items "I I I" and the record "1 2 3" the reader's line is "OK 1 2 3".
        EXPECT_EQ(read_with_ours(c), line) << "items " << c.items << ", record [" << c.record << "]";
    }
}

// ---------------------------------------------------------------------------
// What the comparison cannot show

// gfortran reads NaN, infinities and overflowing numbers (the comparison
// above reads them so); the program's readers refuse them: the read fails,
// the item keeps its value, and the refused word is told.
TEST(FreeRead, RefusesRealsThatAreNotFiniteNumbers) {
    struct Refused {
        std::string record;
        std::string word;
    };
    const std::vector<Refused> refused = {
        {"1 NaN 3", "NaN"},     {"1 -inf 3", "-inf"},   {"1, Infinity, 3", "Infinity"},
        {"1 1e309 3", "1e309"}, {"1 -1d400", "-1d400"}, {"1 nan(x_1) 3", "nan(x_1)"},
        {"1 2*Inf", "Inf"},
    };
    for (const Refused& c : refused) {
        int n = 0;
        double x = -1.5, y = -2.5;
        FreeReader r(c.record);
        // Each record begins with a good 1 and has the refused word second. So n is set, x meets
        // the refusal, and y must stay as it was even where a readable 3 follows.
        r.next(n).next(x).next(y);
        EXPECT_EQ(r.status(), ReadStatus::BadValue) << c.record;
        EXPECT_EQ(n, 1) << c.record;
        EXPECT_EQ(x, -1.5) << c.record;
        EXPECT_EQ(y, -2.5) << c.record;
        EXPECT_EQ(r.non_finite_word(), c.word) << c.record;
        // The scan of the whole record gives the word as written, with its repeat count, while the
        // reader reports the value after the count. Hence "2*Inf" here against "Inf" above.
        EXPECT_EQ(first_non_finite_word(c.record), c.word == "Inf" ? "2*Inf" : c.word) << c.record;
    }
    // A float overflows sooner than a double; the largest doubles still read.
    float f = 0.5f;
    // The largest float is about 3.4e38, so 1e39 is refused for a float although a double holds it
    // easily.
    EXPECT_FALSE(read_free("1e39", f));
    EXPECT_EQ(f, 0.5f);
    double big = 0.0;
    EXPECT_TRUE(read_free("1.7976931348623157e308", big));
    EXPECT_EQ(big, std::numeric_limits<double>::max());
    // Words that are no numbers at all fail as before, and are no such word.
    double d = 0.0;
    // A misspelt infinity is a plain bad value. The read fails, but non_finite_word stays empty,
    // so callers can tell the two failures apart.
    FreeReader word("infinit");
    EXPECT_FALSE(word.next(d).ok());
    EXPECT_TRUE(word.non_finite_word().empty());
    EXPECT_EQ(first_non_finite_word("G1 infinit 'x' 1e30 , ,"), "");
    // As gfortran reads them when asked to.
    double g = 0.0;
    // accept_non_finite gives back the reader, so it can be chained, and it has to come before the
    // item it is meant for.
    EXPECT_TRUE(FreeReader("-Inf").accept_non_finite().next(g).ok());
    EXPECT_TRUE(std::isinf(g) && g < 0);
}

TEST(FreeRead, TextCutToAWidthKeepsDoubleByteCharactersWhole) {
    // Fortran would keep the first 3 bytes, half of the second character.
    std::string name = "old";
    int n = 0;
    // Each of these characters takes two bytes. Three bytes hold the first character and half of
    // the second, so the half is dropped and a blank fills the width.
    EXPECT_TRUE(read_free(sj("アイウ 7"), text_item(name, 3), n));
    EXPECT_EQ(name, sj("ア") + " ");
    EXPECT_EQ(n, 7);

    Name20 fixed;
    std::string word;
    // The wide space inside the quotes is a two-byte character and must stay in the text rather
    // than end it.
    EXPECT_TRUE(read_free(sj("'表示　ソ' ポ"), fixed, word));  // trail bytes 0x5C and 0x7C
    EXPECT_EQ(fixed.padded(), fit_to_width(sj("表示　ソ"), 20));
    EXPECT_EQ(word, sj("ポ"));
}

TEST(FreeRead, BrokenLeadByteDoesNotHideTheSeparatorAfterIt) {
    std::string a, b;
    // 0x81 begins a double-byte character, but a comma cannot be the second byte of one. The
    // reader must not take the pair as a character, or both texts would run together and b would
    // get nothing.
    EXPECT_TRUE(read_free("x\x81,y", a, b));
    EXPECT_EQ(a, "x\x81");
    EXPECT_EQ(b, "y");
}

TEST(FreeRead, SemicolonIsNotASeparator) {
    int i = -1, j = -1;
    // "1;2" is one word and no integer, so the first item already fails.
    EXPECT_FALSE(read_free("1;2", i, j));
    std::string word;
    EXPECT_TRUE(read_free("a;b", word));
    EXPECT_EQ(word, "a;b");
}

TEST(FreeRead, ReaderTellsHowTheReadEnded) {
    int i = 0, j = 0;
    // The slash ends the read before j gets a value. That counts as success, with j left as a null
    // item.
    FreeReader ended(" 4 /");
    ended.next(i).next(j);
    EXPECT_TRUE(ended.ok());
    EXPECT_TRUE(ended.ended_by_slash());
    EXPECT_EQ(ended.status(), ReadStatus::Ok);

    FreeReader out("4");
    // Running out of data makes the reader false in a condition, just as a bad value does; only
    // status() tells the two apart.
    EXPECT_FALSE(out.next(i).next(j));
    EXPECT_EQ(out.status(), ReadStatus::OutOfData);

    FreeReader bad("4 x 5");
    int k = 9;
    bad.next(i).next(j).next(k);
    EXPECT_EQ(bad.status(), ReadStatus::BadValue);
    EXPECT_EQ(k, 9);  // items after a failure are left alone
}

TEST(FreeRead, LineFormsAreTriedInOrder) {
    // A reader of a line that is either "node x y" or "name x": the first form
    // that reads decides.
    const std::string line = "A12 3.5";
    int node = 0;
    double x = 0, y = 0;
    std::string name;
    bool first = read_free(line, node, x, y);
    // Each read_free call starts again at the beginning of the line, so the failed first form
    // costs nothing. The text item pads "A12" to eight bytes.
    bool second = !first && read_free(line, text_item(name, 8), x);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(name, "A12     ");
    EXPECT_EQ(x, 3.5);
}

TEST(FreeRead, SpanReadsConsecutiveItems) {
    std::vector<double> v(5, -1.0);
    int n = 0;
    // The span covers elements 1 to 4. The repeat count fills two of them, the slash leaves the
    // last at -1, and element 0 lies outside and must not change.
    EXPECT_TRUE(read_free("3, 1.5 2*2.5 /", n, item_span(v.data() + 1, 4)));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(v, (std::vector<double>{-1.0, 1.5, 2.5, 2.5, -1.0}));
}

// ---------------------------------------------------------------------------
// Reading on over records. The expected values are gfortran's for the same
// lines read from a file with one list-directed READ.

struct Continued {
    std::vector<std::string> lines;
    bool ok;
    // Expected values. The items start at -1, -2 and -3, so a negative number in the table marks
    // an item that got no value.
    int i, j, k;
    std::size_t records_taken;  // records asked for after the first
};

TEST(FreeRead, ContinuesOntoFurtherRecordsLikeAFileRead) {
    const std::vector<Continued> table = {
        {{"1 2", "3"}, true, 1, 2, 3, 1},      {{"1,2,", "3"}, true, 1, 2, 3, 1},
        {{"1,", ",3"}, true, 1, -2, 3, 1},  // the two commas enclose one null item
        {{"1,", "", ",3"}, true, 1, -2, 3, 2}, {{"", "", "1 2 3"}, true, 1, 2, 3, 2},  // blank records are skipped
        {{"2*", "5"}, true, -1, -2, 5, 1},     {{"1", ",2 3"}, true, 1, 2, 3, 1},      // a comma at the start separates
        {{"1 2,", ","}, true, 1, 2, -3, 1},    {{"1,2,,", "7"}, true, 1, 2, -3, 0},    // the next record is not touched
        {{"1 2 3 4", "99"}, true, 1, 2, 3, 0}, {{"1", ", /5"}, true, 1, -2, -3, 1},
        {{"1", "/5"}, true, 1, -2, -3, 1},  // gfortran reads the 5 into the second item
        {{"1 2"}, false, 1, 2, -3, 0},         {{"1 2", "  ,"}, false, 1, 2, -3, 1},
    };
    for (const Continued& c : table) {
        // Index of the record to hand out next. It starts at 1 because the first line is given to
        // the reader directly, so next - 1 is the number of records delivered.
        std::size_t next = 1;
        std::size_t taken = 0;
        RecordSource more = [&](std::string& rec) {
            // Counts requests, including one that finds no record left, whereas next moves only
            // when a record is delivered.
            ++taken;
            if (next >= c.lines.size()) return false;
            rec = c.lines[next++];
            return true;
        };
        int i = -1, j = -2, k = -3;
        bool ok = read_free_continued(c.lines[0], more, i, j, k);
        std::string what = "lines [" + c.lines[0] + (c.lines.size() > 1 ? "|" + c.lines[1] : "") + "]";
        EXPECT_EQ(ok, c.ok) << what;
        EXPECT_EQ(i, c.i) << what;
        EXPECT_EQ(j, c.j) << what;
        EXPECT_EQ(k, c.k) << what;
        EXPECT_EQ(next - 1, c.records_taken) << what;
        if (c.ok) {
            // Checked for successful reads only: a read that runs out makes one last request that
            // delivers nothing, so there the two counts differ.
            EXPECT_EQ(taken, next - 1) << what;  // no record is asked for ahead of need
        }
    }
}

TEST(FreeRead, QuotedTextRunsOnOverRecords) {
    std::vector<std::string> rest = {"cd' x"};
    std::size_t next = 0;
    std::string a, b;
    // The quote is still open at the end of the first record, so the text goes on with the first
    // byte of the next: "ab" and "cd" join without a blank. The closing quote then ends the item
    // and x is read as the second one.
    EXPECT_TRUE(read_free_continued(
        "'ab",
        [&](std::string& rec) {
            if (next >= rest.size()) return false;
            rec = rest[next++];
            return true;
        },
        text_item(a, 8), text_item(b, 8)));
    EXPECT_EQ(a, "abcd    ");
    EXPECT_EQ(b, "x       ");
}

// ---------------------------------------------------------------------------
// Robustness

TEST(FreeRead, RandomBytesNeverBreakTheReader) {
    // A fixed seed, so a failing round can be repeated.
    std::mt19937 rng(12345);
    // Separators, quotes, pieces of numbers and CP932 lead and trail bytes, so that random records
    // often come close to valid input. A hex digit placed right after \xFC would be taken into
    // that escape.
    const std::string alphabet = " ,/'\"*.+-eEdDtTfF0123456789\t\r\x81\x82\x5C\x7C\xE0\xFCxq(n)";
    // Both bounds of these distributions are included, hence the size minus one.
    std::uniform_int_distribution<int> len(0, 40), pick(0, static_cast<int>(alphabet.size()) - 1), byte(0, 255),
        coin(0, 3);
    auto random_record = [&] {
        std::string s;
        int n = len(rng);
        // About one byte in four is arbitrary; the others come from the alphabet.
        for (int k = 0; k < n; ++k) s += coin(rng) == 0 ? static_cast<char>(byte(rng)) : alphabet[pick(rng)];
        return s;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string rec = random_record();
        int i = 0;
        long l = 0;
        double d = 0;
        float f = 0;
        bool b = false;
        std::string w, t;
        FreeReader plain(rec);
        plain.next(i).next(d).next(w).next(b).next(l).next(f).next_text(t, 5);
        // Either the text item was not reached and is still empty, or it was filled to exactly its
        // width.
        EXPECT_TRUE(t.empty() || t.size() == 5);
        if (!plain.ok()) {
            int untouched = 777;
            // A failure is lasting: a further call must leave its item alone, even if readable
            // data remains in the record.
            plain.next(untouched);
            EXPECT_EQ(untouched, 777);
        }

        // At most three more records are supplied, so the read comes to an end even when they hold
        // few values.
        int more_left = 3;
        FreeReader continued(rec, [&](std::string& r) {
            if (more_left-- <= 0) return false;
            r = random_record();
            return true;
        });
        std::vector<double> xs(12);
        // Nothing is compared here. The reads only have to finish without a crash, over spans,
        // quoted texts and repeat counts that may cross record ends.
        continued.next(std::span<double>(xs)).next(w).next(i);
    }
}

}  // namespace
}  // namespace ortelan
