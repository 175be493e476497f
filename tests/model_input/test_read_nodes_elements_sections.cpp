// Reading the general model: nodes, beam and spring elements, sections,
// materials and types, the duplicate checks and the stops of the reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model_input/read_coordinate_element.h"
#include "model_input/read_general_model.h"
#include "model_input/read_section_material.h"
#include "model_input/read_spring_element.h"
#include "model_reading_fixture.h"
#include "runtime/fixed_write.h"

namespace ortelan {
namespace {

using test::ModelReading;
using test::occurrences;
using test::read_file_bytes;

// The tests look for these stop texts inside a message box, so they must match byte for byte: the
// two trailing blanks count, and this one spells "*.ABD" in capitals where the next two use
// "*.abd".
const std::string SPRING_STOP = "216.連成バネ Error in Your Data, See *.chk & Correct *.ABD, Then try again !  ";
const std::string DUPLICATE_STOP = "[ELEM] [COOR]Error in Your Data, See *.chk & Correct *.abd, Then try again !  ";
const std::string TYPE_STOP =
    "[TYPE] [SECTION] [MATERIAL] Error in Your Data, See *.chk & Correct *.abd, Then try again !  ";

// The tables as lines of text, with element ends as user node numbers so
// that the dump does not depend on the renumbering.
std::vector<std::string> dump_tables(const Model& m) {
    // The result is one line per table row, in a fixed order: nodes, elements, sections,
    // materials. A test can then compare a whole model with one vector, and an extra or missing
    // row shows up as well as a wrong value.
    std::vector<std::string> out;
    std::vector<std::int32_t> nodes;
    for (std::int32_t i = 1; i <= m.NUMBER_NODE; ++i) nodes.push_back(i);
    // Node positions may change when the model is renumbered, so the rows are ordered by user
    // number. std::sort leaves equal numbers in no fixed order, so the dump is repeatable only for
    // models whose node numbers are distinct.
    std::sort(nodes.begin(), nodes.end(), [&](auto a, auto b) { return m.NODE_NUMBER(a) < m.NODE_NUMBER(b); });
    for (std::int32_t i : nodes)
        out.push_back(from_cp932(free_line({"node", m.NODE_NUMBER(i), " " + std::string(m.NODE_NAME(i).trimmed()),
                                            m.NODE_COORD(i, 1), m.NODE_COORD(i, 2), m.NODE_COORD(i, 3)})));
    // Elements keep their table order and are not sorted. Springs therefore come after the beams,
    // as the expected list of the small model shows.
    for (std::int32_t e = 1; e <= m.NUMBER_ELEMENT; ++e) {
        std::string release;
        // Each of the twelve release codes becomes one character by adding it to '0', which is
        // readable for codes 0 to 9. The input "100000 000001" comes out as "100000000001".
        for (int k = 1; k <= 12; ++k) release += static_cast<char>('0' + m.ELEMENT_RELEASE(e, k));
        // ELEMENT_NODES holds table positions, so each end goes through NODE_NUMBER to give the
        // user's number. Section and material are printed as stored, that is as positions: element
        // 101 shows "section 3" for the user's section 20.
        out.push_back(from_cp932(free_line(
            {"element", m.ELEMENT_NUMBER(e), " " + std::string(m.ELEMENT_NAME(e).trimmed()), " nodes",
             m.NODE_NUMBER(m.ELEMENT_NODES(e, 1)), m.NODE_NUMBER(m.ELEMENT_NODES(e, 2)),
             m.NODE_NUMBER(m.ELEMENT_NODES(e, 3)), " section", m.ELEMENT_SECTION(e), " material",
             m.ELEMENT_MATERIAL(e), " release " + release})));
    }
    // Both the position and the user number are printed, because the two differ once springs
    // exist: the pseudo section is " section 1 0" and the user's section 10 is " section 2 10".
    for (std::int32_t s = 1; s <= m.NUMBER_SECTION; ++s)
        out.push_back(from_cp932(free_line({"section", s, m.SECTION_NUMBER(s),
                                            " " + std::string(m.SECTION_NAME(s).trimmed()), m.SECTION_AREA(s),
                                            m.SECTION_IY(s), m.SECTION_IZ(s), m.SECTION_J(s)})));
    for (std::int32_t i = 1; i <= m.NUMBER_MATERIAL; ++i)
        out.push_back(from_cp932(free_line({"material", i, m.MATERIAL_NUMBER(i),
                                            " " + std::string(m.MATERIAL_NAME(i).trimmed()), m.MATERIAL_E(i),
                                            m.MATERIAL_NU(i)})));
    return out;
}

// Runs the complete reading on one small input and checks every stage at once: tables, spring
// matrix, given marks, echo records and the order of the progress texts.
TEST_F(ModelReading, SmallModelFillsTheTablesExactly) {
    // The sizes fit exactly: three beams and one spring fill the four elements, and the pseudo
    // section with sections 10, 20 and 30 fills the four sections. A stage that took one entry too
    // many would fail here.
    size_model(3, 4, 1, 1);
    open_input_bytes(read_file_bytes(std::string(ORTELAN_FIXTURE_DIR) +
                                     "/three_nodes_beam_forms_spring_and_type_forms.inp"));
    // A status of -1 means that the reading returned without asking for a stop. The check listing
    // is added to the failure text because it names the refused row.
    ASSERT_EQ(exit_status_of([&] { read_general_model(model, files, state); }), -1) << chk_text();

    // Sections 10, 20, 30 follow the spring pseudo section; [TYPE] 101-102
    // takes section 20 (entry 3) and material 2, E3 by names S30 (entry 4)
    // and STEEL (entry 1), overwriting the long form's positions 2 and 1.
    const std::vector<std::string> expected = {
        " node 1 N1 0 0 0",
        " node 2 N2 10 0 0",
        " node 3 N3 20 0 1.5",
        " element 101 E1 nodes 1 2 3 section 3 material 2 release 100000000001",
        " element 102 E2 nodes 2 3 1 section 3 material 2 release 000000000000",
        " element 103 E3 nodes 1 3 2 section 4 material 1 release 000000010010",
        " element 60001 SP1 nodes 1 3 2 section 1 material -1 release 000000000000",
        " section 1 0 SPRING_ELEMENT 0 0 1e-06 1e-06",
        " section 2 10 S10 0.01 0.0002 0.0003 0.0004",
        " section 3 20 S20 0.02 0.0005 0.0006 0.0007",
        " section 4 30 S30 0.03 0.0008 0.0009 0.001",
        " material 1 1 STEEL 200000000 0.3",
        " material 2 2 CONC 25000000 0.1667",
    };
    EXPECT_EQ(dump_tables(model), expected);

    // The spring's matrix: its six diagonal terms and the two coupling pairs.
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j) {
            // The diagonal runs 1000, 2000, ... 6000. Each coupling value is expected on both
            // sides of the diagonal, 500 at (2,3) and (3,2) and -7.5 at (6,1) and (1,6), so a
            // reader that stored one side alone would fail.
            double want = i == j ? 1000.0 * i : 0.0;
            if ((i == 2 && j == 3) || (i == 3 && j == 2)) want = 500.0;
            if ((i == 6 && j == 1) || (i == 1 && j == 6)) want = -7.5;
            EXPECT_EQ(model.SPRING_ELEMENT_K(1, i, j), want) << i << "," << j;
        }
    // Element 4 is the spring, which comes after the three beams.
    EXPECT_EQ(model.ELEMENT_IMPACT_GROUP(4), 1);

