// Block 212 [ELEMENT] of a grid input: end releases of the generated girder
// and cross-beam elements found by their composed names, added elements with
// their nodes, section and material, the numbering, and the listed errors with
// the one stop after the block.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "grid_convert/generation_fixture.h"
#include "grid_input/read_grid_element.h"
#include "model_input/read_general_model.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

using Lines = std::vector<std::string>;
using Release = std::pair<std::string, std::int32_t>;

// Generates a whole grid model from a text with an [ELEMENT] block and checks the element tables,
// the listing and, in one test, the generated text read back. A row that names a generated girder
// or cross-beam element only sets release flags on it; other rows add elements behind the
// generated ones. Both ways rest on names composed from girders and cross beams and cut to 20
// bytes. Errors are gathered over the block and stop the run once at its end. The numbering and
// capacity tests skip the generation and call read_grid_element on tables they fill themselves.
class GridElement : public GenerationTest {
protected:
    // Generates the grid's model with `blocks` and the [ELEMENT] rows as its
    // input; the exit status, -1 when the generation returned.
    int generate_with(const std::string& rows, const std::string& blocks = {}) {
        // The extra blocks stand before [ELEMENT], whose rows may name the nodes they add.
        return generate("TITLE\n" + blocks + "[ELEMENT]\n" + rows + "[END_ELEMENT]\n");
    }
    // Every release flag set, by element name.
    std::set<Release> releases() const {
        // Comparing the whole set also shows that no other element got a flag. Flags 1 to 6 come
        // from the first code of a row, 7 to 12 from the second.
        std::set<Release> set;
        for (std::int32_t e = 1; e <= model.NUMBER_ELEMENT; ++e)
            for (std::int32_t k = 1; k <= 12; ++k)
                if (model.ELEMENT_RELEASE(e, k) != 0) set.insert({name(model.ELEMENT_NAME(e)), k});
        return set;
    }
    // The last `n` lines of the check listing, as UTF-8.
    Lines chk_tail(std::size_t n) {
        Lines lines = utf8_chk_lines();
        if (lines.size() > n) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(n));
        return lines;
    }
};

TEST_F(GridElement, GirderAndCrossBeamRowsOnlySetReleasesOfTheNamedGeneratedElements) {
    make_grid(3, 5, 1, true);
    // A girder with two cross beams picks a girder element, a cross beam with two girders a
    // cross-beam element. On such rows x y z are not looked up, so they raise no error although
    // nothing has these names.
    ASSERT_EQ(generate_with("G2 S3 S4 x y z 100000\n"
                            "S3 G1 G2 x y z 000000 000001\n"
                            "G1 S1 S2 x y z 1\n"
                            "G1 S1 S2 x y z 000000 0000011\n"
                            "G1 S1 S2 x y z 000000 000000\n"
                            "G3 S4 S5 x y z 2a1000 0\n"),
              -1);
    // 3 girders with 4 panels each and 5 cross beams with 2 parts each; no row has added an
    // element.
    EXPECT_EQ(model.NUMBER_ELEMENT, 12 + 10);
    // A short code is blank-filled, a long one cut to six characters; only a
    // "1" sets a flag and nothing clears one.
    EXPECT_EQ(
        releases(),
        (std::set<Release>{
            {"G2-S3&G2-S4", 1}, {"SG1-S3&G2-S3", 12}, {"G1-S1&G1-S2", 1}, {"G1-S1&G1-S2", 12}, {"G3-S4&G3-S5", 3}}));
    EXPECT_TRUE(chk_lines().empty());
}

