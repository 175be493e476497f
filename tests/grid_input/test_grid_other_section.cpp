// The other sections of a grid input: rows appended after the generated
// sections with their values as given, their numbers, names used before,
// unreadable rows, a full section table and the stop after the block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_convert/generation_fixture.h"
#include "grid_input/read_grid_other_section.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

using Lines = std::vector<std::string>;

class OtherSection : public GenerationTest {
protected:
    // A grid of `ng` girders and 2 cross beams with `rows` as its [SECTION]
    // block; the generation's exit status.
    int run(const std::string& rows, bool three_d = true, std::int32_t ng = 2) {
        make_grid(ng, 2, 0, three_d);
        return generate("TITLE\n[SECTION]\n" + rows + "[END_SECTION]\n");
    }
    // The sections the grid elements made (one per element).
    std::int32_t generated() const { return model.NUMBER_ELEMENT; }

    std::vector<double> values(std::int32_t k) const {
        return {model.SECTION_AREA(k), model.SECTION_IY(k), model.SECTION_IZ(k), model.SECTION_J(k)};
    }
};

TEST_F(OtherSection, RowsAreAppendedAsGivenInBothKindsOfGrid) {
    for (const bool three_d : {true, false}) {
        SCOPED_TRACE(three_d ? "3-D" : "plane");
        ASSERT_EQ(run("BRACE 0.01 0.002 0.003 0.004\n"
                      "SECTION_NAME_OF_25_BYTES1 1 2 3 4\n"
                      "SECTION_NAME_OF_25_BYTES2 5 6 7 8\n",
                      three_d),
                  -1)
            << chk_text();
        const std::int32_t k = generated();
        ASSERT_EQ(model.NUMBER_SECTION, k + 3);
        EXPECT_EQ(model.SECTION_NAME(k + 1), "BRACE");
        EXPECT_EQ(values(k + 1), (std::vector<double>{0.01, 0.002, 0.003, 0.004}));
        EXPECT_EQ(model.SECTION_FLAG(k + 1), LOGICAL_FALSE);
        // Long names are compared in full and stored cut to 20 bytes, so the
        // second one is not a name used before.
        EXPECT_EQ(model.SECTION_NAME(k + 2), "SECTION_NAME_OF_25_B");
        EXPECT_EQ(model.SECTION_NAME(k + 3), "SECTION_NAME_OF_25_B");
        EXPECT_EQ(values(k + 3), (std::vector<double>{5, 6, 7, 8}));
        for (std::int32_t i = 1; i <= 3; ++i) EXPECT_EQ(model.SECTION_NUMBER(k + i), 60000 + i);
        // The generated model text lists them after the grid sections.
        const Lines zab = zab_lines();
        EXPECT_EQ(lines_beginning(zab, "       60001 BRACE").size(), 1u);
        files.close_all();
    }
}

TEST_F(OtherSection, RefusedRowsAreListedAndEndTheRunAfterTheBlock) {
    EXPECT_EQ(run("BRACE 1 2 3 4\n"
                  "BRACE 5 6 7 8\n"
                  "G1-S1&G1-S2 1 2 3 4\n"
                  "THREE 1 2 3\n"
                  "TIE 1 2 3 4\n"),
              EXIT_INPUT_ERROR);
    const std::int32_t k = generated();
    ASSERT_EQ(model.NUMBER_SECTION, k + 2);
    EXPECT_EQ(model.SECTION_NUMBER(k + 1), 60001);
    EXPECT_EQ(values(k + 1), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(model.SECTION_NAME(k + 2), "TIE");
    EXPECT_EQ(model.SECTION_NUMBER(k + 2), 60002);
    EXPECT_EQ(utf8_chk_lines(),
              (Lines{"  221.その他の断面定数 [SECTION]Name of SECTION is used before: ", "     BRACE",
                     "  221.その他の断面定数 [SECTION]Name of SECTION is used before: ", "     G1-S1&G1-S2", "",
                     "  Unknown input in 221.その他の断面定数 [SECTION]", "    ", "THREE 1 2 3", " ",
                     " 221.その他の断面定数 [SECTION]", " Number of Errors =  3", " "}));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].rfind("message_box|PRESS <ENTER> KEY TO Exit ...|Error in Your Data, See *.chk & Correct "
                               "*.ABD, Then try again !  |ok|information|",
                               0),
              0u)
        << boxes()[0];
    EXPECT_EQ(editor_runs().size(), 1u);
}

TEST_F(OtherSection, NumbersGoOnFromTheLargestWhereGeneratedSectionsReach60001) {
    // Girder first with 31 girders: the cross-beam element of girder 29 at
    // cross beam 1 is 1000·29 + 1 + 31000 = 60001, that of girder 30 at cross
    // beam 2 the largest, 61002.
    ASSERT_EQ(run("BRACE 1 2 3 4\nTIE 1 2 3 4\n", true, 31), -1) << chk_text();
    const std::int32_t k = generated();
    EXPECT_EQ(model.SECTION_NUMBER(k), 61002);
    EXPECT_EQ(model.SECTION_NUMBER(k + 1), 61003);
    EXPECT_EQ(model.SECTION_NUMBER(k + 2), 61004);
}

TEST_F(OtherSection, RowsBeyondTheSectionTableAreAnInputError) {
    make_grid(2, 2, 0, true);
    // Room for the 4 grid sections and one more.
    model.MAX_SECTION = 5;
    EXPECT_EQ(generate("TITLE\n[SECTION]\nA 1 2 3 4\nB 1 2 3 4\nC 1 2 3 4\n[END]\n"), EXIT_INPUT_ERROR);
    EXPECT_EQ(model.NUMBER_SECTION, 5);
    EXPECT_EQ(model.SECTION_NAME(5), "A");
    const std::string chk = chk_text();
    EXPECT_NE(chk.find("MAX_SECTION = 5\r\n your input:   B 1 2 3 4\r\n"), std::string::npos) << chk;
    EXPECT_NE(chk.find(" Number of Errors =  1\r\n"), std::string::npos) << chk;
    EXPECT_EQ(boxes().size(), 1u);
}

}  // namespace
}  // namespace ortelan::test
