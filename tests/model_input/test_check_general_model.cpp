// The model check after the reading: required blocks, references, constants,
// nodes, element node lists, duplicates, third points and overlaps; the boxes
// it shows and the flag it returns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/model.h"
#include "model_input/check_general_model.h"
#include "model_input/read_spring_element.h"
#include "model_input/read_general_model.h"
#include "model_reading_fixture.h"

namespace ortelan::test {
namespace {

// Two beams along X with a third point beside them; the third point's node is
// used by no element end.
const char* const COORDINATES = "[COORDINATE]\n1 N1 0.0 0.0 0.0\n2 N2 5.0 0.0 0.0\n3 N3 10.0 0.0 0.0\n4 N4 5.0 3.0 0.0\n";
const char* const ELEMENTS = "[ELEMENT]\n1 E1 1 2 4\n2 E2 2 3 4\n";
const char* const REST =
    "[BOUNDARY]\nN1 N1 0 ALL\nN3 N3 0 ALL\n[END]\n"
    "[LOAD_NODE]\nD N2 N2 0 FZ -10.0\n[END]\n"
    "[SECTION]\n1 S1 0.01 0.0002 0.0003 0.0004\n[END]\n"
    "[MATERIAL]\n1 STEEL 2.0E8 0.3\n[END]\n"
    "[TYPE]\n1 99 1 1 1\n[END]\n";

class ModelCheck : public ModelReading {
protected:
    // Reads the model made of the given coordinate and element rows (each
    // block without its end line) and the rest of the base model.
    void read(const std::string& coordinates, const std::string& elements, const std::string& rest = REST) {
        size_model(20, 20, 1, 4);
        open_input("MODEL CHECK\n" + coordinates + "[END]\n" + elements + "[END]\n" + rest);
        ASSERT_EQ(exit_status_of([&] { read_general_model(model, files, state); }), -1) << chk_text();
        scripted->clear_log();
    }
    bool check(bool model_3d = true, bool grid = false) {
        return check_general_model(model, files, state, model_3d, grid);
    }
    bool editor_ran() const { return scripted->log_text().find("run_editor") != std::string::npos; }
    // The index of the node with this user number.
    std::int32_t node(std::int32_t number) const {
        for (std::int32_t i = 1; i <= model.NUMBER_NODE; ++i)
            if (model.NODE_NUMBER(i) == number) return i;
        return -1;
    }
};

TEST_F(ModelCheck, CleanModelPassesWithoutBoxOrEditor) {
    read(COORDINATES, ELEMENTS);
    EXPECT_FALSE(check());
    EXPECT_EQ(state.READ_ERROR_COUNT, 0);
    EXPECT_EQ(state.READ_WARNING_COUNT, 0);
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(editor_ran());
    // A node used only as a third point is not unused.
    EXPECT_EQ(chk_text().find("is not associated"), std::string::npos);
    EXPECT_NE(chk_text().find("   Number of Errors   =  0"), std::string::npos);
}

TEST_F(ModelCheck, MissingLoadBlocksStopBeforeTheOtherSteps) {
    const std::string no_loads =
        "[BOUNDARY]\nN1 N1 0 ALL\nN3 N3 0 ALL\n[END]\n[SECTION]\n1 S1 0.01 0.0002 0.0003 0.0004\n[END]\n"
        "[MATERIAL]\n1 STEEL 2.0E8 0.3\n[END]\n[TYPE]\n1 99 1 1 1\n[END]\n";
    // The same node twice would be an error of a later step.
    read(COORDINATES + std::string("5 N5 0.0 0.0 0.0\n"), ELEMENTS, no_loads);
    EXPECT_TRUE(check());
    EXPECT_EQ(state.READ_ERROR_COUNT, 1);
    const std::string chk = chk_text();
    EXPECT_NE(chk.find("Error:  [DISPLACEMENT] & [LOAD]  is not being inputed. "), std::string::npos);
    EXPECT_EQ(chk.find("Node i = Node j"), std::string::npos);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("PRESS <ENTER> KEY TO Exit ...|Error in Your Data, See *.chk & Correct *.abd"),
              std::string::npos);
    EXPECT_TRUE(editor_ran());
}

TEST_F(ModelCheck, GeneratedGridModelNeedsNoLoadBlocks) {
    const std::string no_loads =
        "[BOUNDARY]\nN1 N1 0 ALL\nN3 N3 0 ALL\n[END]\n[SECTION]\n1 S1 0.01 0.0002 0.0003 0.0004\n[END]\n"
        "[MATERIAL]\n1 STEEL 2.0E8 0.3\n[END]\n[TYPE]\n1 99 1 1 1\n[END]\n";
    read(COORDINATES, ELEMENTS, no_loads);
    EXPECT_FALSE(check(true, true));
    EXPECT_EQ(state.READ_ERROR_COUNT, 0);
}

// Findings of one kind each: the rows added to the base model, whether it is
// an error or a warning, and a line the check listing must hold.
struct Finding {
    const char* what;
    std::string coordinates;
    std::string elements;
    int errors;
    int warnings;
    const char* listed;
};

class ModelCheckFindings : public ModelCheck, public ::testing::WithParamInterface<Finding> {};

TEST_P(ModelCheckFindings, AreCountedAndListed) {
    const Finding& f = GetParam();
    read(f.coordinates, f.elements);
    const bool stop = check();
    EXPECT_EQ(state.READ_ERROR_COUNT, f.errors) << chk_text();
    EXPECT_EQ(state.READ_WARNING_COUNT, f.warnings) << chk_text();
    if (f.listed[0] != '\0') {
        EXPECT_NE(chk_text().find(f.listed), std::string::npos) << chk_text();
    }
    // Errors stop; warnings alone are answered with the default No.
    EXPECT_EQ(stop, f.errors > 0);
    EXPECT_EQ(editor_ran(), f.errors + f.warnings > 0);
    if (f.errors == 0 && f.warnings > 0) {
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_NE(boxes()[0].find("|yes_no|information|default=2|"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelCheckFindings,
    ::testing::Values(
        Finding{"coincident", std::string(COORDINATES) + "5 N5 10.0 0.0 0.0\n", std::string(ELEMENTS) + "3 E3 3 5 4\n",
                1, 1, "Warning **** Node i = Node j "},
        Finding{"near but not coincident", std::string(COORDINATES) + "5 N5 0.0 0.0 1.0E-9\n6 N6 0.0 1.0 0.0\n",
                std::string(ELEMENTS) + "3 E3 5 6 4\n", 0, 0, ""},
        Finding{"unused node", std::string(COORDINATES) + "5 N5 7.0 7.0 7.0\n", ELEMENTS, 0, 1,
                "Warning **** Node i is not associated with any Element,    i= 5  節点=N5"},
        // E3 also lies along E1 and E2: two pair warnings and one triple.
        Finding{"third point on the axis", COORDINATES, std::string(ELEMENTS) + "3 E3 1 3 2\n", 1, 3,
                "Error **** 要素の第３点(k点) 入力エラー!"},
        Finding{"reversed duplicate", COORDINATES, std::string(ELEMENTS) + "3 E3 2 1 4\n", 1, 1,
                "Error **** Element J is the same as Element K)"},
        Finding{"same way from a shared node", std::string(COORDINATES) + "5 N5 2.0 0.0 0.0\n",
                std::string(ELEMENTS) + "3 E3 1 5 4\n", 0, 1, "(2 element are in A LINE)"},
        Finding{"same node twice", COORDINATES, std::string(ELEMENTS) + "3 E3 1 1 4\n", 2, 0,
                "Error **** Node 1,2, & 3 is mistake for  Element  J,    J= 3"}),
    [](const ::testing::TestParamInfo<Finding>& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

TEST_F(ModelCheck, ZeroLengthElementIsAnErrorAndNotAlsoAThirdPointError) {
    read(std::string(COORDINATES) + "5 N5 10.0 0.0 0.0\n", std::string(ELEMENTS) + "3 E3 3 5 4\n");
    EXPECT_TRUE(check());
    const std::string chk = chk_text();
    EXPECT_NE(chk.find("Error **** Node 1 and 2 are at the same point for Element,    J= 3"), std::string::npos);
    EXPECT_EQ(chk.find("k点"), std::string::npos);
    EXPECT_EQ(state.READ_ERROR_COUNT, 1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("PRESS <OK> KEY TO Exit ...|Error in Your Data, See *.chk & Correct *.ABD"),
              std::string::npos);
}

TEST_F(ModelCheck, CoincidentPairsAreReportedOncePerPairInOrder) {
    // Nodes 5, 6 and 7 all stand on N1; 8 stands on N3.
    read(std::string(COORDINATES) + "5 N5 0.0 0.0 0.0\n6 N6 0.0 0.0 0.0\n7 N7 0.0 0.0 0.0\n8 N8 10.0 0.0 0.0\n",
         std::string(ELEMENTS) + "3 E3 5 4 2\n4 E4 6 4 2\n5 E5 7 4 2\n6 E6 8 4 2\n");
    check();
    const std::string chk = chk_text();
    EXPECT_EQ(occurrences(chk, "Warning **** Node i = Node j "), 7);
    // Node indices follow the renumbering: list the pairs in index order and
    // compare them with the listing's order.
    std::vector<std::pair<std::int32_t, std::int32_t>> expected;
    for (std::int32_t i = 1; i <= model.NUMBER_NODE; ++i)
        for (std::int32_t j = i + 1; j <= model.NUMBER_NODE; ++j) {
            const double d = std::abs(model.NODE_COORD(i, 1) - model.NODE_COORD(j, 1)) +
                             std::abs(model.NODE_COORD(i, 2) - model.NODE_COORD(j, 2)) +
                             std::abs(model.NODE_COORD(i, 3) - model.NODE_COORD(j, 3));
            if (d == 0.0) expected.emplace_back(model.NODE_NUMBER(i), model.NODE_NUMBER(j));
        }
    std::size_t at = 0;
    for (const auto& [a, b] : expected) {
        const std::string pair = "  Node i= " + std::to_string(a) + "  節点=N" + std::to_string(a) + "\r\n" +
                                 "   Node j= " + std::to_string(b);
        const std::size_t found = chk.find(pair, at);
        ASSERT_NE(found, std::string::npos) << pair;
        at = found;
    }
}

TEST_F(ModelCheck, ThreeElementsOnOneLineAreWarned) {
    // E3 (N1-N5) and E4 (N5-N2) lie on E1 (N1-N2).
    read(std::string(COORDINATES) + "5 N5 2.0 0.0 0.0\n", std::string(ELEMENTS) + "3 E3 1 5 4\n4 E4 5 2 4\n");
    check();
    EXPECT_NE(chk_text().find("(3 element are in A LINE)"), std::string::npos) << chk_text();
}

TEST_F(ModelCheck, GridSectionWarningsUseTheLimitNotTheMessage) {
    read(COORDINATES, ELEMENTS);
    model.SECTION_IY(1) = 1.05E-6;  // below 1.1E-6 although the message says 1.0E-6
    EXPECT_FALSE(check(true, true));
    EXPECT_EQ(state.READ_ERROR_COUNT, 0);
    // The section's own warning and the one for the whole model.
    EXPECT_EQ(state.READ_WARNING_COUNT, 2);
    EXPECT_NE(chk_text().find("警告： 部材の剛度Iyは1.0E-6以下です．  断面名=S1"), std::string::npos);
}

// Section stiffness warnings: A = 1.0E-6 and Iy = 1.0E-6 (at or below the
// limit), Iz real, the roles of Iy and Iz exchanged by the section flag.
struct SectionCase {
    const char* what;
    bool model_3d, grid, exchanged;
    std::vector<const char*> warnings;  // the warning lines, in listing order
};

class SectionWarnings : public ModelCheck, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(SectionWarnings, FollowTheRolesAndTheKindOfAnalysis) {
    const SectionCase& c = GetParam();
    read(COORDINATES, ELEMENTS);
    model.SECTION_AREA(1) = 1.0E-6;
    model.SECTION_IY(1) = 1.0E-6;
    model.SECTION_IZ(1) = 3.0E-4;
    model.SECTION_FLAG(1) = c.exchanged ? LOGICAL_TRUE : LOGICAL_FALSE;
    EXPECT_FALSE(check(c.model_3d, c.grid));
    EXPECT_EQ(state.READ_ERROR_COUNT, 0);
    EXPECT_EQ(state.READ_WARNING_COUNT, static_cast<int>(c.warnings.size())) << chk_text();
    const std::string chk = chk_text();
    std::size_t at = 0;
    for (const char* line : c.warnings) {
        const std::size_t found = chk.find(std::string("\r\n ") + line + "\r\n", at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << chk;
        at = found + 1;
    }
    // Warnings alone: the Yes/No box, No preselected, and its texts.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("Press <Yes> to Exit, <No> to Continue ...|Warning in Your Data, Do you want to Exit & "
                              "Correct *.ABD ! (detail see *.chk) \\n\\n<はい>： 終了；　　<いいえ>：継続|yes_no|"
                              "information|default=2|"),
              std::string::npos)
        << boxes()[0];
}

const char* const SMALL_IY = "警告： 部材の剛度Iyは1.0E-6以下です．  断面名=S1";
const char* const SMALL_A = "警告： 部材の面積は1.0E-6以下です．  断面名=S1";
const char* const SMALL_IZ = "警告： 部材の剛度Izは1.0E-6以下です．  断面名=S1";
const char* const NO_REAL_IY = "警告： 全て部材の剛度Iyは1.0E-6以下です．";
const char* const NO_REAL_A = "警告： 全て部材の面積は1.0E-6以下です．";
const char* const NO_REAL_IZ = "警告： 全て部材の剛度Izは1.0E-6以下です．";

INSTANTIATE_TEST_SUITE_P(
    Cases, SectionWarnings,
    ::testing::Values(SectionCase{"grid_3d", true, true, false, {SMALL_IY, SMALL_A, NO_REAL_IY, NO_REAL_A}},
                      SectionCase{"grid_3d_exchanged", true, true, true, {SMALL_A, SMALL_IZ, NO_REAL_A, NO_REAL_IZ}},
                      SectionCase{"general_3d", true, false, false, {NO_REAL_IY, NO_REAL_A}},
                      SectionCase{"grid_plane", false, true, true, {SMALL_IY, NO_REAL_IY}},
                      SectionCase{"general_plane", false, false, false, {NO_REAL_IY}}),
    [](const ::testing::TestParamInfo<SectionCase>& info) { return std::string(info.param.what); });

TEST_F(ModelCheck, ZeroConstantsAreErrors) {
    read(COORDINATES, ELEMENTS);
    model.MATERIAL_NU(1) = 0.0;
    model.SECTION_J(1) = 0.0;
    EXPECT_TRUE(check());
    EXPECT_EQ(state.READ_ERROR_COUNT, 2);
    const std::string chk = chk_text();
    EXPECT_NE(chk.find(" Error: E or G or ν of MATERIAL is 0  Material NO =  1"), std::string::npos);
    EXPECT_NE(chk.find(" Error: AREA or Iy or Iz or J is 0.0  Section NO =  1"), std::string::npos);
}

// A negative constant is no missing one: the error says it is negative.
TEST_F(ModelCheck, NegativeConstantsAreErrorsThatSaySo) {
    read(COORDINATES, ELEMENTS);
    model.MATERIAL_E(1) = -2.0e8;
    model.SECTION_AREA(1) = -0.05;
    EXPECT_TRUE(check());
    EXPECT_EQ(state.READ_ERROR_COUNT, 2);
    const std::string chk = chk_text();
    EXPECT_NE(chk.find(" Error: E or G or ν of MATERIAL is negative  Material NO =  1"), std::string::npos) << chk;
    EXPECT_NE(chk.find(" Error: AREA or Iy or Iz or J is negative  Section NO =  1"), std::string::npos) << chk;
    EXPECT_EQ(chk.find(" is 0"), std::string::npos) << chk;
}

// A spring element holds its matrix row in place of a material. An element of
// the long [ELEMENT] form that names the springs' section (position 1 once
// there is a spring) with a negative material gets no matrix from that: its
// material is unknown, whatever row the number would name.
class NegativeMaterialOnTheSpringSection : public ModelCheck, public ::testing::WithParamInterface<const char*> {};

TEST_P(NegativeMaterialOnTheSpringSection, IsAnErrorOutsideTheSprings) {
    const std::string springs = "[SPRING_ELEMENT]\nSP1 N2 N4 N1 1000 2000 3000 4000 5000 6000\n[END]\n";
    read(COORDINATES, std::string(ELEMENTS) + "100 E100 3 4 1 1 " + GetParam() + " 000000 000000\n",
         springs + REST);
    ASSERT_EQ(model.ELEMENT_MATERIAL(4), -1);  // the spring element, row 1
    EXPECT_TRUE(check());
    // The row names the springs' section (position 1) and a negative
    // material: both are reported, the spring element itself is not.
    EXPECT_EQ(state.READ_ERROR_COUNT, 2) << chk_text();
    const std::string chk = chk_text();
    EXPECT_NE(chk.find(" Error: The Material of  ELEMENT is unknown, ELEMENT NO. =  100"), std::string::npos) << chk;
    EXPECT_EQ(chk.find("ELEMENT NO. =  60001"), std::string::npos) << chk;
}

INSTANTIATE_TEST_SUITE_P(Materials, NegativeMaterialOnTheSpringSection,
                         ::testing::Values("-1", "-2", "-2147483648"));

TEST_F(ModelCheck, BeamGivenTheSpringSectionIsAnError) {
    const std::string springs = "[SPRING_ELEMENT]\nSP1 N2 N4 N1 1000 2000 3000 4000 5000 6000\n[END]\n";
    read(COORDINATES, std::string(ELEMENTS) + "100 E100 3 4 1 1 1 000000 000000\n", springs + REST);
    ASSERT_TRUE(is_spring_pseudo_section(model, 1));
    EXPECT_TRUE(check());
    EXPECT_EQ(state.READ_ERROR_COUNT, 1) << chk_text();
    const std::string chk = chk_text();
    EXPECT_NE(chk.find(" Error: The Section of  ELEMENT is unknown, ELEMENT NO. =  100"), std::string::npos) << chk;
    EXPECT_EQ(chk.find("ELEMENT NO. =  60001"), std::string::npos) << chk;
}

TEST_F(ModelCheck, WarningsAnsweredYesAbandonTheRun) {
    read(std::string(COORDINATES) + "5 N5 7.0 7.0 7.0\n", ELEMENTS);
    scripted->script_message_answer(MessageAnswer::Yes);
    EXPECT_TRUE(check());
    EXPECT_EQ(state.READ_ERROR_COUNT, 0);
    EXPECT_TRUE(editor_ran());
}

TEST_F(ModelCheck, GridNodesAboveTheGeneratorLimitAreNotUnused) {
    read(std::string(COORDINATES) + "900001 X1 7.0 7.0 7.0\n", ELEMENTS);
    EXPECT_FALSE(check(true, true));
    EXPECT_EQ(chk_text().find("is not associated"), std::string::npos);
}

}  // namespace
}  // namespace ortelan::test