    EXPECT_EQ(state.READ_ERROR_COUNT, 0);
    EXPECT_EQ(state.READ_WARNING_COUNT, 0);
    for (auto mark : {state.COORDINATE_GIVEN, state.ELEMENT_GIVEN, state.TYPE_GIVEN, state.SECTION_GIVEN,
                      state.MATERIAL_GIVEN, state.BOUNDARY_GIVEN, state.LOADS_GIVEN})
        EXPECT_EQ(mark, 1);
    EXPECT_EQ(model.LOAD_CASE_OUTPUT_ORDER(1), 1);

    // Echo records of a node row and of the element forms.
    const std::string tem = tem_text();
    EXPECT_NE(tem.find("         1    N1                       0.000000E+00     0.000000E+00     0.000000E+00\r\n"),
              std::string::npos);
    // The echo keeps the row as it was read: section 2 and material 1 stand here although [TYPE]
    // later changes element 101 to positions 3 and 2. Comparing the echo with the final tables
    // would therefore be wrong.
    EXPECT_NE(tem.find("       101 E1                     1         2         3      2      1  100000 000001\r\n"),
              std::string::npos);
    EXPECT_NE(tem.find("       102 E2                     2         3         1\r\n"), std::string::npos);
    EXPECT_NE(tem.find("       103 E3                     1         3         2    000000 010010\r\n"),
              std::string::npos);
    EXPECT_NE(tem.find("        10 S10          0.10000E-01 0.20000E-03"), std::string::npos);
    // The [TYPE] row is echoed with the user's section number 20, not with the position 3 it is
    // turned into.
    EXPECT_NE(tem.find("       101       102         1        20         2\r\n"), std::string::npos);

