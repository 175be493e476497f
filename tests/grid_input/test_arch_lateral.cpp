// Lateral bracing of the stiffening girders and of the arch: the centre node
// and its reuse, the middle cross-beam halves, the diagonals each mark asks
// for, the checks of the row with their records, the corners without a node,
// and the names the general model reading accepts or refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "grid_input/arch_fixture.h"
#include "grid_input/arch_reading.h"
#include "model/lookup.h"

namespace ortelan::test {
namespace {

using Ends = std::array<std::int32_t, 4>;  // element number, I, J, K

const std::string SECTIONS =
    "[SECTION]\nLAT 0.01 1.0E-4 2.0E-4 3.0E-4\nMID 0.02 4.0E-4 5.0E-4 6.0E-4\nCOL 0.03 1.0E-3 1.0E-3 1.0E-3\n"
    "[END_SECTION]\n";

// An AR_Gi_COLUMN row at cross beam `s` with one column line per girder
// (`segments` segments of 2.0 on 5.0 below the deck, the last taking the rest).
std::string column_row(const std::string& s, std::int32_t girders, std::int32_t segments = 1) {
    std::string rows = "AR_Gi_COLUMN " + s + " NONE NONE NONE NONE 000000\n";
    for (std::int32_t g = 1; g <= girders; ++g) {
        rows += "G" + std::to_string(g) + " COL STEEL 5.0 " + std::to_string(segments);
        for (std::int32_t j = 1; j < segments; ++j) rows += " 1.0";
        rows += "\n";
    }
    return rows;
}

class ArchLateral : public ArchTest {
protected:
    // `ng` girders on cross beams S1..S4 (X 0, 12.5, 25, 37.5) with the
    // sections LAT and MID; the exit status of the generation.
    int run(const std::string& rows, std::int32_t ng = 3) {
        make_arch_grid(ng, 4);
        return generate_arch(rows, true, SECTIONS);
    }

