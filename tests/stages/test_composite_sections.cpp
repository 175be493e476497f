// The composite-girder section blocks on a grid of two girders and four cross
// beams: which girder panels a line covers, the exchange of Iy and Iz, the
// name lookups, the completeness check of the reading pass, the stage pass's
// fill of the sections the block does not name, and the presence pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_input/grid_reading_fixture.h"
#include "stages/stage_blocks.h"

namespace ortelan::test {
namespace {

using Lines = std::vector<std::string>;

// Section constants every section holds before a block is read.
constexpr double BASE_A = 0.9, BASE_IY = 0.8, BASE_IZ = 0.7, BASE_J = 0.6;

// Each test fills a small grid model in SetUp, lets run() write an input file and call the reader
// on it, and then compares three outcomes: the section table together with the kind's own table,
// the error count, and the lines of the check listing. The tables start from known values, so an
// untouched entry can be told from a stored one.
class CompositeSections : public GridReadingTest {
protected:
    // Girders G1, G2 and cross beams S1..S4. Girder g's element in panel s is
    // 3(g - 1) + s with section of the same number ("B1".."B6"); the cross
    // beams' elements 7.. share section 7 ("CROSS").
    void SetUp() override {
        GridReadingTest::SetUp();
        name_grid({"G1", "G2"}, {"L1"}, {"S1", "S2", "S3", "S4"});
        model.NUMBER_SECTION = 7;
        // The four base constants differ from one another and from the numbers in the test rows,
        // so a value that was left alone, or that landed in the wrong column, shows up in the
        // comparison.
        for (std::int32_t k = 1; k <= 7; ++k) {
            model.SECTION_NAME(k) = k == 7 ? std::string("CROSS") : "B" + std::to_string(k);
            model.SECTION_AREA(k) = BASE_A;
            model.SECTION_IY(k) = BASE_IY;
            model.SECTION_IZ(k) = BASE_IZ;
            model.SECTION_J(k) = BASE_J;
        }
        // Element, section and panel position share one number: girder 2 in panel 1 gives 3 * (2 -
        // 1) + 1 = 4, so element 4 has section 4. The expectations below index the section tables
        // directly by this number.
        for (std::int32_t g = 1; g <= 2; ++g)
            for (std::int32_t s = 1; s <= 3; ++s) {
                const std::int32_t e = 3 * (g - 1) + s;
                model.GIRDER_ELEMENT(g, s) = e;
                model.ELEMENT_SECTION(e) = e;
            }
        // Section 7 belongs to no girder panel, so no block line can name it and the reading pass
        // does not check it. It shows whether the stage pass fills sections outside the girders
        // too.
        for (std::int32_t s = 1; s <= 4; ++s) {
            model.SWAY_ELEMENT(1, s) = 6 + s;
            model.ELEMENT_SECTION(6 + s) = 7;
        }
        model.NUMBER_ELEMENT = 10;
        for (Vec<double>* v : {&model.CREEP_SECTION_AREA, &model.CREEP_SECTION_IY, &model.CREEP_SECTION_IZ,
                               &model.CREEP_SECTION_J, &model.MINUS_TEMP_SECTION_AREA, &model.MINUS_TEMP_SECTION_IY,
                               &model.MINUS_TEMP_SECTION_IZ, &model.MINUS_TEMP_SECTION_J, &model.SLAB_SECTION_AREA,
                               &model.SLAB_SECTION_IY, &model.SLAB_SECTION_IZ, &model.SLAB_SECTION_J})
            v->resize(model.NUMBER_SECTION);
        // The reader raises this to 4 when it finds a negative-temperature block, so it has to be
        // put back to 3 before each case.
        model.NUMBER_TIME_DEPENDENT_CASE = 3;
        model.SLAB_SECTION_FOUND = false;
        // Tests that loop over a table call SetUp again for each entry; without this reset the
        // errors of one entry would be carried into the next.
        errors = 0;
    }