    // The stages showed their texts after "データを".
    const std::string log = scripted->log_text();
    EXPECT_NE(log.find("status_text|データを"), std::string::npos);
    // The order of the texts follows the order of the stages: nodes and elements before springs,
    // and the duplicate check before sections and materials.
    EXPECT_LT(log.find("読み込み中：　節点・要素データ変換中"), log.find("読み込み中：　バネ要素"));
    EXPECT_LT(log.find("読み込み中：　要素二重入力チェック"), log.find("読み込み中：　断面・材料定数"));
}

// ---------------------------------------------------------------- [COORDINATE] and [ELEMENT]

TEST_F(ModelReading, ElementErrorsAreListedAndStopAfterTheSprings) {
    size_model(3, 6);
    open_input(
        "T\n"
        "[COORDINATE]\n"
        "1 N1 0 0 0\n"
        "2 N2 1 0\n"            // only X and Y: unknown input
        "2 N2 1 0 0 extra\n"    // a sixth field is ignored
        "[END]\n"
        "[ELEMENT]\n"
        "1 E1 1 2 1 SEC MAT\n"  // section and material as names: read as release codes
        "2 E2 1 2 1 11 000000\n"
        "3 E3 1 2 1 100000 000001\n"
        "[END]\n");
    // This call returns despite the refused rows and leaves their number in state. The spring
    // stage below is the one that stops, so a user sees the errors of both blocks in one run.
    read_coordinate_and_element(model, files, state);
    EXPECT_EQ(model.NUMBER_NODE, 2);
    EXPECT_EQ(model.NODE_COORD(2, 3), 0.0);
    // A refused row takes no place in the table: elements 1 and 2 are dropped and element 3
    // becomes entry 1.
    EXPECT_EQ(model.NUMBER_ELEMENT, 1);
    EXPECT_EQ(model.ELEMENT_NUMBER(1), 3);
    // One short [COORDINATE] row and two [ELEMENT] rows with bad release codes make 3. The row
    // with a sixth field adds nothing.
    EXPECT_EQ(state.READ_ERROR_COUNT, 3);
    EXPECT_EQ(state.TYPE_GIVEN, 0);  // the release form assigns no section

    // The input has no [SPRING_ELEMENT] block at all. The stop comes from the count carried over
    // in state, so the same state object must be passed to both calls.
    EXPECT_EQ(exit_status_of([&] { read_spring_element(model, files, state); }), 1);
    // The whole listing is compared, so an additional message or a changed blank line also fails.
    // The first three entries come from the earlier call, the closing count from the spring stage.
    EXPECT_EQ(chk_text(),
              "\r\n"
              "  112・211.座標[COORDINATE] unknown input \r\n"
              " your input:   2 N2 1 0\r\n"
              "\r\n"
              " 102-113・212部材関連 [ELEMENT] unknown input ELEMENT BOUNDARY\r\n"
              " your input:   1 E1 1 2 1 SEC MAT\r\n"
              "\r\n"
              " 102-113・212部材関連 [ELEMENT] unknown input ELEMENT BOUNDARY\r\n"
              " your input:   2 E2 1 2 1 11 000000\r\n"
              " \r\n"
              " 216.連成バネ SPRING_ELEMENT \r\n"
              " Number of Errors =  3\r\n"
              " \r\n");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find(SPRING_STOP), std::string::npos);
}

// Overflowing the node table must neither write past it nor end the reading: the element block
// behind it is still read and reports its own overflow.
TEST_F(ModelReading, RowsBeyondAFullTableAreErrorsAndTheElementsAreStillRead) {
    size_model(2, 1);
    open_input(
        "T\n[COORDINATE]\n1 N1 0 0 0\n2 N2 1 0 0\n3 N3 2 0 0\n[END]\n"
        "[ELEMENT]\n1 E1 1 2 1\n2 E2 2 1 1\n[END]\n");
    read_coordinate_and_element(model, files, state);
    EXPECT_EQ(model.NUMBER_NODE, 2);
    EXPECT_EQ(model.NUMBER_ELEMENT, 1);
    EXPECT_EQ(state.ELEMENT_GIVEN, 1);  // a table filled exactly is given
    // One node row and one element row are beyond the capacity. Each is counted by itself, and the
    // spring stage then stops on the total.
    EXPECT_EQ(state.READ_ERROR_COUNT, 2);
    const std::string chk = chk_text();
    EXPECT_NE(chk.find("more nodes than the node table holds, MAX of NODE = 2\r\n your input:   3 N3 2 0 0\r\n"),
              std::string::npos)
        << chk;
    EXPECT_NE(chk.find("more elements than the element table holds, MAX of ELEMENT = 1\r\n your input:   2 E2 2 1 1"),
              std::string::npos)
        << chk;
    EXPECT_EQ(exit_status_of([&] { read_spring_element(model, files, state); }), 1);
}