    std::int32_t section(std::string_view name) const {
        return find_line_index_silently(name, model.NUMBER_SECTION, model.SECTION_NAME);
    }
    std::int32_t steel() const { return find_line_index_silently("STEEL", model.NUMBER_MATERIAL, model.MATERIAL_NAME); }
    // The names of the bracing members and centres made (UTF-8).
    std::vector<std::string> bracing_elements() const { return bracing(element_names()); }
    std::vector<std::string> bracing_nodes() const { return bracing(node_names()); }
    // The check listing's lines that hold `utf8`.
    std::vector<std::string> chk_lines_with(std::string_view utf8) {
        std::vector<std::string> found;
        for (const std::string& l : utf8_chk_lines())
            if (l.find(utf8) != std::string::npos) found.push_back(l);
        return found;
    }

private:
    static std::vector<std::string> bracing(const std::vector<std::string>& names) {
        std::vector<std::string> found;
        for (const std::string& n : names)
            if (n.starts_with("横構") || n.starts_with("横桁")) found.push_back(n);
        return found;
    }
};

TEST_F(ArchLateral, WithoutMarkOrMiddleEachPanelHasItsCentreAndFourDiagonals) {
    ASSERT_EQ(run("GIRDER_LATERAL S2 S3 LAT STEEL NONE NONE NONE\n"), -1) << chk_text();
    // The centre is the mean of the four corners, numbered from the front.
    for (const std::int32_t g : {1, 2}) {
        const std::string gn = "G" + std::to_string(g);
        SCOPED_TRACE(gn);
        EXPECT_EQ(node_number("横構" + gn + "-S2"), 500000 + 1000 * g + 2);
        const auto p = node_point("横構" + gn + "-S2");
        EXPECT_DOUBLE_EQ(p[0], 18.75);
        EXPECT_DOUBLE_EQ(p[1], 2.5 * (g - 1) + 1.25);
        EXPECT_DOUBLE_EQ(p[2], 1.25);
    }
    const std::int32_t c1 = 501002;
    const std::int32_t c2 = 502002;
    EXPECT_EQ(bracing_elements(),
              (std::vector<std::string>{"横構左UG1-S2", "横構右BG1-S2", "横構左BG1-S2", "横構右UG1-S2", "横構左UG2-S2",
                                        "横構右BG2-S2", "横構左BG2-S2", "横構右UG2-S2"}));
    EXPECT_EQ(element_row("横構左UG1-S2"), (Ends{550001, 1002, c1, 1003}));
    EXPECT_EQ(element_row("横構右BG1-S2"), (Ends{550002, c1, 2003, 1003}));
    EXPECT_EQ(element_row("横構左BG1-S2"), (Ends{550003, 2002, c1, 1002}));
    EXPECT_EQ(element_row("横構右UG1-S2"), (Ends{550004, c1, 1003, 1002}));
    EXPECT_EQ(element_row("横構左UG2-S2"), (Ends{550005, 2002, c2, 2003}));
    EXPECT_EQ(element_row("横構右UG2-S2"), (Ends{550008, c2, 2003, 2002}));
    const std::int32_t e = element("横構右BG2-S2");
    EXPECT_EQ(model.ELEMENT_SECTION(e), section("LAT"));
    EXPECT_EQ(model.ELEMENT_MATERIAL(e), steel());
    for (std::int32_t k = 1; k <= 12; ++k) EXPECT_EQ(model.ELEMENT_RELEASE(e, k), 0);
}

TEST_F(ArchLateral, FrontMarkedWithTheMiddleOnTheFrontMakesTheHalvesAndTwoDiagonals) {
    ASSERT_EQ(run("GIRDER_LATERAL +S2 S3 LAT STEEL S2 MID STEEL\n", 2), -1) << chk_text();
    // The apex lies on the front cross beam, midway between its corners.
    const std::int32_t c = node_number("横構G1-S2");
    EXPECT_EQ(c, 501002);
    const auto p = node_point("横構G1-S2");
    EXPECT_DOUBLE_EQ(p[0], 12.5);
    EXPECT_DOUBLE_EQ(p[1], 1.25);
    EXPECT_EQ(bracing_elements(),
              (std::vector<std::string>{"横桁UG1-S2", "横桁LG1-S2", "横構右BG1-S2", "横構右UG1-S2"}));
    EXPECT_EQ(element_row("横桁UG1-S2"), (Ends{500001, 1002, c, 1003}));
    EXPECT_EQ(element_row("横桁LG1-S2"), (Ends{500002, c, 2002, 2003}));
    EXPECT_EQ(element_row("横構右BG1-S2"), (Ends{550001, c, 2003, 1003}));
    EXPECT_EQ(element_row("横構右UG1-S2"), (Ends{550002, c, 1003, 1002}));
    EXPECT_EQ(model.ELEMENT_SECTION(element("横桁LG1-S2")), section("MID"));
    EXPECT_EQ(model.ELEMENT_SECTION(element("横構右UG1-S2")), section("LAT"));
}

TEST_F(ArchLateral, BackMarkedWithTheMiddleOnTheBackAndNoMiddleSectionMakesTwoDiagonals) {
    ASSERT_EQ(run("GIRDER_LATERAL S2 +S3 LAT STEEL S3 NONE NONE\n", 2), -1) << chk_text();
    // Named and numbered after the middle cross beam.
    const std::int32_t c = node_number("横構G1-S3");
    EXPECT_EQ(c, 501003);
    EXPECT_DOUBLE_EQ(node_point("横構G1-S3")[0], 25.0);
    EXPECT_EQ(bracing_elements(), (std::vector<std::string>{"横構左UG1-S3", "横構左BG1-S3"}));
    EXPECT_EQ(element_row("横構左UG1-S3"), (Ends{550001, 1002, c, 1003}));
    EXPECT_EQ(element_row("横構左BG1-S3"), (Ends{550002, 2002, c, 1002}));
}

TEST_F(ArchLateral, BothNamesMarkedCountAsTheBackMarked) {
    ASSERT_EQ(run("GIRDER_LATERAL +S2 +S3 LAT STEEL NONE NONE NONE\n", 2), -1) << chk_text();
    EXPECT_DOUBLE_EQ(node_point("横構G1-S2")[0], 18.75);
    EXPECT_EQ(bracing_elements(), (std::vector<std::string>{"横構左UG1-S2", "横構左BG1-S2"}));
}

TEST_F(ArchLateral, TwoRowsWithOneApexShareTheCentre) {
    ASSERT_EQ(run("GIRDER_LATERAL +S2 S1 LAT STEEL S2 NONE NONE\n"
                  "GIRDER_LATERAL S3 +S2 LAT STEEL S2 NONE NONE\n",
                  2),
              -1)
        << chk_text();
    EXPECT_EQ(bracing_nodes(), (std::vector<std::string>{"横構G1-S2"}));
    const std::int32_t c = node_number("横構G1-S2");
    EXPECT_EQ(element_row("横構右BG1-S2"), (Ends{550001, c, 2001, 1001}));
    EXPECT_EQ(element_row("横構右UG1-S2"), (Ends{550002, c, 1001, 1002}));
    EXPECT_EQ(element_row("横構左UG1-S2"), (Ends{550003, 1003, c, 1002}));
    EXPECT_EQ(element_row("横構左BG1-S2"), (Ends{550004, 2003, c, 1003}));
}

TEST_F(ArchLateral, BracingSectionNoneOrASingleGirderAddsNothing) {
    struct Case {
        const char* row;
        std::int32_t girders;
    };
    for (const Case& k : {Case{"GIRDER_LATERAL +S2 S3 NONE NOSUCH S2 MID STEEL\n", 3},
                          Case{"GIRDER_LATERAL S2 S3 LAT STEEL NONE NONE NONE\n", 1}}) {
        SCOPED_TRACE(k.row);
        ASSERT_EQ(run(k.row, k.girders), -1) << chk_text();
        EXPECT_TRUE(bracing_nodes().empty());
        EXPECT_TRUE(bracing_elements().empty());
        files.close_all();
    }
}

TEST_F(ArchLateral, AGirderLateralOnlyBlockMakesTheBracingAndNoArch) {
    ASSERT_EQ(run("GIRDER_LATERAL S1 S2 LAT STEEL NONE NONE NONE\n", 2), -1) << chk_text();
    EXPECT_EQ(bracing_elements().size(), 4u);
    for (std::int32_t n = 1; n <= model.NUMBER_NODE; ++n)
        EXPECT_FALSE(model.NODE_NUMBER(n) > 100000 && model.NODE_NUMBER(n) < 500000) << model.NODE_NUMBER(n);
    for (std::int32_t e = 1; e <= model.NUMBER_ELEMENT; ++e)
        EXPECT_FALSE(model.ELEMENT_NUMBER(e) > 100000 && model.ELEMENT_NUMBER(e) < 500000) << model.ELEMENT_NUMBER(e);
    Model back;
    EXPECT_EQ(read_back(back), -1);
}

TEST_F(ArchLateral, RowErrorsAreListedAndStopTheRun) {
    struct Case {
        const char* row;
        std::vector<std::string> records;  // the lines from the first one
    };
    const std::vector<Case> cases = {
        {"GIRDER_LATERAL S2 S3 LAT STEEL S2 MID STEEL",
         {"  225.[ARCH]:  補剛桁横構GIRDER_LATERAL  中間横桁名エラー",
          "    前横桁名同様: GIRDER_LATERAL S2 S3 LAT STEEL S2 MID STEEL"}},
        {"GIRDER_LATERAL S2 S3 LAT STEEL S3 MID STEEL",
         {"  225.[ARCH]:  補剛桁横構GIRDER_LATERAL  中間横桁名エラー",
          "    後横桁名同様: GIRDER_LATERAL S2 S3 LAT STEEL S3 MID STEEL"}},
        {"GIRDER_LATERAL S2 +S2 LAT STEEL NONE NONE NONE",
         {"  225.[ARCH]: 補剛桁横構GIRDER_LATERAL 前後横桁名同様", "    ",
          "GIRDER_LATERAL S2 +S2 LAT STEEL NONE NONE NONE"}},
        {"GIRDER_LATERAL S2 S3 LAT STEEL NONE NONE",
         {" ", " ", " 225.[ARCH]:  補剛桁横構GIRDER_LATERAL入力エラー", "GIRDER_LATERAL S2 S3 LAT STEEL NONE NONE",
          " "}},
        {"GIRDER_LATERAL S2 X9 LAT STEEL NONE NONE NONE",
         {"225.[ARCH]: 補剛桁横構GIRDER_LATERAL 横桁名入力エラー  入力した線(主桁,横桁)名 = X9 は存在しない！"}},
        {"GIRDER_LATERAL S2 S3 LAT STEEL X9 MID STEEL",
         {"225.[ARCH]: 補剛桁横構GIRDER_LATERAL 横桁名入力エラー  入力した線(主桁,横桁)名 = X9 は存在しない！"}},
        {"GIRDER_LATERAL S2 S3 BRACE STEEL NONE NONE NONE",
         {" 225.[ARCH] 補剛桁横構GIRDER_LATERAL : Section of element is not existed: ", "    Your input is: BRACE",
          "    ", "GIRDER_LATERAL S2 S3 BRACE STEEL NONE NONE NONE"}},
        {"GIRDER_LATERAL +S2 S3 LAT STEEL S2 MID IRON",
         {" 225.[ARCH] 補剛桁横構GIRDER_LATERAL 補剛桁中間横桁: Material of element is not existed: ",
          "    Your input is: IRON", "    ", "GIRDER_LATERAL +S2 S3 LAT STEEL S2 MID IRON"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.row);
        ASSERT_EQ(run(std::string(k.row) + "\n"), 1);
        const std::vector<std::string> chk = utf8_chk_lines();
        const auto at = std::search(chk.begin(), chk.end(), k.records.begin(), k.records.end());
        EXPECT_NE(at, chk.end()) << chk_text();
        EXPECT_EQ(chk_lines_with("Number of Errors =").size(), 1u);
        EXPECT_EQ(editor_runs().size(), 1u);
        files.close_all();
        install_scripted();
    }
}

TEST_F(ArchLateral, ACornerWithoutANodeOfItsOwnIsRefused) {
    make_arch_grid(3, 4);
    model.GRID_POINT_MAP(2, 3) = 0;  // G2 at S3 is merged with another point
    ASSERT_EQ(generate_arch("GIRDER_LATERAL S2 S3 LAT STEEL NONE NONE NONE\n", true, SECTIONS), 1);
    EXPECT_EQ(chk_lines_with("隅の格子点に主桁の節点がない: G2-S3").size(), 1u) << chk_text();
    EXPECT_TRUE(bracing_elements().empty());
    EXPECT_TRUE(bracing_nodes().empty());
}

// Two rows from one front cross beam without a middle take the same name
// part, so their centres and diagonals repeat names and the model is refused
// when it is read; rows from different fronts do not.
TEST_F(ArchLateral, RowsFromOneFrontRepeatNamesThatTheModelReadingRefuses) {
    struct Case {
        const char* rows;
        int read_status;
    };
    for (const Case& k : {Case{"GIRDER_LATERAL C1 C2 LAT STEEL NONE NONE NONE\n"
                               "GIRDER_LATERAL C1 S1 LAT STEEL NONE NONE NONE\n",
                               1},
                          Case{"GIRDER_LATERAL S1 C1 LAT STEEL NONE NONE NONE\n"
                               "GIRDER_LATERAL C1 C2 LAT STEEL NONE NONE NONE\n",
                               -1}}) {
        SCOPED_TRACE(k.rows);
        make_arch_grid(2, 4);
        for (std::int32_t s = 1; s <= 4; ++s) model.SWAY_NAME(s) = std::array{"S1", "C1", "C2", "S2"}[s - 1];
        ASSERT_EQ(generate_arch(k.rows, true, SECTIONS), -1) << chk_text();
        EXPECT_EQ(bracing_nodes().size(), 2u);
        EXPECT_EQ(bracing_elements().size(), 8u);
        Model back;
        EXPECT_EQ(read_back(back), k.read_status) << chk_text();
        EXPECT_EQ(chk_lines_with("節点 = 横構G1-C1").size(), k.read_status == 1 ? 1u : 0u) << chk_text();
        files.close_all();
    }
}

// The arch bracing between the column positions S2 and S3: the arch nodes lie
// 5.0 below the deck.
TEST_F(ArchLateral, ArchRowsBraceTheArchNodes) {
    ASSERT_EQ(run(column_row("S2", 3) + column_row("S3", 3) +
                  "AR_LATERAL ARS2 ARS3 LAT STEEL NONE NONE NONE\n"
                  "AR_LATERAL +ARS3 ARS2 LAT STEEL ARS3 MID STEEL\n"),
              -1)
        << chk_text();
    // No mark, no middle: the mean of the four arch nodes.
    EXPECT_EQ(node_number("横構G1-ARS2"), 401002);
    const auto p = node_point("横構G2-ARS2");
    EXPECT_DOUBLE_EQ(p[0], 18.75);
    EXPECT_DOUBLE_EQ(p[1], 3.75);
    EXPECT_DOUBLE_EQ(p[2], -3.75);
    const std::int32_t c = 401002;
    EXPECT_EQ(element_row("横構左UG1-ARS2"), (Ends{450001, 101002, c, 101003}));
    EXPECT_EQ(element_row("横構右LG1-ARS2"), (Ends{450002, c, 102003, 101003}));
    EXPECT_EQ(element_row("横構左LG1-ARS2"), (Ends{450003, 102002, c, 101002}));
    EXPECT_EQ(element_row("横構右UG1-ARS2"), (Ends{450004, c, 101003, 101002}));
    // The front marked with the middle on it: the halves of the arch cross
    // beam and the two diagonals to the back.
    const std::int32_t c3 = node_number("横構G1-ARS3");
    EXPECT_EQ(c3, 401003);
    EXPECT_DOUBLE_EQ(node_point("横構G1-ARS3")[0], 25.0);
    EXPECT_EQ(element_row("横桁UG1-ARS3"), (Ends{400001, 101003, c3, 101002}));
    EXPECT_EQ(element_row("横桁LG1-ARS3"), (Ends{400002, c3, 102003, 102002}));
    EXPECT_EQ(element_row("横構右LG1-ARS3"), (Ends{450009, c3, 102002, 101002}));
    EXPECT_EQ(element_row("横構右UG1-ARS3"), (Ends{450010, c3, 101002, 101003}));
    EXPECT_EQ(bracing_nodes().size(), 4u);
    EXPECT_EQ(bracing_elements().size(), 16u);
    Model back;
    EXPECT_EQ(read_back(back), -1) << chk_text();
}

// An added arch cross beam ARM halfway between the column positions S2 and
// S3 (its virtual number 5): bays from a column position to it and from it,
// and two rows with their apex on ARM sharing one centre.
TEST_F(ArchLateral, ArchRowsReachTheAddedArchCrossBeams) {
    ASSERT_EQ(run(column_row("S2", 2) + column_row("S3", 2) +
                      "AR_SWAY ARM ARS2 ARS3 0.5\n"
                      "AR_LATERAL ARS2 ARM LAT STEEL NONE NONE NONE\n"
                      "AR_LATERAL +ARM ARS3 LAT STEEL ARM NONE NONE\n"
                      "AR_LATERAL ARS2 +ARM LAT STEEL ARM NONE NONE\n",
                  2),
              -1)
        << chk_text();
    ASSERT_EQ(node_number("G1-ARM"), 101005);
    const std::int32_t c = node_number("横構G1-ARS2");
    EXPECT_EQ(c, 401002);
    const auto p = node_point("横構G1-ARS2");
    EXPECT_DOUBLE_EQ(p[0], 15.625);
    EXPECT_DOUBLE_EQ(p[1], 1.25);
    EXPECT_DOUBLE_EQ(p[2], -3.75);
    EXPECT_EQ(element_row("横構右LG1-ARS2"), (Ends{450002, c, 102005, 101005}));

    const std::int32_t apex = node_number("横構G1-ARM");
    EXPECT_EQ(apex, 401005);
    EXPECT_DOUBLE_EQ(node_point("横構G1-ARM")[0], 18.75);
    EXPECT_EQ(bracing_nodes(), (std::vector<std::string>{"横構G1-ARS2", "横構G1-ARM"}));
    EXPECT_EQ(element_row("横構右LG1-ARM"), (Ends{450005, apex, 102003, 101003}));
    EXPECT_EQ(element_row("横構右UG1-ARM"), (Ends{450006, apex, 101003, 101005}));
    EXPECT_EQ(element_row("横構左UG1-ARM"), (Ends{450007, 101002, apex, 101005}));
    EXPECT_EQ(element_row("横構左LG1-ARM"), (Ends{450008, 102002, apex, 101002}));
    Model back;
    EXPECT_EQ(read_back(back), -1) << chk_text();
}

TEST_F(ArchLateral, ArchRowErrorsAreListed) {
    struct Case {
        const char* row;
        std::vector<std::string> records;
    };
    const std::vector<Case> cases = {
        {"AR_LATERAL ARS2 +ARS3 LAT STEEL ARS2 MID STEEL",
         {"  225.[ARCH]:  アーチ横構AR_LATERAL 中間横桁名エラー",
          "    前横桁名同様: AR_LATERAL ARS2 +ARS3 LAT STEEL ARS2 MID STEEL"}},
        {"AR_LATERAL +ARS2 ARS3 LAT STEEL ARS3 MID STEEL",
         {"  225.[ARCH]:  アーチ横構AR_LATERAL中間横桁名エラー",
          "    後横桁名同様: AR_LATERAL +ARS2 ARS3 LAT STEEL ARS3 MID STEEL"}},
        {"AR_LATERAL ARS2 ARS2 LAT STEEL NONE NONE NONE",
         {"  225.[ARCH]:  アーチ横構AR_LATERAL前後横桁名同様", "    ",
          "AR_LATERAL ARS2 ARS2 LAT STEEL NONE NONE NONE"}},
        {"AR_LATERAL ARS2 S3 LAT STEEL NONE NONE NONE",
         {"225.[ARCH]:  アーチ横構AR_LATERAL 横桁名入力エラー  入力した線(主桁,横桁)名 = S3 は存在しない！"}},
        {"AR_LATERAL ARS2 ARS3 LAT",
         {" ", " ", " 225.[ARCH]:  アーチ横構AR_LATERAL入力エラー", "AR_LATERAL ARS2 ARS3 LAT", " "}},
        {"AR_LATERAL ARS2 ARS3 LAT IRON NONE NONE NONE",
         {" 225.[ARCH]アーチ横構AR_LATERAL: Material of element is not existed: ", "    Your input is: IRON", "    ",
          "AR_LATERAL ARS2 ARS3 LAT IRON NONE NONE NONE"}},
        {"AR_LATERAL +ARS2 ARS3 LAT STEEL ARS2 BEAM STEEL",
         {" 225.[ARCH]アーチ横構AR_LATERAL中間横桁: Section of element is not existed: ", "    Your input is: BEAM",
          "    ", "AR_LATERAL +ARS2 ARS3 LAT STEEL ARS2 BEAM STEEL"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.row);
        ASSERT_EQ(run(column_row("S2", 2) + column_row("S3", 2) + k.row + "\n", 2), 1);
        const std::vector<std::string> chk = utf8_chk_lines();
        EXPECT_NE(std::search(chk.begin(), chk.end(), k.records.begin(), k.records.end()), chk.end()) << chk_text();
        EXPECT_EQ(chk_lines_with("Number of Errors =").size(), 1u);
        files.close_all();
        install_scripted();
    }
}

// A four-segment column's level-3 node holds 400000 + c, the number the
// bracing centre from that column position asks for: the centre takes the
// next free number and the model is read back.
TEST_F(ArchLateral, AColumnNodeKeepsItsNumberAndTheCentreTakesTheNextFree) {
    ASSERT_EQ(run(column_row("S2", 2, 4) + column_row("S3", 2) + "AR_LATERAL ARS2 ARS3 LAT STEEL NONE NONE NONE\n", 2),
              -1)
        << chk_text();
    EXPECT_EQ(node_number("3柱G1-S2"), 401002);
    EXPECT_EQ(node_number("3柱G2-S2"), 402002);
    EXPECT_EQ(node_number("横構G1-ARS2"), 401003);
    EXPECT_EQ(element_row("横構左UG1-ARS2"), (Ends{450001, 101002, 401003, 101003}));
    Model back;
    EXPECT_EQ(read_back(back), -1) << chk_text();
}

// After an error of the arch order no rib node is made, so the added arch
// cross beams have no nodes: a lateral row to one is refused, and the run
// stops.
TEST_F(ArchLateral, ABayToAnArchCrossBeamWithoutNodesIsRefused) {
    ASSERT_EQ(run(column_row("S2", 2) + column_row("S3", 2) +
                      "AR_SWAY ARM ARS2 ARS3 -0.5 1.0 2.0\n"
                      "AR_SWAY ARN ARS2 ARS3 -0.3 1.0 2.0\n"
                      "AR_LATERAL ARS2 ARM LAT STEEL NONE NONE NONE\n",
                  2),
              1);
    EXPECT_EQ(chk_lines_with("AR_LATERAL 隅のアーチ節点が存在しない: G1-ARM").size(), 1u) << chk_text();
    EXPECT_TRUE(bracing_nodes().empty());
    EXPECT_TRUE(bracing_elements().empty());
}

// An arch cross beam whose arch nodes were never made gives the bracing no
// corner: the row is refused and nothing is made.
TEST_F(ArchLateral, AnArchCornerWithoutItsNodeIsRefused) {
    for (const std::int32_t virtual_number : {5, -1}) {
        SCOPED_TRACE(virtual_number);
        make_arch_grid(2, 4);
        ASSERT_NO_FATAL_FAILURE(open_input("TITLE\n"));
        model.NUMBER_SECTION = 1;
        model.SECTION_NAME(1) = "LAT";
        model.NUMBER_MATERIAL = 1;
        model.MATERIAL_NAME(1) = "STEEL";
        ArchReading r(model, files, grid_numbering(2, 4, true));
        r.reserve_arch_numbers(1);
        r.number_arch = 2;
        model.ARCH_NAME(1) = "ARS2";
        model.ARCH_INT_2(1) = 2;
        model.ARCH_NAME(2) = "ARM";
        model.ARCH_INT_2(2) = virtual_number;
        for (std::int32_t g = 1; g <= 2; ++g) r.add_fixed_node(r.arch_node_number(g, 2), "A", {1.0, 2.0, 3.0});
        r.pass3_first_node = model.NUMBER_NODE + 1;
        const std::int32_t nodes = model.NUMBER_NODE;
        read_lateral_row(r, "AR_LATERAL ARS2 ARM LAT STEEL NONE NONE NONE", LateralKind::Arch);
        EXPECT_EQ(r.errors, 1);
        EXPECT_EQ(model.NUMBER_NODE, nodes);
        EXPECT_EQ(model.NUMBER_ELEMENT, 0);
        const std::vector<std::string> chk = utf8_chk_lines();
        const std::vector<std::string> records = {
            "  225.[ARCH]:  アーチ横構AR_LATERAL 隅のアーチ節点が存在しない: G1-ARM", "    ",
            "AR_LATERAL ARS2 ARM LAT STEEL NONE NONE NONE"};
        EXPECT_NE(std::search(chk.begin(), chk.end(), records.begin(), records.end()), chk.end()) << chk_text();
        files.close_all();
    }
}

}  // namespace
}  // namespace ortelan::test