TEST_F(GridElement, PlainRowsAddElementsWithNodeNumbersSectionAndMaterialPositions) {
    make_grid(3, 5, 1, true);
    ASSERT_EQ(generate_with("E1 G1-S1 N1 k_Pt_DIR+Z_3D G1-S1&G1-S2 STEEL 010000\n"
                            "E2,N1,G2-S1,k_Pt_DIR-Y_3D,SG1-S1&G2-S1,STEEL,000000,000111\n"
                            "ELEMENT_NAME_LONGER_THAN_20 G3-S5 N1 k_Pt_DIR+X_3D G1-S1&G1-S2 STEEL\n",
                            "[NODE]\nN1 G1-S1 0 0 5\n[END_NODE]\n"),
              -1);
    ASSERT_EQ(model.NUMBER_ELEMENT, 22 + 3);
    EXPECT_EQ(name(model.ELEMENT_NAME(23)), "E1");
    EXPECT_EQ(model.ELEMENT_NUMBER(23), 60001);
    // Nodes are held by number: 1001 is girder 1 at cross beam 1, 60001 the added N1 and 900001
    // the direction point for +Z. Section and material are positions in their tables instead.
    EXPECT_EQ(element_nodes(23), (std::vector<std::int32_t>{1001, 60001, 900001}));
    EXPECT_EQ(model.ELEMENT_SECTION(23), 1);
    EXPECT_EQ(model.ELEMENT_MATERIAL(23), 1);
    EXPECT_EQ(model.ELEMENT_NUMBER(24), 60002);
    EXPECT_EQ(element_nodes(24), (std::vector<std::int32_t>{60001, 2001, 900006}));
    // The 12 girder sections come first, so that of the first cross-beam element is the 13th.
    EXPECT_EQ(model.ELEMENT_SECTION(24), 13);
    EXPECT_EQ(model.ELEMENT_NUMBER(25), 60003);
    EXPECT_EQ(name(model.ELEMENT_NAME(25)), "ELEMENT_NAME_LONGER_");
    EXPECT_EQ(releases(), (std::set<Release>{{"E1", 2}, {"E2", 10}, {"E2", 11}, {"E2", 12}}));
}

TEST_F(GridElement, CrossBeamsInTheWrongOrderNameNoElementAndAreTakenAsNodes) {
    make_grid(3, 5, 1, true);
    // S4 before S3 runs against the cross-beam order, so no generated element matches. The row is
    // then read as an added element with S4 and S3 as nodes. Its last node, section and material
    // are good, which leaves exactly two errors.
    EXPECT_EQ(generate_with("G2 S4 S3 k_Pt_DIR+Z_3D G1-S1&G1-S2 STEEL 100000\n"), EXIT_INPUT_ERROR);
    // The row became element G2-S4&G2-S3 and stays counted.
    ASSERT_EQ(model.NUMBER_ELEMENT, 23);
    EXPECT_EQ(name(model.ELEMENT_NAME(23)), "G2-S4&G2-S3");
    // The code 100000 of the row must not reach the generated element between S3 and S4.
    EXPECT_EQ(model.ELEMENT_RELEASE(model.GIRDER_ELEMENT(2, 3), 1), 0);
    const std::string row = "    G2 S4 S3 k_Pt_DIR+Z_3D G1-S1&G1-S2 STEEL 100000";
    EXPECT_EQ(chk_tail(10),
              (Lines{"  212.その他の要素[ELEMENT]Node of element is not existed: ", "    Your input is: S4", row,
                     "  212.その他の要素[ELEMENT]Node of element is not existed: ", "    Your input is: S3", row, " ",
                     " 212.その他の要素[ELEMENT]", " Number of Errors =  2", " "}));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("|Error in Your Data, See *.chk & Correct *.ABD, Then try again !  |"),
              std::string::npos);
    EXPECT_EQ(editor_runs().size(), 1u);
}

TEST_F(GridElement, RowWithUnknownNodesSectionAndMaterialGivesFiveReports) {
    make_grid(2, 3, 1, true);
    EXPECT_EQ(generate_with("E9 P Q R SEC MAT 111111 111111\n"), EXIT_INPUT_ERROR);
    ASSERT_EQ(model.NUMBER_ELEMENT, 4 + 3 + 1);
    EXPECT_EQ(element_nodes(8), (std::vector<std::int32_t>{0, 0, 0}));
    EXPECT_EQ(model.ELEMENT_SECTION(8), 0);
    EXPECT_EQ(model.ELEMENT_MATERIAL(8), 0);
    // Five reports of three lines and the four lines of the block stop make 19: nodes from 0,
    // section from 9, material from 12, the count at 17. What is not found stays 0 in the element.
    const Lines tail = chk_tail(19);
    EXPECT_EQ(tail[0], "  212.その他の要素[ELEMENT]Node of element is not existed: ");
    EXPECT_EQ(tail[7], "    Your input is: R");
    EXPECT_EQ(tail[9], "  212.その他の要素[ELEMENT]Section of element is not existed: ");
    EXPECT_EQ(tail[12], "  212.その他の要素[ELEMENT]Material of element is not existed: ");
    EXPECT_EQ(tail[13], "    Your input is: MAT");
    EXPECT_EQ(tail[14], "    E9 P Q R SEC MAT 111111 111111");
    EXPECT_EQ(tail[17], " Number of Errors =  5");
}