// Node 7 does not exist, and the stop comes with a box text that differs from the three constants
// at the top ("Errors in" instead of "Error in"). This tells the end node check apart from the
// stops of the other stages.
TEST_F(ModelReading, ElementNamingAMissingNodeStopsAtTheEndNodeCheck) {
    size_model(2, 1);
    open_input("T\n[COORDINATE]\n1 N1 0 0 0\n2 N2 1 0 0\n[END]\n[ELEMENT]\n1 E1 1 7 2\n[END]\n");
    EXPECT_EQ(exit_status_of([&] { read_general_model(model, files, state); }), 1);
    EXPECT_NE(chk_text().find("The NODE is not existed, Node =              7"), std::string::npos) << chk_text();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("Errors in Your Data,"), std::string::npos);
}

// ---------------------------------------------------------------- duplicates

TEST_F(ModelReading, DuplicatePairsComeInPairOrderAndStopTheReading) {
    // Three nodes share number 5 and two of them share the name A; the two elements share a name
    // but not a number. Every pair is examined, so three equal numbers give three messages, not
    // two.
    size_model(3, 2);
    open_input(
        "T\n[COORDINATE]\n5 A 0 0 0\n5 B 1 0 0\n5 A 2 0 0\n[END]\n"
        "[ELEMENT]\n1 E 5 5 5\n2 E 5 5 5\n[END]\n");
    EXPECT_EQ(exit_status_of([&] { read_general_model(model, files, state); }), 1);
    const std::string chk = chk_text();
    const std::string number = " 211.節点二重入力Number of node is inputed more than once\r\n";
    const std::string name = " 211.節点名二重入力Name of node is used more than once\r\n";
    // Pairs 1-2 (number), 1-3 (number, name), 2-3 (number); each names node i.
    const std::string expected_nodes = " \r\n" + number + "       **** Inputed Nodes =  5  節点 = A\r\n" +  //
                                       " \r\n" + number + "       **** Inputed Nodes =  5  節点 = A\r\n" +  //
                                       " \r\n" + name + "       **** Inputed Nodes =  5  節点 = A\r\n" +    //
                                       " \r\n" + number + "       **** Inputed Nodes =  5  節点 = B\r\n";
    // The messages are searched as one joined text, which checks their order as well as their
    // presence. A check that listed all numbers first and the names afterwards would fail.
    EXPECT_NE(chk.find(expected_nodes), std::string::npos) << chk;
    EXPECT_EQ(occurrences(chk, "212.要素名二重入力Name of element is used more than once"), 1);
    // Four node messages (three for numbers, one for names) and one for the element name E make 5.
    // Pair 1-3 counts twice because both its number and its name agree.
    EXPECT_NE(chk.find("   [ELEM] [COOR] Number of Errors   =  5\r\n"), std::string::npos);
    EXPECT_EQ(state.READ_ERROR_COUNT, 5);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find(DUPLICATE_STOP), std::string::npos);
    const auto window = scripted->lines(1);
    EXPECT_NE(std::find(window.begin(), window.end(), "    Number of Errors   =  5"), window.end());
}

// ---------------------------------------------------------------- [SPRING_ELEMENT]