    // Writes the cleaned input (a title line, then `text`) and runs the reader.
    // Every run writes a check listing of its own.
    void run(const std::string& text, std::int32_t kind, StageBlockPass pass) {
        // The counter is not reset by SetUp, so repeated runs within one test get different input
        // and listing names, and a listing read afterwards holds the messages of the latest run
        // alone.
        const std::string base = "run" + std::to_string(++runs);
        // The test text is UTF-8 while the reader takes CP932, hence the conversion. It matters
        // for rows such as the one with 最初 and 最終.
        write_file_bytes(dir / (base + "_KOVA_ABD.inn"), to_cp932("BRIDGE TITLE\n" + text));
        ASSERT_NO_FATAL_FAILURE(open_member(WF_INPUT, dir / (base + "_KOVA_ABD.inn")));
        ASSERT_NO_FATAL_FAILURE(open_members(base, {WF_CHK}));
        // The reader adds to errors instead of setting it, which is why some tests start it at 2
        // and expect the sum.
        read_grid_composite_section(model, files, errors, kind, pass);
    }
    // A creep block with `rows` (UTF-8), its header as given.
    static std::string creep_block(const Lines& rows, const std::string& header = "[GRID_CREEP_SECTION_n14]") {
        std::string block = header + "\n";
        for (const std::string& r : rows) block += r + "\n";
        return block + "[END_GRID_CREEP_SECTION_n14]\n";
    }

    // The creep area of girder g's panels 1..3 (0 where nothing was stored).
    std::vector<double> creep_areas(std::int32_t g) const {
        std::vector<double> out;
        for (std::int32_t s = 1; s <= 3; ++s) out.push_back(model.CREEP_SECTION_AREA(3 * (g - 1) + s));
        return out;
    }

    // The three lines of the completeness check for section k.
    static Lines missing_lines(std::int32_t k) {
        // The name is rebuilt as "B" plus the number, which fits sections 1 to 6 as SetUp names
        // them; it would not fit section 7 or a section renamed by a test.
        return {"", "  Error: AREA or Iy or Iz or J is 0  Section NO =  " + std::to_string(k),
                std::string(35, ' ') + "  断面名=B" + std::to_string(k)};
    }
    // The closing message comes after a blank line and is indented by one blank.
    static Lines closing(const std::string& text) { return {"", " " + text}; }