TEST_F(GridElement, FormErrorsNamesUsedBeforeAndUnreadableRowsAreListed) {
    make_grid(2, 3, 1, true);
    EXPECT_EQ(generate_with("G1 S1 X9 a b c\n"
                            "S2 G1 G9 a b c\n"
                            "G1-S1&G1-S2 G1-S1 G1-S2 k_Pt_DIR+Z_3D G1-S1&G1-S2 STEEL\n"
                            "E1 A B C D\n"),
              EXIT_INPUT_ERROR);
    // 4 girder and 3 cross-beam elements, as generated: an unknown end, a name already taken or
    // too few words refuse a row before it adds an element, whereas unknown nodes in a well-formed
    // row do not.
    EXPECT_EQ(model.NUMBER_ELEMENT, 7);
    EXPECT_EQ(chk_tail(15),
              (Lines{"  212.その他の要素[ELEMENT] 主桁要素の節点の結合条件を修正するが,", "    左右横桁名入力ERROR",
                     "    G1 S1 X9 a b c", "  212.その他の要素[ELEMENT]横桁要素の節点の結合条件を修正するが,",
                     "    左右主桁名入力ERROR", "    S2 G1 G9 a b c",
                     "  212.その他の要素[ELEMENT]Name of element is used before: ", "     G1-S1&G1-S2", "",
                     "  Unknown input in 212.その他の要素[ELEMENT]", "    E1 A B C D", " ",
                     " 212.その他の要素[ELEMENT]", " Number of Errors =  4", " "}));
}

TEST_F(GridElement, LongCrossBeamNamesFindTheElementByItsGeneratedName) {
    make_grid(2, 3, 1, true);
    // The names have to be changed before the generation, which composes the element names from
    // them.
    model.SWAY_NAME(1) = "SUPPORT_A";
    model.SWAY_NAME(2) = "MIDDLE_B";
    model.SWAY_NAME(3) = "SUPPORT_C";
    // G1-SUPPORT_A&G1-MIDDLE_B has 24 bytes; the generated name keeps 20.
    ASSERT_EQ(generate_with("G1 SUPPORT_A MIDDLE_B x y z 000000 000001\n"), -1);
    EXPECT_EQ(model.NUMBER_ELEMENT, 4 + 3);
    // The name from the row must be cut to 20 bytes like the stored one before the two are
    // compared. Uncut it would match nothing, and the row would be taken as a new element.
    EXPECT_EQ(releases(), (std::set<Release>{{"G1-SUPPORT_A&G1-MIDD", 12}}));
    EXPECT_EQ(model.ELEMENT_RELEASE(model.GIRDER_ELEMENT(1, 1), 12), 1);
}

TEST_F(GridElement, EndsOnAnotherGirdersNodeCarryThatGirdersName) {
    // Girder 3 meets girder 1 at cross beam 3 and leaves it at 5 (MG = 5).
    make_grid(3, 7, 1, false, 5);
    // 6 is 1 + MG, a shared end on girder 1; the plain 1 at cross beam 4 lies on girder 1 between
    // the two ends.
    model.GRID_POINT_MAP(3, 3) = 6;
    model.GRID_POINT_MAP(3, 4) = 1;
    model.GRID_POINT_MAP(3, 5) = 6;
    // The rows speak of G3 throughout, but at S3 and S5 the node is G1's. The search has to go
    // through the codes to compose G3-S2&G1-S3 and G1-S5&G3-S6.
    ASSERT_EQ(generate_with("G3 S2 S3 a b c 1\nG3 S5 S6 a b c 0 1\n"), -1);
    EXPECT_EQ(releases(), (std::set<Release>{{"G3-S2&G1-S3", 1}, {"G1-S5&G3-S6", 7}}));
}