TEST_F(ModelReading, SpringNumberingCouplingAndRowErrors) {
    // Room for six elements but two springs, so that the last row meets the spring limit and not
    // the element limit.
    size_model(3, 6, 2);
    open_input(
        "T\n[COORDINATE]\n1 N1 0 0 0\n2 N2 1 0 0\n3 N3 2 0 0\n[END]\n"
        "[ELEMENT]\n70000 B1 1 2 3\n[END]\n"
        "[SPRING_ELEMENT]\n"
        "SPRING_K_IJ 2 3 9.0\n"                     // no spring yet: listed, not counted
        "S1 N1 N2 N3 1 2 3 4 5 6\n"
        "SPRING_K_IJ 2 7 1.0\n"                     // index outside 1..6
        "B1 N1 N2 N3 1 2 3 4 5 6\n"                 // the name of a beam element
        "S2 N1 N9 N3 1 2 3 4 5 6\n"                 // a node that does not exist
        "S3 N1 N2 N3 1 2 3 4 5\n"                   // five stiffness values
        "S4 N1 N2 N3 1 2 3 4 5 6\n"                 // beyond MAX_SPRING 2
        "[END]\n");
    read_coordinate_and_element(model, files, state);
    EXPECT_EQ(exit_status_of([&] { read_spring_element(model, files, state); }), 1);
    // One beam and two springs, although S1 is the one spring row without an error. A row counted
    // as an error can therefore still take a place, so the element count must not be read as the
    // number of good rows.
    EXPECT_EQ(model.NUMBER_ELEMENT, 3);
    // Springs are numbered on from the beams: beam 70000 is followed by 70001 and 70002. In the
    // small model, where the beams end at 103, the first spring gets 60001.
    EXPECT_EQ(model.ELEMENT_NUMBER(2), 70001);
    EXPECT_EQ(model.ELEMENT_NUMBER(3), 70002);
    // A spring element stores minus its spring index as material: -1 for the first, -2 for the
    // second. The sign tells it from a beam, and the value leads to its matrix in
    // SPRING_ELEMENT_K.
    EXPECT_EQ(model.ELEMENT_MATERIAL(3), -2);
    // The coupling row 2 3 9.0 stood before the first spring. It must not be kept back and applied
    // to S1.
    EXPECT_EQ(model.SPRING_ELEMENT_K(1, 2, 3), 0.0);
    // Counted are the index 7, the reused name B1, the missing node N9, the row with five values
    // and the spring beyond the capacity. The coupling row before the first spring is listed but
    // left out of the count.
    EXPECT_EQ(state.READ_ERROR_COUNT, 5);
    const std::string chk = chk_text();
    EXPECT_EQ(occurrences(chk, "  216.連成バネ ERROR\r\n"), 1);
    EXPECT_NE(chk.find("  Unknown input in 216.連成バネ[SPRING_ELEMENT] \r\n    SPRING_K_IJ 2 7 1.0\r\n"),
              std::string::npos);
    EXPECT_NE(chk.find("  216.連成バネ Name of element is used before: \r\n     B1\r\n"), std::string::npos);
    EXPECT_NE(chk.find("  216.連成バネ Node of element is not existed: \r\n    Your input is: N9\r\n"
                       "    S2 N1 N9 N3 1 2 3 4 5 6\r\n"),
              std::string::npos);
    EXPECT_NE(chk.find("    S3 N1 N2 N3 1 2 3 4 5\r\n"), std::string::npos);
    EXPECT_NE(chk.find("MAX of SPRING = 2\r\n    S4 N1"), std::string::npos) << chk;
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find(SPRING_STOP), std::string::npos);
}

// The blank before [SPRING_ELEMENT] hides the header, so the row below it is not read either. This
// is no error: the reading goes on as if the block were absent, and no pseudo section is added.
TEST_F(ModelReading, NoSpringBlockAddsNoSectionAndHeaderMustBeInColumnOne) {
    size_model(2, 2);
    open_input("T\n[COORDINATE]\n1 N1 0 0 0\n2 N2 1 0 0\n[END]\n[ELEMENT]\n1 E1 1 2 1\n[END]\n"
               " [SPRING_ELEMENT]\nS1 N1 N2 N1 1 2 3 4 5 6\n[END]\n");
    read_coordinate_and_element(model, files, state);
    EXPECT_EQ(exit_status_of([&] { read_spring_element(model, files, state); }), -1);
    EXPECT_EQ(model.NUMBER_ELEMENT, 1);
    EXPECT_EQ(model.NUMBER_SECTION, 0);
    // With no spring read, the diagonal term still holds 1.0E100. Code that uses this matrix has
    // to know from the element that a spring exists.
    EXPECT_EQ(model.SPRING_ELEMENT_K(1, 4, 4), 1.0E100);
}

// ---------------------------------------------------------------- [SECTION], [MATERIAL], [TYPE]

