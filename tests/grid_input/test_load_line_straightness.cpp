// The straightness of the deck lines that bound loads between their
// neighbouring girder points, and the transverse stations that complete the
// topology check.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "grid_input/check_grid_topology.h"
#include "grid_reading_fixture.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

class Straightness : public GridReadingTest {
protected:
    // Cross beams S1, S2 at X 0 and 10; girder g at (X + girder_x[g],
    // girder_y[g]), line l at (X + line_x[l], line_y[l]).
    void grid(const std::vector<std::string>& girders, const std::vector<double>& girder_x,
              const std::vector<double>& girder_y, const std::vector<std::string>& lines,
              const std::vector<double>& line_x, const std::vector<double>& line_y) {
        name_grid(girders, lines, {"S1", "S2"});
        list_cross_lines();
        for (int s = 1; s <= 2; ++s) {
            const double x = 10.0 * (s - 1);
            for (std::size_t g = 0; g < girders.size(); ++g)
                give_girder_point(static_cast<int>(g) + 1, s, x + girder_x[g], girder_y[g], 0.0);
            for (std::size_t l = 0; l < lines.size(); ++l)
                give_line_point(static_cast<int>(l) + 1, s, x + line_x[l], line_y[l], 0.0);
        }
    }
    // The topology check (input order kept) on an input holding `load_rows`
    // in [GRID_LOAD] (no block when empty).
    int check(const std::string& load_rows) {
        open_input(load_rows.empty() ? std::string("TITLE\n") : "TITLE\n[GRID_LOAD]\n" + load_rows + "[END]\n");
        if (HasFatalFailure()) return -2;
        return exit_status_of([&] { check_grid_topology(model, files, false); });
    }
    // The lines after the header of the findings.
    std::vector<std::string> findings() {
        const std::vector<std::string> lines = chk_lines();
        std::vector<std::string> out;
        bool after = false;
        for (const std::string& l : lines) {
            if (after) out.push_back(from_cp932(l));
            if (from_cp932(l).starts_with("(6) ")) after = true;
        }
        if (!out.empty()) out.erase(out.begin());  // the blank line closing the header
        return out;
    }
};

const std::string WARNING_BOX =
    "message_box|Press <Yes> to Exit, <No> to Continue ...|Warning in Your Data, Do you want to Exit & Correct *.ABD "
    "! (detail see *.chk) \\n主桁間のライン上の(仮想)点，左側主桁格点，右側主桁格点の３点は直線になる必要があります."
    "\\n\\n<はい>： 終了；　　<いいえ>：継続|yes_no|information|default=2|application|=no";

TEST_F(Straightness, LineOnAGirderPointGivesNoFindingAndStationsFollowTheGirders) {
    // G2 stands out of the straight line G1-G3: the girders' stations are
    // the polyline lengths; LM lies halfway between G2 and G3.
    grid({"G1", "G2", "G3"}, {0, 1, 0}, {0, -3, -6}, {"L1", "LM", "LG", "L2"}, {0, 0.5, 1, 0}, {1.5, -4.5, -3, -7.5});
    EXPECT_EQ(check("SURF 舗装_1 LM LG\nGIRD 桁自重 G1 G3\n"), -1);
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(findings().empty());
    const double g2 = 1.5 + std::sqrt(10.0);
    for (int s = 1; s <= 2; ++s) {
        EXPECT_DOUBLE_EQ(model.GIRDER_STATION_AT_SWAY(1, s), 1.5);
        EXPECT_DOUBLE_EQ(model.GIRDER_STATION_AT_SWAY(2, s), g2);
        EXPECT_DOUBLE_EQ(model.GIRDER_STATION_AT_SWAY(3, s), g2 + std::sqrt(10.0));
        EXPECT_DOUBLE_EQ(model.LINE_STATION(2, s), g2 + std::sqrt(2.5));  // from its left girder G2
        EXPECT_DOUBLE_EQ(model.LINE_STATION(3, s), g2);                   // through G2
        EXPECT_DOUBLE_EQ(model.LINE_STATION(4, s), 9.0);                  // no load line: from the top line
    }
}