TEST_F(GridElement, SharedEndCodedMaxGirderIsTheGirdersOwnName) {
    make_grid(3, 4, 1, false, 5);
    // 5 is MG itself. Taking MG off leaves no girder, so the code means the own point and not a
    // shared end.
    model.GRID_POINT_MAP(2, 3) = 5;
    ASSERT_EQ(generate_with("G2 S2 S3 a b c 1\nG2 S3 S4 a b c 0 1\n"), -1);
    EXPECT_EQ(releases(), (std::set<Release>{{"G2-S2&G2-S3", 1}, {"G2-S3&G2-S4", 7}}));
    // No element was added (no node of its own at (2, 3): one cross-beam
    // element fewer).
    EXPECT_EQ(model.NUMBER_ELEMENT, 9 + 7);
}

TEST_F(GridElement, AddedNodeAndElementReadBackFromTheGeneratedModelText) {
    make_grid(2, 3, 1, true);
    ASSERT_EQ(generate_with("G1 S1 S2 x y z 000001\n"
                            "E1 G2-S3 N1 k_Pt_DIR+Z_3D SG1-S3&G2-S3 STEEL 000000 010000\n",
                            "[NODE]\nN1 G2-S3 0.5 0 -2\n[END_NODE]\n"),
              -1);
    // The generated text without its comment and blank lines, as the run
    // driver's cleaned copy holds it, read as a general model.
    std::string cleaned;
    for (const std::string& line : member_lines(WF_ZAB))
        if (!trim(line).empty() && trim(line)[0] != '!') cleaned += line + "\n";
    write_file_bytes(dir / "generated.inn", cleaned);
    Model back;
    size_model_tables(back, {.nodes = model.MAX_NODE, .elements = model.MAX_ELEMENT});
    // WF_INPUT still belongs to the text the generation read, so it is closed before it is opened
    // again on the new file.
    files.text(WF_INPUT).close();
    ASSERT_NO_FATAL_FAILURE(open_member(WF_INPUT, dir / "generated.inn"));
    GeneralModelReadState state;
    ASSERT_EQ(exit_status_of([&] { read_general_model(back, files, state); }), -1) << chk_text();
    // 6 grid nodes, 6 direction points and N1.
    ASSERT_EQ(back.NUMBER_NODE, 6 + 6 + 1);
    ASSERT_EQ(back.NUMBER_ELEMENT, 4 + 3 + 1);
    std::int32_t n = 0;
    // N1 is found by its number, so the test does not depend on its place in the table.
    for (std::int32_t i = 1; i <= back.NUMBER_NODE; ++i)
        if (back.NODE_NUMBER(i) == 60001) n = i;
    ASSERT_GT(n, 0);
    EXPECT_EQ(name(back.NODE_NAME(n)), "N1");
    // The [NODE] row gives offsets from G2-S3, which lies at 25, 2.5, 1.25.
    EXPECT_EQ(back.NODE_COORD(n, 1), 25.0 + 0.5);
    EXPECT_EQ(back.NODE_COORD(n, 2), 2.5);
    EXPECT_EQ(back.NODE_COORD(n, 3), 1.25 - 2.0);
    const std::int32_t e = back.NUMBER_ELEMENT;
    EXPECT_EQ(back.ELEMENT_NUMBER(e), 60001);
    EXPECT_EQ(name(back.ELEMENT_NAME(e)), "E1");
    // The general reader leaves positions in ELEMENT_NODES where the grid reader stores numbers,
    // so NODE_NUMBER is needed to compare them.
    EXPECT_EQ(back.NODE_NUMBER(back.ELEMENT_NODES(e, 1)), 2003);
    EXPECT_EQ(back.NODE_NUMBER(back.ELEMENT_NODES(e, 2)), 60001);
    EXPECT_EQ(back.NODE_NUMBER(back.ELEMENT_NODES(e, 3)), 900001);
    EXPECT_EQ(name(back.SECTION_NAME(back.ELEMENT_SECTION(e))), "SG1-S3&G2-S3");
    EXPECT_EQ(name(back.MATERIAL_NAME(back.ELEMENT_MATERIAL(e))), "STEEL");
    for (std::int32_t k = 1; k <= 12; ++k) {
        // Flag 8 is the second digit of E1's second code. Flag 6 on element 1 is the last digit of
        // the G1 S1 S2 row.
        EXPECT_EQ(back.ELEMENT_RELEASE(e, k), k == 8 ? 1 : 0) << k;
        EXPECT_EQ(back.ELEMENT_RELEASE(1, k), k == 6 ? 1 : 0) << k;
    }
}