// Elements 1..10 named A1-1 .. A1-9 and B-10; sections 1 and 10, one material.
class TypeReading : public ModelReading {
protected:
    // Builds a complete input around the given [TYPE] rows and runs the three readers in the order
    // they depend on. Springs go before the sections because their pseudo section must be entry 1.
    // The text in extra lands ahead of the standard [SECTION] block, so a [SECTION] block given
    // there is found first.
    void read_with(const std::string& type_rows, const std::string& extra = "") {
        // Twelve is the capacity for elements and for sections alike; it leaves room for ten beams
        // and a spring.
        size_model(2, 12);
        std::string text = "T\n[COORDINATE]\n1 N1 0 0 0\n2 N2 1 0 0\n[END]\n[ELEMENT]\n";
        for (int e = 1; e <= 9; ++e) text += std::to_string(e) + " A1-" + std::to_string(e) + " 1 2 1\n";
        text += "10 B-10 1 2 1\n[END]\n" + extra +
                "[SECTION]\n1 ONE 1 1 1 1\n10 TEN 2 2 2 2\n[END]\n[MATERIAL]\n1 M1 1 1\n[END]\n"
                "[TYPE]\n" + type_rows + "[END]\n";
        open_input(text);
        read_coordinate_and_element(model, files, state);
        read_spring_element(model, files, state);
        // Only this last stage is wrapped, so status says nothing about the first two. The text in
        // extra must not contain errors that would stop the spring stage.
        status = exit_status_of([&] { read_type_section_material(model, files, state); });
    }
    // Elements 1..10 that got a section.
    std::vector<std::int32_t> assigned() const {
        // Section 0 means that no [TYPE] row reached the element. The loop ends at 10, so a spring
        // element at position 11, which has the pseudo section, is left out.
        std::vector<std::int32_t> out;
        for (std::int32_t e = 1; e <= 10; ++e)
            if (model.ELEMENT_SECTION(e) != 0) out.push_back(model.ELEMENT_NUMBER(e));
        return out;
    }
    int status = -1;
};

using V = std::vector<std::int32_t>;

// [TYPE] has its own treatment of two names and must not be replaced by the shared range rule.
// Here "A1-2 A1-5 2" runs on to 2 and 4, and a reversed pair selects by prefix; apply_range_rule
// gives just the two named entries in both situations.
TEST_F(TypeReading, RangeForms) {
    struct Case {
        const char* row;
        V expected;
    } cases[] = {
        {"1 10 4 10 1\n", {1, 5, 9}},
        {"1 10 -3 10 1\n", {1, 4, 7, 10}},
        {"10 1 2 10 1\n", {10}},
        {"1 10 0 10 1\n", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},  // increment 0 counts as 1
        {"A1-1 A1-9 -1 TEN M1\n", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"A1-2 A1-5 0 TEN M1\n", {2, 5}},        // two names: the two elements
        {"A1-2 A1-5 2 TEN M1\n", {2, 4}},        // a positive increment runs between them
        {"A1-5 A1-2 0 TEN M1\n", {1, 2, 3, 4, 5, 6, 7, 8, 9}},  // reversed: prefix "A1-"
        {"A1-3 B-10 -1 TEN M1\n", {}},           // no shared first character, last above first: none
        {"B-10 A1-3 -1 TEN M1\n", {10}},         // ... last not above first: the first alone
        {"A1-3 8 1 10 1\n", {3, 4, 5, 6, 7, 8}},  // a name and a number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // All cases share the fixture's objects. The files are closed, and model and state are
        // renewed, because sections assigned by one row would otherwise still count for the next.
        files.close_all();
        model = Model();
        state.clear();
        read_with(c.row);
        // A range that selects nothing, such as A1-3 to B-10 with -1, is not an error: the reading
        // returns normally.
        EXPECT_EQ(status, -1) << chk_text();
        EXPECT_EQ(assigned(), c.expected);
    }
}

TEST_F(TypeReading, SectionNumbersAndNamesToPositions) {
    // Every row covers a single element, so each way of naming a section can be checked by itself.
    // The user numbers 1 and 10 are entries 1 and 2, which makes a mix-up of number and position
    // visible.
    read_with("1 1 0 10 1\n2 2 0 1 1\n3 3 0 77 1\n4 4 0 ONE M1\n5 5 0 10 M1\n");
    EXPECT_EQ(status, -1);
    EXPECT_EQ(model.ELEMENT_SECTION(1), 2);   // number 10 is entry 2
    EXPECT_EQ(model.ELEMENT_SECTION(2), 1);
    EXPECT_EQ(model.ELEMENT_SECTION(3), 77);  // no such number: used as a position
    EXPECT_EQ(model.ELEMENT_SECTION(4), 1);
    // Section by number and material by name in one row: the two fields are resolved
    // independently.
    EXPECT_EQ(model.ELEMENT_SECTION(5), 2);
    EXPECT_EQ(model.ELEMENT_MATERIAL(5), 1);
    EXPECT_EQ(state.TYPE_GIVEN, 1);
}