TEST_F(Straightness, WithoutLoadBlockTheGirderStationsAreStillCompleted) {
    grid({"G1", "G2"}, {0, 1}, {0, -3}, {"L1", "L2"}, {0, 0}, {1.5, -7.5});
    EXPECT_EQ(check(""), -1);
    EXPECT_DOUBLE_EQ(model.GIRDER_STATION_AT_SWAY(2, 2), 1.5 + std::sqrt(10.0));
    EXPECT_DOUBLE_EQ(model.LINE_STATION(2, 2), 9.0);
}

TEST_F(Straightness, LineOutsideTheFirstGirderIsMeasuredAgainstTheTopLineAndGirderOne) {
    grid({"G1", "G2"}, {0, 0}, {0, -3}, {"L1", "LM", "L2"}, {0, 0.5, 0}, {1.5, 1.0, -7.5});
    EXPECT_EQ(check("LINE 舗装 LM 1.0\n"), -1);
    // Double area of LM (0.5, 1), L1 (0, 1.5), G1 (0, 0): 0.75.
    EXPECT_EQ(findings(),
              (std::vector<std::string>{
                  "  LM-S1,    L1-S1,    G1-S1      ３点は直線になる必要があります. (３点面積=0.7500E+00)",
                  "  LM-S2,    L1-S2,    G1-S2      ３点は直線になる必要があります. (３点面積=0.7500E+00)"}));
    EXPECT_EQ(boxes(), std::vector<std::string>{WARNING_BOX});
    EXPECT_EQ(editor_runs().size(), 1u);
    // Its left neighbour is the top line: it keeps its distance from it.
    EXPECT_DOUBLE_EQ(model.LINE_STATION(2, 1), std::sqrt(0.5));
}

TEST_F(Straightness, LinesBeyondTheLastGirderAreMeasuredAgainstTheLastGirderAndTheBottomLine) {
    // LN (0.5, -5) lies beyond G2: measured against G2 and the bottom line L2
    // (1, -7.5); L2 itself against G1 and G2.
    grid({"G1", "G2"}, {0, 0}, {0, -3}, {"L1", "LN", "L2"}, {0, 0.5, 1}, {1.5, -5, -7.5});
    EXPECT_EQ(check("SURF 舗装 LN L2\n"), -1);
    // LN: (0 - 0.5)(-7.5 + 5) - (1 - 0.5)(-3 + 5) = 0.25; L2: (0 - 1)(-3 + 7.5)
    // - (0 - 1)(0 + 7.5) = 3.
    EXPECT_EQ(findings(),
              (std::vector<std::string>{
                  "  LN-S1,    G2-S1,    L2-S1      ３点は直線になる必要があります. (３点面積=0.2500E+00)",
                  "  L2-S1,    G1-S1,    G2-S1      ３点は直線になる必要があります. (３点面積=0.3000E+01)",
                  "  LN-S2,    G2-S2,    L2-S2      ３点は直線になる必要があります. (３点面積=0.2500E+00)",
                  "  L2-S2,    G1-S2,    G2-S2      ３点は直線になる必要があります. (３点面積=0.3000E+01)"}));
    // Each measured from its left girder: G2 at 4.5, G1 at 1.5.
    EXPECT_DOUBLE_EQ(model.LINE_STATION(2, 2), 4.5 + std::sqrt(4.25));
    EXPECT_DOUBLE_EQ(model.LINE_STATION(3, 2), 1.5 + std::sqrt(57.25));
}

