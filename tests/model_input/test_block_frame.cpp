// The block frame of the general model readers: finding a block, its rows and
// end line, long records, the check-listing lines and the echo trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_input/block_frame.h"
#include "model_input/read_section_material.h"
#include "model_reading_fixture.h"
#include "runtime/cp932.h"

namespace ortelan {
namespace {

using test::ModelReading;
using test::sj;

// The table runs each line against one of three headers that differ only in their flags. The
// second flag lets the prefix begin in column 2 as well, which is why "x[SECTION]" matches while
// "x[COORDINATE]" does not. The line is compared as given, without left adjustment.
TEST(BlockHeaderTest, PrefixInUpperOrAllLowerCaseOnly) {
    const BlockHeader coordinate{"[COO"};
    const BlockHeader section{"[SEC", true};
    // The third flag makes no difference to these cases; it takes effect in BlockInput::find,
    // which otherwise accepts an indented header.
    const BlockHeader spring{"[SPRING", false, true};
    struct Case {
        const char* line;
        const BlockHeader* header;
        bool match;
    } cases[] = {
        {"[COORDINATE]", &coordinate, true},
        {"[coordinate]", &coordinate, true},
        {"[Coordinate]", &coordinate, false},   // mixed case never matches
        {"[COORDINATES", &coordinate, true},    // only the prefix is compared
        {"[CO", &coordinate, false},            // shorter than the prefix
        {"x[COORDINATE]", &coordinate, false},  // column 2 not accepted here
        {"x[SECTION]", &section, true},         // column 2 accepted
        {"x[section]", &section, true},
        {"xx[SECTION]", &section, false},
        {"[SPRING_ELEMENT]", &spring, true},
        {"[spring_element]", &spring, true},
    };
    for (const auto& c : cases) EXPECT_EQ(is_block_header(c.line, *c.header), c.match) << c.line;
}

// A line may be flagged for its case, its spelling or its column, and the remark in brackets
// follows the cause: "[CORDINATE]" gets a suggestion without a remark, "[NODES]" no suggestion at
// all. Lines beginning with [E pass more freely, so the mixed-case "[End_All]" and the bare "[E]"
// give no warning, yet "[Element]" does.
TEST(BlockHeaderTest, LinesThatLookLikeHeadersButAreNoneAreNamed) {
    struct Case {
        const char* line;
        const char* warning;  // nullptr: no warning
    } cases[] = {
        {"[COORDINATE]", nullptr},
        {"   [element]", nullptr},
        {"[LOAD_ELEM]", nullptr},
        {"[SPRING_ELEMENT]", nullptr},
        {"[TRAIN]", nullptr},
        {"[END]", nullptr},
        {"  [End_All]", nullptr},
        {"[E]", nullptr},
        {"N1 0 0 0", nullptr},
        {"", nullptr},
        {"[Coordinate]",
         " Warning:  line \"[Coordinate]\" is no block header; it resembles [COORDINATE] (a header is written all in "
         "upper or all in lower case)"},
        {"[Element]   ",
         " Warning:  line \"[Element]\" is no block header; it resembles [ELEMENT] (a header is written all in upper "
         "or all in lower case)"},
        {"[Load]",
         " Warning:  line \"[Load]\" is no block header; it resembles [LOAD_NODE] (a header is written all in upper or "
         "all in lower case)"},
        {"[CORDINATE]", " Warning:  line \"[CORDINATE]\" is no block header; it resembles [COORDINATE]"},
        {"[Boundry]",
         " Warning:  line \"[Boundry]\" is no block header; it resembles [BOUNDARY] (a header is written all in upper "
         "or all in lower case)"},
        {"  [SPRING_ELEMENT]",
         " Warning:  line \"[SPRING_ELEMENT]\" is no block header; it resembles [SPRING_ELEMENT] (that header begins "
         "in column 1)"},
        {"[NODES]", " Warning:  line \"[NODES]\" is no block header"},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> w = unknown_header_warning(c.line, general_model_headers());
        // An empty optional and a wrong text must both show up as readable failures, so value_or
        // supplies a printable substitute instead of reading an optional that holds nothing.
        if (c.warning == nullptr)
            EXPECT_FALSE(w.has_value()) << c.line << ": " << w.value_or("");
        else
            EXPECT_EQ(w.value_or("(none)"), c.warning) << c.line;
    }
    const std::vector<std::string> warnings =
        unknown_header_warnings({"TITLE", "[Coordinate]", "1 N1 0 0 0", "[END]", "[Foo]"}, general_model_headers());
    // The count is asserted because the next line indexes the second entry. Of the five lines only
    // "[Coordinate]" and "[Foo]" warn, in input order, so "[Foo]" stands at index 1.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[1].find("\"[Foo]\""), std::string::npos);
}

// Two characters decide an end line: "[E" or "[e" in column 1. The header of an element block
// therefore ends the block before it, and an indented "[END]" counts only once the line has been
// left adjusted.
TEST(BlockHeaderTest, EndLinesAndLeftAdjustment) {
    EXPECT_TRUE(is_block_end("[END]"));
    EXPECT_TRUE(is_block_end("[ELEMENT]"));
    EXPECT_TRUE(is_block_end("[e"));
    EXPECT_FALSE(is_block_end("[SECTION]"));
    EXPECT_FALSE(is_block_end(" [END]"));
    EXPECT_EQ(left_adjusted("   1 N1"), "1 N1");
    EXPECT_EQ(left_adjusted("    "), "");
}

TEST_F(ModelReading, FindsTheFirstBlockAndReadsRowsUpToAnyELine) {
    open_input(
        "TITLE\n"
        "   [coordinate]\n"
        "  1 N1 0 0 0\n"
        "2 N2 1 0 0\n"
        "[ELEMENT]\n"
        "[COORDINATE]\n"
        "9 N9 0 0 0\n");
    BlockInput block(files);
    ASSERT_TRUE(block.find(BlockHeader{"[COO"}));
    EXPECT_EQ(block.header_line(), "[coordinate]");
    std::string row;
    EXPECT_EQ(block.next_row(row), BlockRow::Row);
    EXPECT_EQ(row, "1 N1 0 0 0");
    EXPECT_EQ(block.next_row(row), BlockRow::Row);
    // The end line is handed back in row too, so a caller must look at the returned BlockRow
    // before treating the text as data.
    EXPECT_EQ(block.next_row(row), BlockRow::EndLine);
    EXPECT_EQ(row, "[ELEMENT]");

    // A second search starts from the top again; the end of the file ends a
    // block without an end line.
    ASSERT_TRUE(block.find(BlockHeader{"[ELE"}));
    EXPECT_EQ(block.next_row(row), BlockRow::Row);  // "[COORDINATE]" does not begin with [E
    EXPECT_EQ(block.next_row(row), BlockRow::Row);
    EXPECT_EQ(block.next_row(row), BlockRow::EndOfFile);
    EXPECT_FALSE(block.find(BlockHeader{"[SPRING", false, true}));
    // Neither running into the end of the file nor a search without a match writes to the check
    // listing; reporting a missing block is left to the caller.
    EXPECT_EQ(chk_text(), "");
}

TEST_F(ModelReading, SpringHeaderMustStandInColumnOne) {
    open_input("T\n [SPRING_ELEMENT]\nA B C D 1 2 3 4 5 6\n");
    BlockInput block(files);
    EXPECT_FALSE(block.find(BlockHeader{"[SPRING", false, true}));
    // The same line is found once the third flag is left out, so the failure above comes from the
    // column rule and not from the spelling.
    EXPECT_TRUE(block.find(BlockHeader{"[SPRING"}));
}

TEST_F(ModelReading, LongRowsAreCutOnACharacterBoundaryWithAWarning) {
    // 511 bytes, then a double-byte character over bytes 512-513: the cut
    // keeps 511 bytes rather than half a character.
    std::string long_row = std::string("1 N1 0 0 0") + std::string(501, ' ') + sj("節");
    // Ten bytes of data, 501 blanks and the two-byte character give 513, which puts the character
    // across the 512 limit. Any other length would no longer test the split.
    ASSERT_EQ(long_row.size(), 513u);
    open_input_bytes("T\n" + std::string(600, 'x') + "\n[COORDINATE]\n" + long_row + "\n[END]\n");
    BlockInput block(files);
    ASSERT_TRUE(block.find(BlockHeader{"[COO"}));
    // A long line passed over during the search is not reported.
    EXPECT_EQ(chk_text(), "");
    std::string row;
    ASSERT_EQ(block.next_row(row), BlockRow::Row);
    EXPECT_EQ(row.size(), 511u);
    EXPECT_EQ(chk_text(), " Warning : line 4 is longer than 512 characters; only its first 512 are read\r\n");
}

TEST_F(ModelReading, UnknownInputLinesAndCounts) {
    open_input("T\n");
    // Trailing blanks of the input are dropped and its leading ones kept, as the echoed "  10 S10
    // x" shows. The second writer puts the label after fixed words of its own.
    write_unknown_input(files.chk(), sj("121.断面定数 [SECTION] unknown input "), "  10 S10 x  ");
    write_unknown_input_in(files.chk(), sj("216.連成バネ[SPRING_ELEMENT] "), "A B C ");
    write_count_line(files.chk(), "Number of Errors = ", 3);
    EXPECT_EQ(chk_text(),
              "\r\n"
              " 121.断面定数 [SECTION] unknown input \r\n"
              " your input:   10 S10 x\r\n"
              "\r\n"
              "  Unknown input in 216.連成バネ[SPRING_ELEMENT] \r\n"
              "    A B C\r\n"
              " Number of Errors =  3\r\n");
}

TEST_F(ModelReading, EchoTraceWritesAtTheCurrentPositionUnlessDisabled) {
    open_input("T\n");
    // Closing a block through write_end adds a line of 85 blanks after the end line; write adds
    // nothing.
    InputEchoTrace echo(files);
    echo.write("[COORDINATE]");
    echo.write_end("[END]");
    // Both traces share one .TEM file, so anything the disabled one wrote would appear after the
    // blank line.
    InputEchoTrace silent(files, false);
    silent.write("not written");
    EXPECT_EQ(tem_text(), "[COORDINATE]\r\n[END]\r\n" + std::string(85, ' ') + "\r\n");
}

TEST_F(ModelReading, EchoedHeaderAndEndLinesOfABlockAreCutTo85Bytes) {
    // A header or end line carrying a long remark keeps only its first 85
    // bytes in the trace.
    size_model(2, 1);
    // With 100 bytes of remark both lines pass the limit: 75 of them remain after "[SECTION] " and
    // 79 after "[END] ".
    const std::string remark(100, 'r');
    open_input("T\n[SECTION] " + remark + "\n1 A 1 1 1 1\n[END] " + remark + "\n");
    // The reader echoes the data row in its own layout, with each 1 as 0.10000E+01, while header
    // and end line are copied as text.
    read_section(model, files, state);
    EXPECT_EQ(tem_text(), ("[SECTION] " + remark).substr(0, 85) + "\r\n" +
                              "           1 A            0.10000E+01 0.10000E+01 0.10000E+01 0.10000E+01\r\n" +
                              ("[END] " + remark).substr(0, 85) + "\r\n" + std::string(85, ' ') + "\r\n");
}

TEST_F(ModelReading, StopReadingShowsTheJoinedTextAndEndsWithStatus1) {
    open_input("T\n");
    // stop_reading ends the program, so it runs inside exit_status_of, which captures the status.
    // The model check tests expect -1 from the same helper for a reading that runs through.
    EXPECT_EQ(exit_status_of([&] { stop_reading(files, "[X]Error in Your Data,", SEE_CHECK_LISTING_UPPER); }), 1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("PRESS <ENTER> KEY TO Exit ...|[X]Error in Your Data, See *.chk & Correct *.ABD, Then "
                              "try again !  |"),
              std::string::npos)
        << boxes()[0];
}

}  // namespace
}  // namespace ortelan