    std::int32_t errors = 0;
    int runs = 0;
};

const std::string CREEP_CLOSING = "[GRID_CREEP_SECTION_n14] 141.クリープ断面定数 をチェックしてください！";

struct CoverageCase {
    const char* what;
    Lines rows;
    std::vector<double> g1_areas;  // creep area of G1's panels 1..3
};

TEST_F(CompositeSections, ALineCoversItsRangeOfPanels) {
    // Panel s lies between cross beams s and s + 1, so "S1 S2" covers panel 1 and "S3 S1" covers
    // panels 1 and 2. A beam given twice means the panel after it, and S4 has none. In the
    // 512-byte case the fourth constant stands at byte 535, past the part that is read, so that
    // line counts as incomplete and is skipped.
    const std::vector<CoverageCase> cases = {
        {"0 for both ends", {"G1 0 0 1 2 3 4"}, {1, 1, 1}},
        {"最 for both ends", {"G1 最初 最終 1 2 3 4"}, {1, 1, 1}},
        {"same cross beam: the panel after it", {"G1 S2 S2 1 2 3 4"}, {0, 1, 0}},
        {"last cross beam twice: nothing", {"G1 S4 S4 1 2 3 4"}, {0, 0, 0}},
        {"reversed order", {"G1 S3 S1 1 2 3 4"}, {1, 1, 0}},
        {"a name beginning 0 is the first", {"G1 01 S2 1 2 3 4"}, {1, 0, 0}},
        {"a name beginning 0 is the last", {"G1 S3 01 1 2 3 4"}, {0, 0, 1}},
        {"commas as separators", {"G1,S1,S2,1,2,3,4"}, {1, 0, 0}},
        {"a later line overwrites", {"G1 0 0 1 2 3 4", "G1 S2 S2 5 6 7 8"}, {1, 5, 1}},
        {"incomplete lines are skipped", {"G1 0 0 1 2 3", "G1 0 0 x 2 3 4", "G1 S3 S4 2 2 3 4"}, {0, 0, 2}},
        {"[e ends the block", {"G1 S1 S2 1 2 3 4", "[end]", "G1 S2 S4 1 2 3 4"}, {1, 0, 0}},
        {"a line is read over its first 512 bytes only",
         {"G1 S1 S2 1 2 3" + std::string(520, ' ') + "4", "      G1 S3 S4 2 2 3 4"},
         {0, 0, 2}},
    };
    for (const CoverageCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each entry gets a fresh model, since areas stored by the entry before would otherwise
        // pass for coverage. This comes on top of the SetUp and TearDown that the test framework
        // calls itself.
        SetUp();
        run(creep_block(c.rows), SECTION_KIND_CREEP, StageBlockPass::Reading);
        EXPECT_EQ(creep_areas(1), c.g1_areas);
        // A stored line goes into the section table as well as the creep table. Where no line
        // covers the panel, the creep area stays 0 and the section table keeps its base value.
        for (std::int32_t s = 1; s <= 3; ++s) {
            const double a = c.g1_areas[static_cast<std::size_t>(s - 1)];
            EXPECT_EQ(model.SECTION_AREA(s), a > 0 ? a : BASE_A) << s;
        }
        EXPECT_EQ(creep_areas(2), std::vector<double>(3, 0.0));
        TearDown();
    }
}

TEST_F(CompositeSections, HeaderInOneCaseWithTextAfterItAndOnlyTheFirstBlock) {
    struct Case {
        const char* what;
        std::string text;
        double g1_area;
    };
    // A header may be all upper or all lower case, with blanks before it and text after it.
    // "[GRID_CREEP_SEC" is fifteen characters long, so "[GRID_CREEP_SECXYZ]" still opens the
    // block. With two blocks the area stays 2; a 3 would mean that the second one was read as
    // well.
    const std::vector<Case> cases = {
        {"lower case, text after the keyword", creep_block({"G1 0 0 2 2 3 4"}, "  [grid_creep_section_n14] comment"),
         2},
        {"mixed case is no header", creep_block({"G1 0 0 2 2 3 4"}, "[Grid_Creep_Section_n14]"), 0},
        {"the first block only", creep_block({"G1 0 0 2 2 3 4"}) + creep_block({"G1 0 0 3 2 3 4"}), 2},
        {"fifteen characters decide", creep_block({"G1 0 0 2 2 3 4"}, "[GRID_CREEP_SECXYZ]"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        run(c.text, SECTION_KIND_CREEP, StageBlockPass::Reading);
        EXPECT_EQ(creep_areas(1), std::vector<double>(3, c.g1_area));
        TearDown();
    }
}

TEST_F(CompositeSections, ExchangedAxesSwapIyAndIz) {
    // The row gives Iy = 2 and Iz = 3. With the flag set, section 2 receives Iy = 3 and Iz = 2 in
    // both tables, while area and J keep their places; section 1, flag clear, is the comparison.
    model.SECTION_FLAG(2) = LOGICAL_TRUE;
    run(creep_block({"G1 0 0 1 2 3 4"}), SECTION_KIND_CREEP, StageBlockPass::Reading);
    EXPECT_EQ(model.SECTION_IY(1), 2.0);
    EXPECT_EQ(model.SECTION_IZ(1), 3.0);
    EXPECT_EQ(model.CREEP_SECTION_IY(1), 2.0);
    EXPECT_EQ(model.CREEP_SECTION_IZ(1), 3.0);
    EXPECT_EQ(model.SECTION_IY(2), 3.0);
    EXPECT_EQ(model.SECTION_IZ(2), 2.0);
    EXPECT_EQ(model.CREEP_SECTION_IY(2), 3.0);
    EXPECT_EQ(model.CREEP_SECTION_IZ(2), 2.0);
    EXPECT_EQ(model.SECTION_J(2), 4.0);
    EXPECT_EQ(model.CREEP_SECTION_AREA(2), 1.0);
}

TEST_F(CompositeSections, UnknownNamesAreReportedAndStoreNothing) {
    struct Case {
        std::string row;
        std::string message;
    };
    // Three ways to miss a name: the girder, the last cross beam and the first cross beam. The
    // sevens would show in the tables if such a line were stored in part.
    const std::vector<Case> cases = {
        {"G9 S1 S2 7 7 7 7", "[GRID_CREEP_SECTION]: 主桁名入力エラー  入力した線(主桁,横桁)名 = G9 は存在しない！"},
        {"G1 S1 S9 7 7 7 7", "[GRID_CREEP_SECTION]: 横桁名入力エラー  入力した線(主桁,横桁)名 = S9 は存在しない！"},
        {"G1 S9 0 7 7 7 7", "[GRID_CREEP_SECTION]: 横桁名入力エラー  入力した線(主桁,横桁)名 = S9 は存在しない！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        SetUp();
        errors = 2;  // the count of the group so far
        // The first two rows give all six girder panels their constants, so the completeness check
        // adds nothing, and the rise from 2 to 3 comes from the faulty row alone.
        run(creep_block({"G1 0 0 1 1 1 1", "G2 0 0 1 1 1 1", c.row}), SECTION_KIND_CREEP, StageBlockPass::Reading);
        EXPECT_EQ(errors, 3);
        EXPECT_EQ(creep_areas(1), std::vector<double>(3, 1.0));
        for (std::int32_t k = 1; k <= 6; ++k) EXPECT_EQ(model.SECTION_AREA(k), 1.0);
        Lines expected = {c.message};
        for (const std::string& l : closing(CREEP_CLOSING)) expected.push_back(l);
        EXPECT_EQ(utf8_chk_lines(), expected);
        TearDown();
    }
}

TEST_F(CompositeSections, ReadingPassReportsEveryPanelWithoutConstants) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::int32_t> reported;  // sections, in panel order
    };
    const std::string g1_only = creep_block({"G1 0 0 1 1 1 1"});
    // A constant has to be positive, not merely different from 0: the -1 overwrites the valid area
    // of section 5 and is reported. One bad constant is enough, as the zero J of G2 shows. A
    // missing block is not excused for this kind; all six panels are reported.
    const std::vector<Case> cases = {
        {"a block for G1 only", g1_only, {4, 5, 6}},
        {"a negative area", creep_block({"G1 0 0 1 1 1 1", "G2 0 0 1 1 1 1", "G2 S2 S2 -1 1 1 1"}), {5}},
        {"a zero J", creep_block({"G1 0 0 1 1 1 1", "G2 0 0 1 1 1 0"}), {4, 5, 6}},
        {"a mixed-case header is no block",
         creep_block({"G1 0 0 1 1 1 1"}, "[GRID_Creep_SECTION_n14]"),
         {1, 2, 3, 4, 5, 6}},
        {"no block", "", {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        run(c.text, SECTION_KIND_CREEP, StageBlockPass::Reading);
        Lines expected;
        // Three lines per reported section in panel order, then a single closing message however
        // many sections were reported. The error count rises by one per section, not per line.
        for (const std::int32_t k : c.reported)
            for (const std::string& l : missing_lines(k)) expected.push_back(l);
        for (const std::string& l : closing(CREEP_CLOSING)) expected.push_back(l);
        EXPECT_EQ(utf8_chk_lines(), expected);
        EXPECT_EQ(errors, static_cast<std::int32_t>(c.reported.size()));
        TearDown();
    }
}

TEST_F(CompositeSections, SpringElementPanelsNeedNoConstants) {
    // Section 5 has no constants either, but its name exempts it from the check, so G2 yields two
    // errors, for sections 4 and 6, instead of three.
    model.SECTION_NAME(5) = std::string("SPRING_ELEMENT");
    run(creep_block({"G1 0 0 1 1 1 1"}), SECTION_KIND_CREEP, StageBlockPass::Reading);
    Lines expected;
    for (const std::int32_t k : {4, 6})
        for (const std::string& l : missing_lines(k)) expected.push_back(l);
    for (const std::string& l : closing(CREEP_CLOSING)) expected.push_back(l);
    EXPECT_EQ(utf8_chk_lines(), expected);
    EXPECT_EQ(errors, 2);
}

TEST_F(CompositeSections, CompleteBlockGivesNoMessage) {
    errors = 2;  // the group's earlier errors do not call for the closing message
    // Both girders have to be given; with G1 alone the check would report sections 4 to 6.
    run(creep_block({"G1 0 0 1 1 1 1", "G2 0 0 1 1 1 1"}), SECTION_KIND_CREEP, StageBlockPass::Reading);
    EXPECT_EQ(errors, 2);
    EXPECT_TRUE(utf8_chk_lines().empty());
}

TEST_F(CompositeSections, StagePassFillsTheSectionsTheBlockDoesNotName) {
    // The two small Iy values enclose the limit: 5.0E-7 counts as not given and is replaced,
    // 2.0E-6 counts as given and stays.
    model.CREEP_SECTION_IY(4) = 5.0E-7;  // below the limit: taken from the section table
    model.CREEP_SECTION_AREA(5) = 3.0;   // a constant of its own: kept
    model.CREEP_SECTION_IY(5) = 2.0E-6;
    model.CREEP_SECTION_IZ(5) = 3.0;
    model.CREEP_SECTION_J(5) = 3.0;
    model.SECTION_FLAG(7) = LOGICAL_TRUE;  // a plain copy, no exchange
    // In this pass the unknown girder G9 is passed over without a message or an error, whereas the
    // reading pass would report it. Sections 4, 6 and 7 still hold their base constants in the
    // section table, and those are what the fill copies.
    run(creep_block({"G1 0 0 1 2 3 4", "G9 0 0 1 1 1 1"}), SECTION_KIND_CREEP, StageBlockPass::Stage);
    for (const std::int32_t k : {4, 6, 7}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(model.CREEP_SECTION_AREA(k), BASE_A);
        EXPECT_EQ(model.CREEP_SECTION_IY(k), BASE_IY);
        EXPECT_EQ(model.CREEP_SECTION_IZ(k), BASE_IZ);
        EXPECT_EQ(model.CREEP_SECTION_J(k), BASE_J);
    }
    EXPECT_EQ(model.CREEP_SECTION_AREA(5), 3.0);
    EXPECT_EQ(model.CREEP_SECTION_IY(5), 2.0E-6);
    EXPECT_EQ(model.CREEP_SECTION_IY(1), 2.0);
    // The stage pass, too, writes the block's constants into the section table and not just into
    // the creep table.
    EXPECT_EQ(model.SECTION_IY(1), 2.0);
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(utf8_chk_lines().empty());
}

TEST_F(CompositeSections, NegativeTemperatureBlockDecidesTheFourthCase) {
    const std::string block = "[GRID_MINUS_TEMP_SECTION_n07]\nG1 S1 S2 1 2 3 4\n[END]\n";
    for (const StageBlockPass pass : {StageBlockPass::Reading, StageBlockPass::Stage}) {
        SCOPED_TRACE(pass == StageBlockPass::Reading ? "reading" : "stage");
        // Without the block: the count stays 3, nothing is reported or filled.
        SetUp();
        // The input holds a creep block while the negative-temperature kind is asked for, so this
        // also shows that a block of another kind is not taken. Unlike creep, a missing block of
        // this kind is no error.
        run("[GRID_CREEP_SECTION_n14]\nG1 0 0 1 1 1 1\n[END]\n", SECTION_KIND_MINUS_TEMPERATURE, pass);
        EXPECT_EQ(model.NUMBER_TIME_DEPENDENT_CASE, 3);
        EXPECT_EQ(errors, 0);
        EXPECT_TRUE(utf8_chk_lines().empty());
        EXPECT_EQ(model.MINUS_TEMP_SECTION_AREA(7), 0.0);
        EXPECT_EQ(model.SECTION_AREA(1), BASE_A);
        TearDown();
        // With it: four cases, and the block's panel stored.
        SetUp();
        run(block, SECTION_KIND_MINUS_TEMPERATURE, pass);
        EXPECT_EQ(model.NUMBER_TIME_DEPENDENT_CASE, 4);
        EXPECT_EQ(model.MINUS_TEMP_SECTION_IY(1), 2.0);
        EXPECT_EQ(model.SECTION_IY(1), 2.0);
        if (pass == StageBlockPass::Reading) {
            // The block covers panel 1 of G1 alone, so the other five girder panels, sections 2 to
            // 6, are reported.
            EXPECT_EQ(errors, 5);
            EXPECT_EQ(utf8_chk_lines().back(),
                      " [GRID_MINUS_TEMP_SECTION_n07] 144.温度差負断面定数 をチェックしてください！");
        } else {
            // The stage pass fills the gaps from the section table instead of reporting them, down
            // to the cross beams' section 7.
            EXPECT_EQ(model.MINUS_TEMP_SECTION_AREA(7), BASE_A);
            EXPECT_TRUE(utf8_chk_lines().empty());
        }
        TearDown();
    }
}

TEST_F(CompositeSections, SlabBlockPresencePassOnlyMarksTheBlock) {
    struct Case {
        const char* what;
        std::string text;
        bool found;
    };
    // The block counts as found once it holds a complete line; the incomplete "G1 0 0" before it
    // does not end the search. A header followed by incomplete lines alone leaves the mark false.
    const std::vector<Case> cases = {
        {"a complete line", "[grid_slab_section_n07]\nG1 0 0\nG1 0 0 1 2 3 4\n[END]\n", true},
        {"incomplete lines only", "[GRID_SLAB_SECTION_n07]\nG1 0 0 1 2\n[END]\n", false},
        {"no block", "[GRID_CREEP_SECTION_n14]\nG1 0 0 1 2 3 4\n[END]\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        run(c.text, SECTION_KIND_SLAB, StageBlockPass::Presence);
        // The mark is the one result expected here: neither table takes the constants, even when
        // the line is complete.
        EXPECT_EQ(model.SLAB_SECTION_FOUND, c.found);
        EXPECT_EQ(model.SECTION_AREA(1), BASE_A);
        EXPECT_EQ(model.SLAB_SECTION_AREA(1), 0.0);
        EXPECT_TRUE(utf8_chk_lines().empty());
        TearDown();
    }
}

TEST_F(CompositeSections, SlabBlockReadingPassOnlyOnceFound) {
    // Not found by the presence pass: the reading pass stores the lines but
    // checks nothing.
    run("[GRID_SLAB_SECTION_n07]\nG1 0 0 1 2 3 4\n[END]\n", SECTION_KIND_SLAB, StageBlockPass::Reading);
    EXPECT_EQ(model.SLAB_SECTION_AREA(1), 1.0);
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(utf8_chk_lines().empty());
    // The second half needs empty slab tables and a zero error count, so the fixture is built
    // anew.
    TearDown();
    SetUp();
    // The mark has to be set after SetUp, which clears it, and before the run, where it switches
    // the completeness check on. G2 has no line, hence the three errors for sections 4 to 6.
    model.SLAB_SECTION_FOUND = true;
    run("[GRID_SLAB_SECTION_n07]\nG1 0 0 1 2 3 4\n[END]\n", SECTION_KIND_SLAB, StageBlockPass::Reading);
    EXPECT_EQ(errors, 3);
    EXPECT_EQ(utf8_chk_lines().back(),
              " [GRID_SLAB_SECTION_n07] 131.合成断面定数(床版打設用) をチェックしてください！");
}

TEST_F(CompositeSections, OtherKindsDoNothing) {
    // The input is a valid creep block that leaves G2 without constants. Had either kind number
    // been handled as creep, section 1 would have area 1 and the error count would not be 0.
    run(creep_block({"G1 0 0 1 2 3 4"}), 5, StageBlockPass::Reading);
    run(creep_block({"G1 0 0 1 2 3 4"}), -1, StageBlockPass::Reading);
    EXPECT_EQ(model.SECTION_AREA(1), BASE_A);
    EXPECT_EQ(errors, 0);
}

}  // namespace
}  // namespace ortelan::test