// With springs present the user's sections move up by one. Number 1 has to be looked up as a
// number and give entry 2; taken as a position it would give the pseudo section with zero area.
TEST_F(TypeReading, WithSpringsSectionOneIsTheUsersNeverThePseudoSection) {
    const std::string springs = "[SPRING_ELEMENT]\nSP N1 N2 N1 1 2 3 4 5 6\n[END]\n";
    read_with("1 1 0 1 1\n2 2 0 SPRING_ELEMENT M1\n3 3 0 0 1\n", springs);
    // The pseudo section, ONE and TEN. The assertion ends the test on failure because the checks
    // below rely on these positions.
    ASSERT_EQ(model.NUMBER_SECTION, 3);
    EXPECT_EQ(model.SECTION_NAME(1), "SPRING_ELEMENT");
    EXPECT_EQ(model.ELEMENT_SECTION(11), 1);  // the spring element keeps it
    EXPECT_EQ(model.ELEMENT_SECTION(1), 2);   // the user's section 1
    EXPECT_EQ(model.SECTION_AREA(2), 1.0);
    // The pseudo section itself carries number 0, so a plain search by number would find it. The
    // element has to stay without a section.
    EXPECT_EQ(model.ELEMENT_SECTION(3), 0);   // number 0 does not find the pseudo section either
    // The pseudo section cannot be named.
    EXPECT_EQ(status, 1);
    EXPECT_NE(chk_text().find(" [TYPE] unknown input \r\n your input:   2 2 0 SPRING_ELEMENT M1"), std::string::npos);
}

TEST_F(ModelReading, WithSpringsANumberNoSectionHoldsNeverFallsBackToThePseudoSection) {
    // Two beams and one spring fill the three elements; the pseudo section, TEN and TWENTY fill
    // the three sections.
    size_model(2, 3);
    open_input(
        "T\n[COORDINATE]\n1 N1 0 0 0\n2 N2 1 0 0\n[END]\n[ELEMENT]\n1 E1 1 2 1\n2 E2 1 2 1\n[END]\n"
        "[SPRING_ELEMENT]\nSP N1 N2 N1 1 2 3 4 5 6\n[END]\n"
        "[SECTION]\n10 TEN 1 1 1 1\n20 TWENTY 1 1 1 1\n[END]\n[MATERIAL]\n1 M1 1 1\n[END]\n"
        "[TYPE]\n1 1 0 1 1\n2 2 0 3 1\n[END]\n");
    read_coordinate_and_element(model, files, state);
    read_spring_element(model, files, state);
    ASSERT_EQ(exit_status_of([&] { read_type_section_material(model, files, state); }), -1);
    // Number 1 is held by no section, and position 1 is the spring elements'
    // pseudo section: the element gets no section (the model check reports
    // it) instead of A = 0 and Iy = 0. Position 3 is a user section.
    EXPECT_EQ(model.ELEMENT_SECTION(1), 0);
    // No section has number 3, so it is used as a position: entry 1 is the pseudo section, 2 is
    // TEN and 3 is TWENTY.
    EXPECT_EQ(model.ELEMENT_SECTION(2), 3);
    EXPECT_EQ(model.ELEMENT_SECTION(3), 1);
}

// An error in [SECTION] does not keep [TYPE] from being read; the stop comes once, with the sum of
// the blocks.
TEST_F(TypeReading, ErrorsOfTheThreeBlocksStopTogether) {
    read_with("A1-1 A1-2 0 TEN NOMAT\nXX A1-2 0 TEN M1\n",
              "[SECTION]\n0 ZERO 1 1 1 1\n[END]\n");  // the first [SECTION] block is read
    EXPECT_EQ(status, 1);
    const std::string chk = chk_text();
    EXPECT_NE(chk.find(" -------------------------   Check  [SECTION]  ------------------------- \r\n"),
              std::string::npos);
    EXPECT_NE(chk.find("  Error in 121.断面定数[SECTION_GENERAL],  i>=1\r\n      MAX of SECTION   = 12\r\n"
                       "      INPUT SECTION  i = 0\r\n"),
              std::string::npos)
        << chk;
    EXPECT_EQ(occurrences(chk, " [TYPE] unknown input "), 2);
    // One section row with number 0 and two [TYPE] rows. TEN is unknown too, since its block was
    // not read, but each [TYPE] row is still counted once.
    EXPECT_NE(chk.find("   [TYPE] [SECTION] [MATERIAL] Number of Errors =  3\r\n"), std::string::npos);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find(TYPE_STOP), std::string::npos);
    EXPECT_EQ(model.NUMBER_SECTION, 0);
    // The mark records that the block was present, not that it filled anything: it is 1 while the
    // table is empty. NUMBER_SECTION has to be checked separately.
    EXPECT_EQ(state.SECTION_GIVEN, 1);
}