TEST_F(Straightness, CoincidentGirdersArePassedOver) {
    // G1 and G2 are one box girder's webs; the top line is measured against
    // G1 and G3, and lies off their line.
    grid({"G1", "G2", "G3"}, {0, 0, 0}, {0, 0, -6}, {"L1", "L2"}, {0.5, 0}, {1.5, -7.5});
    EXPECT_EQ(check("LINE 高欄 L1 L1 0.5 0.5\n"), -1);
    const std::vector<std::string> lines = findings();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "  L1-S1,    G1-S1,    G3-S1      ３点は直線になる必要があります. (３点面積=0.3000E+01)");
}

struct DistanceCase {
    const char* what;
    double apart;  // G2 at this distance below G1
    const char* finding;
};

class Distance : public Straightness, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(Distance, FarNeighboursGiveADistanceLine) {
    const DistanceCase& c = GetParam();
    grid({"G1", "G2"}, {0, 0}, {0, -c.apart}, {"L1", "LM", "L2"}, {0, 1, 0}, {1.5, -50, -c.apart - 1.5});
    EXPECT_EQ(check("LINE 舗装 LM 1.0\n"), -1);
    const std::vector<std::string> lines = findings();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], c.finding);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Distance,
    ::testing::Values(
        DistanceCase{"150_m", 150.0, "  G1        G2         桁(ライン)間隔>100.0m. (２点距離=0.1500E+03)"},
        DistanceCase{"100_m", 100.0,
                     "  LM-S1,    G1-S1,    G2-S1      ３点は直線になる必要があります. (３点面積=0.1000E+03)"}),
    [](const ::testing::TestParamInfo<DistanceCase>& info) { return std::string(info.param.what); });

TEST_F(Straightness, FindingOnALiveLoadBoundaryAsksAnErrorNamingTheBoundaryLines) {
    grid({"G1", "G2", "G3"}, {0, 0, 0}, {0, -3, -6}, {"L1", "LM", "LN", "L2"}, {0, 0.5, 0, 0}, {1.5, -1.5, -4.5, -7.5});
    scripted->script_message_answer(MessageAnswer::No);
    // The last BL row names LM and LN at positions 3 and 4; the AL row names
    // L2 at position 5, which no later row names; a row of three words is
    // passed over, a row of five words gives four.
    EXPECT_EQ(check("LIVE AL L1 L1 L2 X\nLIVE BL L1 L1\nLIVE BL LM LN\nSURF 舗装 L2\nLIVE bx G1 L2 1.0\n"), -1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].substr(0, boxes()[0].find("|yes_no")),
              "message_box|Press <Yes> to Exit, <No> to Continue ...|Error in Your Data, Do you want to Exit & "
              "Correct *.ABD ! (detail see *.chk) 活荷重ライン( LM, LN, L2)上の点，左側主桁格点,"
              "右側主桁格点の３点は直線になる必要があります.\\n\\n<はい>： 終了；　　<いいえ>：継続");
    EXPECT_EQ(editor_runs().size(), 1u);
}

TEST_F(Straightness, FindingsFollowTheLinesTheListingHeldAndYesEndsTheRun) {
    grid({"G1", "G2"}, {0, 0}, {0, -3}, {"L1", "LM", "L2"}, {0, 0.5, 0}, {1.5, -1.5, -7.5});
    open_input("TITLE\n[GRID_LOAD]\nLINE 舗装 LM 1.0\n[END]\n");
    files.chk().write_line("EARLIER LINE");
    scripted->script_message_answer(MessageAnswer::Yes);
    EXPECT_EQ(exit_status_of([&] { check_grid_topology(model, files, false); }), EXIT_USER_STOPPED);
    const std::vector<std::string> lines = chk_lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "EARLIER LINE");
    EXPECT_EQ(from_cp932(lines[lines.size() - 12]),
              "Error(Warning)があります：荷重計算に誤差が生じます)(KOVA_analysis_readme.DOCを参照)");
    EXPECT_EQ(editor_runs().size(), 1u);
}

}  // namespace
}  // namespace ortelan::test