// One node N1 (number 7), one section SEC and one material MAT, set directly
// for rows that name them.
void name_node_section_and_material(Model& model) {
    model.NUMBER_NODE = 1;
    model.NODE_NAME(1) = "N1";
    // The number differs from the position 1, so the tests can tell which of the two an element
    // stores.
    model.NODE_NUMBER(1) = 7;
    model.NUMBER_SECTION = 1;
    model.SECTION_NAME(1) = "SEC";
    model.NUMBER_MATERIAL = 1;
    model.MATERIAL_NAME(1) = "MAT";
}

// Numbering from the largest element number without an upper cut, read on a
// table set up directly.
struct NumberingCase {
    std::vector<std::int32_t> existing;
    std::int32_t first_new;
};

class ElementNumbering : public GridReadingTest, public ::testing::WithParamInterface<NumberingCase> {};

TEST_P(ElementNumbering, StartsAboveTheLargestNumberAndNeverBelow60001) {
    name_node_section_and_material(model);
    for (std::int32_t number : GetParam().existing) {
        const std::int32_t e = ++model.NUMBER_ELEMENT;
        model.ELEMENT_NUMBER(e) = number;
        model.ELEMENT_NAME(e) = "OLD" + std::to_string(e);
    }
    // The short forms [elem] and [end] open and close the block as well.
    open_input("TITLE\n[elem]\nA N1 N1 N1 SEC MAT\nB N1 N1 N1 SEC MAT\n[end]\n");
    ASSERT_EQ(exit_status_of([&] { read_grid_element(model, files); }), -1);
    const std::int32_t e = model.NUMBER_ELEMENT;
    // The rows are added in order, so A is at e - 1 and B at e.
    EXPECT_EQ(model.ELEMENT_NUMBER(e - 1), GetParam().first_new);
    EXPECT_EQ(model.ELEMENT_NUMBER(e), GetParam().first_new + 1);
    for (std::int32_t k = 1; k <= 3; ++k) EXPECT_EQ(model.ELEMENT_NODES(e, k), 7);
}

TEST_F(GridReadingTest, ElementRowBeyondTheTableIsAnErrorInsteadOfAWriteOutsideIt) {
    name_node_section_and_material(model);
    model.MAX_ELEMENT = 1;
    // A fills the only place. B is refused as a whole, so its release code 1 must not land on A,
    // the last element in the table.
    open_input("TITLE\n[ELEMENT]\nA N1 N1 N1 SEC MAT\nB N1 N1 N1 SEC MAT 1\n[END_ELEMENT]\n");
    EXPECT_EQ(exit_status_of([&] { read_grid_element(model, files); }), EXIT_INPUT_ERROR);
    ASSERT_EQ(model.NUMBER_ELEMENT, 1);
    EXPECT_EQ(name(model.ELEMENT_NAME(1)), "A");
    EXPECT_EQ(model.ELEMENT_RELEASE(1, 1), 0);
    Lines lines = chk_lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(from_cp932(lines[1]),
              "  212.その他の要素[ELEMENT] Too many elements for the element table, MAX_ELEMENT = 1");
    EXPECT_EQ(lines[2], " your input:   B N1 N1 N1 SEC MAT 1");
    EXPECT_EQ(from_cp932(lines[lines.size() - 2]), " Number of Errors =  1");
}

// The largest number counts, not the last one: 70000 followed by 1001 gives 70001. 33004 lies
// below the floor and gives 60001, while 950000 goes on with 950001, past the direction points at
// 900001 and up.
INSTANTIATE_TEST_SUITE_P(Table, ElementNumbering,
                         ::testing::Values(NumberingCase{{}, 60001}, NumberingCase{{1001, 33004}, 60001},
                                           NumberingCase{{70000, 1001}, 70001}, NumberingCase{{950000}, 950001}));

}  // namespace
}  // namespace ortelan::test