TEST_F(ModelReading, SectionRowsBeyondTheCapacityAreErrors) {
    size_model(2, 1);
    open_input("T\n[SECTION]\n1 A 1 1 1 1\n2 B 1 1 1 1\n[END]\n");
    // Called without exit_status_of: this reader counts its errors in state and returns, leaving
    // the stop to its caller.
    read_section(model, files, state);
    EXPECT_EQ(model.NUMBER_SECTION, 1);
    EXPECT_EQ(state.READ_ERROR_COUNT, 1);
    EXPECT_NE(chk_text().find("more rows than MAX of SECTION\r\n      MAX of SECTION   = 1\r\n"), std::string::npos);
}

// ---------------------------------------------------------------- prescribed displacements

TEST_F(ModelReading, PrescribedDisplacementsOnFreeDegreesOfFreedomWarnOncePerCase) {
    // The tables are filled in code and the input holds a title line alone, so the rule is tested
    // without any block reader.
    size_model(2, 1, 1, 3);
    open_input("T\n");
    model.NUMBER_NODE = 2;
    model.NUMBER_LOAD_CASE = 3;
    model.NODE_NUMBER(1) = 11;
    model.NODE_NUMBER(2) = 12;
    model.NODE_NAME(2) = "N12";
    model.LOAD_CASE_NAME(1) = "C1";
    model.LOAD_CASE_NAME(3) = "C3";
    // Degrees of freedom are numbered through all nodes as 6 * (node - 1) + direction, which gives
    // 9 for uz, 6 for rz and 7 for ux.
    const std::int32_t uz = 6 + 3;   // node 2, UZ
    const std::int32_t rz = 6;       // node 1, RZ (fixed)
    const std::int32_t ux = 6 + 1;   // node 2, UX: too small
    model.PRESCRIBED_DISP(uz, 1) = 0.01;
    // The size counts, not the sign: -1.0E-20 is still a prescribed displacement, while 1.0E-21 on
    // ux below is taken as none. The pair fixes where the limit lies.
    model.PRESCRIBED_DISP(uz, 3) = -1.0E-20;
    model.PRESCRIBED_DISP(rz, 2) = 0.5;
    model.BOUNDARY_CODE(rz) = 1;
    model.PRESCRIBED_DISP(ux, 2) = 1.0E-21;
    apply_prescribed_displacement_codes(model, files, state);
    // Both warnings belong to uz, for cases 1 and 3. The second is due although case 1 already
    // turned the code into 2, so the test for a free direction cannot rely on the code as changed
    // along the way. The fixed rz changes from 1 to 2 without a warning.
    EXPECT_EQ(state.READ_WARNING_COUNT, 2);
    EXPECT_EQ(model.BOUNDARY_CODE(uz), 2);
    EXPECT_EQ(model.BOUNDARY_CODE(rz), 2);
    EXPECT_EQ(model.BOUNDARY_CODE(ux), 0);
    // Names are written at fixed width, the case name in 20 columns, so the blanks after C1 belong
    // to the record. Comparing from the first byte also shows that case 1 is reported first.
    const std::string first = "  #Warning:  The node of ID = 12  節点=N12       DIRECTION = 3\r\n"
                              "            is changed to be a fixed boundary condition\r\n"
                              "            for load case  =C1                  \r\n" +
                              std::string(34, ' ') + "\r\n";
    EXPECT_EQ(out_text().substr(0, first.size()), first);
    EXPECT_EQ(occurrences(out_text(), "#Warning:"), 2);
    // The check listing has the same warnings without the "#". The two blanks in front of
    // "Warning" in the search text keep the marked form from matching.
    EXPECT_EQ(occurrences(chk_text(), "  Warning:  The node of ID = 12"), 2);
}

}  // namespace
}  // namespace ortelan
