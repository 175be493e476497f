// The check of point loads whose distances reach beyond the nearest cross beam
// or girder: which loads are reported, the listing, and the question.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "grid_input/check_point_load_references.h"
#include "model/request_flags.h"
#include "runtime/cp932.h"
#include "runtime/program_end.h"
#include "support/model_capacities.h"
#include "support/scripted_fixture.h"

namespace ortelan::test {
namespace {

constexpr double NONE = 2.0E100;

class PointLoadCheck : public ScriptedFixture {
protected:
    void SetUp() override {
        ScriptedFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(open_members("bridge", {WF_CHK}));
        // Four girders 2.5 apart, five cross beams 5.0 apart.
        grid({0.0, -2.5, -5.0, -7.5});
    }

    // Girder g at Y = girder_y[g - 1], cross beam s at X = 5 (s - 1) on cross
    // line s, unless a test moves the points afterwards.
    void grid(const std::vector<double>& girder_y, std::int32_t sways = 5) {
        free_model_arrays(model);
        const auto girders = static_cast<std::int32_t>(girder_y.size());
        size_model_tables(model,
                          {.lines = 1, .girders = girders, .sways = sways, .cross_beams = sways, .point_loads = 4});
        model.NUMBER_GIRDER = girders;
        model.NUMBER_SWAY = sways;
        model.NUMBER_CROSS = sways;
        for (std::int32_t g = 1; g <= girders; ++g) model.GIRDER_NAME(g) = "G" + std::to_string(g);
        for (std::int32_t s = 1; s <= sways; ++s) {
            model.SWAY_NAME(s) = "S" + std::to_string(s);
            // Cross lines listed in reverse, so that a mix-up of cross beam
            // and cross line shows.
            model.SWAY_CROSS_INDEX(s) = sways + 1 - s;
            for (std::int32_t g = 1; g <= girders; ++g)
                place_point(g, s, 5.0 * (s - 1), girder_y[static_cast<std::size_t>(g - 1)]);
        }
        for (std::int32_t k = 1; k <= 4; ++k) model.DECK_LOAD_TYPE_CODE(k) = k;
    }
    void place_point(std::int32_t g, std::int32_t s, double x, double y) {
        const std::int32_t c = model.SWAY_CROSS_INDEX(s);
        model.GIRDER_POINT(g, c, 1) = x;
        model.GIRDER_POINT(g, c, 2) = y;
        model.GIRDER_POINT(g, c, 3) = 100.0;  // levels play no part
    }

    // A point load as the POINT row leaves it, in named case `named_case`.
    void add_load(const std::string& name, std::int32_t s, std::int32_t g, double value, double l_gl, double l_gr,
                  double dis, std::int32_t named_case = 1) {
        const std::int32_t p = ++model.NUMBER_POINT_LOAD;
        model.POINT_LOAD_KIND(p) = model.DECK_LOAD_TYPE_CODE(4);
        model.POINT_LOAD_CASE_NAME(p) = to_cp932(name);
        model.POINT_LOAD_REF_1(p, 1) = model.POINT_LOAD_REF_1(p, 2) = -g;
        model.POINT_LOAD_REF_2(p, 1) = model.POINT_LOAD_REF_2(p, 2) = s;
        model.POINT_LOAD_VALUE(p, 1) = value;
        model.POINT_LOAD_VALUE(p, 2) = l_gl;
        model.POINT_LOAD_VALUE(p, 3) = l_gr;
        model.POINT_LOAD_VALUE(p, 4) = dis;
        model.POINT_LOAD_CASE(p) = named_case;
    }

    // Runs the check; the exit status, or -1 when it returned.
    int check() {
        return exit_status_of([&] { check_point_load_references(model, files); });
    }

    // The check listing as UTF-8 lines.
    std::vector<std::string> listing() {
        std::vector<std::string> out;
        for (const std::string& l : chk_lines()) out.push_back(from_cp932(l));
        return out;
    }
    // The labels of the report lines ("L_GL", "L_GR", "DIS"), in their order.
    std::vector<std::string> reported() {
        std::vector<std::string> out;
        for (const std::string& l : listing())
            if (l.starts_with("　　")) out.push_back(l.substr(std::string("　　").size(), 4));
        for (std::string& label : out)
            if (label == "DIS ") label = "DIS";
        return out;
    }

    std::vector<std::string> boxes() const { return calls("message_box"); }

    Model model;
};

const std::string HEADING =
    "以下の集中荷重は一番近い主桁・横桁を参照していないので，計算誤差が大きくなる場合があります.";
const std::string CROSS_BEAM_ADVICE = " の修正を薦めます．（一番近い横桁を参照して下さい）";
const std::string GIRDER_ADVICE = " の修正を薦めます．（一番近い主桁を参照して下さい）";
const std::string BOX =
    "message_box|PRESS <YES> 終了  <NO> そのまま読み込み|122. [GRID_LOAD] 影響線荷重の入力 Warning "
    "(一番近い主桁・横桁を参照していない!) データ修正を薦めます! \\n\\n<はい>： 計算終了（データ修正後再解析)；"
    "\\n\\n<いいえ>：そのまま読み込み（結果は正しくないかもしれません)|yes_no|information|default=0|application|=";

struct ReportCase {
    const char* what;
    std::int32_t sway, girder;
    double l_gl, l_gr, dis;
    std::vector<std::string> expected;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.what; }

class WhichLoads : public PointLoadCheck, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(WhichLoads, AreReported) {
    const ReportCase& c = GetParam();
    add_load("P1", c.sway, c.girder, 100.0, c.l_gl, c.l_gr, c.dis);
    EXPECT_EQ(check(), -1);
    EXPECT_EQ(reported(), c.expected);
    EXPECT_EQ(boxes().size(), c.expected.empty() ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(PointLoadCheck, WhichLoads,
                         ::testing::Values(
                             // Along the girder, from an inner cross beam toward an inner one.
                             ReportCase{"beyond_next_cross_beam", 2, 2, 6.0, 0.0, 0.0, {"L_GL"}},
                             ReportCase{"short_of_next_cross_beam", 2, 2, 4.0, 0.0, 0.0, {}},
                             ReportCase{"backward_beyond_previous", 4, 2, -6.0, 0.0, 0.0, {"L_GL"}},
                             // Outside the end cross beams nothing nearer exists.
                             ReportCase{"before_first_cross_beam", 1, 2, -6.0, 0.0, 0.0, {}},
                             ReportCase{"after_last_cross_beam", 5, 2, 6.0, 0.0, 0.0, {}},
                             ReportCase{"from_second_past_first", 2, 2, -7.0, 0.0, 0.0, {}},
                             ReportCase{"from_third_past_second", 3, 2, -7.0, 0.0, 0.0, {"L_GL"}},
                             ReportCase{"toward_last_past_it", 4, 2, 6.0, 0.0, 0.0, {}},
                             // From an end cross beam inward, the panel is measured backward.
                             ReportCase{"first_inward_beyond_second", 1, 2, 6.0, 0.0, 0.0, {"L_GL"}},
                             // Across: DIS toward the neighbour that its sign names.
                             ReportCase{"dis_beyond_inner_neighbour", 2, 2, 0.0, 0.0, 3.0, {"DIS"}},
                             ReportCase{"dis_short_of_neighbour", 2, 2, 0.0, 0.0, 2.0, {}},
                             ReportCase{"dis_at_last_girder", 2, 4, 0.0, 0.0, 3.0, {}},
                             ReportCase{"dis_toward_last_girder", 2, 3, 0.0, 0.0, 3.0, {}},
                             ReportCase{"negative_dis_beyond_inner", 2, 3, 0.0, 0.0, -3.0, {"DIS"}},
                             ReportCase{"negative_dis_toward_first", 2, 2, 0.0, 0.0, -3.0, {}},
                             // The neighbour's distance counts only with a DIS.
                             ReportCase{"l_gr_without_dis", 2, 2, 0.0, 100.0, 0.0, {}},
                             ReportCase{"l_gr_with_dis", 2, 2, 0.0, 6.0, 1.0, {"L_GR"}},
                             ReportCase{"all_three", 2, 2, 6.0, 6.0, 3.0, {"L_GL", "L_GR", "DIS"}},
                             // At the grid point, and without distances.
                             ReportCase{"all_zero", 2, 2, 0.0, 0.0, 0.0, {}},
                             ReportCase{"no_distances", 2, 2, NONE, NONE, NONE, {}}),
                         [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.what); });

TEST_F(PointLoadCheck, ListingHoldsOneHeadingAndAnEchoPerReportedLoad) {
    add_load("集中荷重A", 2, 2, 100.0, 6.0, 6.0, 3.0);
    add_load("集中荷重B", 3, 2, 12.5, 1.0, 0.0, 0.0);  // nothing to report
    add_load("集中荷重C", 3, 3, -7.25, -7.0, 0.0, 0.0);
    files.chk().write_line("EARLIER LINE");
    scripted->script_message_answer(MessageAnswer::No);
    request_flags().FRAME_CLOSE_ALLOWED.store(false);

    EXPECT_EQ(check(), -1);
    EXPECT_EQ(listing(), (std::vector<std::string>{
                             "EARLIER LINE",
                             HEADING,
                             "  入力データ：    POINT  集中荷重A  S2  G2  100.000  6.000  6.000  3.000",
                             "　　L_GL = 6.000" + CROSS_BEAM_ADVICE,
                             "　　L_GR = 6.000" + CROSS_BEAM_ADVICE,
                             "　　DIS  = 3.000" + GIRDER_ADVICE,
                             "  入力データ：    POINT  集中荷重C  S3  G3  -7.250  -7.000  0.000  0.000",
                             "　　L_GL = -7.000" + CROSS_BEAM_ADVICE,
                         }));
    // One question for the whole check, then the listing in the editor; No
    // goes on and leaves the frame as it was.
    const std::vector<std::string> log = scripted->log();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], BOX + "no");
    const auto box_at = std::find(log.begin(), log.end(), boxes()[0]);
    const auto editor_at = std::find(log.begin(), log.end(), "run_editor_and_wait|" + (dir / "bridge.CHK").string());
    EXPECT_LT(box_at, editor_at);
    EXPECT_NE(editor_at, log.end());
    EXPECT_FALSE(request_flags().FRAME_CLOSE_ALLOWED.load());
}

TEST_F(PointLoadCheck, YesEndsTheRunAfterTheEditor) {
    add_load("P1", 2, 2, 100.0, 6.0, 0.0, 0.0);
    scripted->script_message_answer(MessageAnswer::Yes);
    request_flags().FRAME_CLOSE_ALLOWED.store(false);

    EXPECT_EQ(check(), EXIT_USER_STOPPED);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], BOX + "yes");
    EXPECT_EQ(calls("run_editor_and_wait").size(), 1u);
    EXPECT_TRUE(request_flags().FRAME_CLOSE_ALLOWED.load());
    EXPECT_EQ(listing().size(), 3u);  // the listing was written before the end
}

TEST_F(PointLoadCheck, LoadsOutsideTheCheckAskNothing) {
    add_load("NO_CASE", 2, 2, 100.0, 6.0, 0.0, 0.0, 0);
    add_load("OTHER_KIND", 2, 2, 100.0, 6.0, 0.0, 0.0);
    model.POINT_LOAD_KIND(2) = 2;
    add_load("NO_DISTANCES", 2, 2, 100.0, NONE, NONE, NONE);
    add_load("TINY", 2, 2, 100.0, 9.0E-8, -9.0E-8, 9.0E-8);

    EXPECT_EQ(check(), -1);
    EXPECT_TRUE(listing().empty());
    EXPECT_TRUE(scripted->log().empty());
}

TEST_F(PointLoadCheck, WithoutPointLoadsNothingHappens) {
    EXPECT_EQ(check(), -1);
    EXPECT_TRUE(listing().empty());
    EXPECT_TRUE(scripted->log().empty());
}

TEST_F(PointLoadCheck, CrossBeamsOnOnePointOfTheGirderAreWalkedOver) {
    // On G2, S3 stands where S2 stands: the panel from S2 runs to S4, 10.0 long.
    place_point(2, 3, 5.0, -2.5);
    add_load("FAR", 2, 2, 1.0, 11.0, 0.0, 0.0);
    add_load("NEAR", 2, 2, 1.0, 9.0, 0.0, 0.0);
    EXPECT_EQ(check(), -1);
    const std::vector<std::string> lines = listing();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find("POINT  FAR  S2  G2"), std::string::npos) << lines[1];
}

TEST_F(PointLoadCheck, AGirderWhosePointsCoincideIsNotExaminedOnThatSideNorAcross) {
    // G2's points all but coincide (panels far below 1.0E-16): a load has no
    // position along G2, so neither the side on G2 nor DIS is examined, on G2
    // itself or from G3 toward it. The same load from G4 toward G3 reports
    // all three.
    grid({0.0, -2.5, -5.0, -7.5, -10.0});
    for (std::int32_t s = 1; s <= 5; ++s) place_point(2, s, 1.0E-18 * (s - 1), -2.5);
    add_load("ON_G2", 2, 2, 1.0, 6.0, 0.0, 3.0);
    add_load("FROM_G3", 2, 3, 1.0, 0.0, 6.0, -3.0);
    add_load("FROM_G4", 2, 4, 1.0, 6.0, 6.0, -3.0);
    EXPECT_EQ(check(), -1);
    const std::vector<std::string> lines = listing();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[1].find("POINT  FROM_G4  S2  G4"), std::string::npos) << lines[1];
    EXPECT_EQ(reported(), (std::vector<std::string>{"L_GL", "L_GR", "DIS"}));
}

TEST_F(PointLoadCheck, ANeighbourMeetingTheGirderAtTheFarCrossBeamIsPassedOver) {
    // G3 meets G2 at S3: from S2 the neighbour of G2 is G4, 5.0 away, so a
    // DIS of 3.0 is short of it and one of 6.0 reaches past it.
    grid({0.0, -2.5, -5.0, -7.5, -10.0});
    place_point(3, 3, 10.0, -2.5);
    add_load("SHORT", 2, 2, 1.0, 0.0, 0.0, 3.0);
    add_load("PAST", 2, 2, 1.0, 0.0, 0.0, 6.0);
    EXPECT_EQ(check(), -1);
    const std::vector<std::string> lines = listing();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find("POINT  PAST  S2  G2"), std::string::npos) << lines[1];
    EXPECT_EQ(reported(), std::vector<std::string>{"DIS"});
}

TEST_F(PointLoadCheck, AGridOfOneCrossBeamHasNothingToExamine) {
    grid({0.0, -2.5, -5.0}, 1);
    add_load("P1", 1, 2, 1.0, 6.0, 6.0, 3.0);
    EXPECT_EQ(check(), -1);
    EXPECT_TRUE(listing().empty());
    EXPECT_TRUE(boxes().empty());
}

struct SkewCase {
    const char* what;
    double l_gl, l_gr, dis;
    std::vector<std::string> expected;
};

void PrintTo(const SkewCase& c, std::ostream* os) { *os << c.what; }

// Girders 2.5 apart in Y, cross beams 5.0 apart along each girder but skewed:
// girder g meets cross beam s at X = 5 (s - 1) + 2.5 (g - 1), and the deck
// rises 3.0 per panel, so that only plan distances give the panel of 5.0.
// Loads at S2 on G2 (7.5, -2.5); G3 meets S1, S2, S3 at (5, -5), (10, -5),
// (15, -5).
class SkewedGrid : public PointLoadCheck, public ::testing::WithParamInterface<SkewCase> {
protected:
    void SetUp() override {
        PointLoadCheck::SetUp();
        for (std::int32_t g = 1; g <= 4; ++g)
            for (std::int32_t s = 1; s <= 5; ++s) {
                place_point(g, s, 5.0 * (s - 1) + 2.5 * (g - 1), -2.5 * (g - 1));
                model.GIRDER_POINT(g, model.SWAY_CROSS_INDEX(s), 3) = 100.0 + 3.0 * (s - 1);
            }
    }
};

TEST_P(SkewedGrid, MeasuresInPlanBetweenTheLoadPositions) {
    const SkewCase& c = GetParam();
    add_load("P1", 2, 2, 100.0, c.l_gl, c.l_gr, c.dis);
    EXPECT_EQ(check(), -1);
    EXPECT_EQ(reported(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    PointLoadCheck, SkewedGrid,
    ::testing::Values(
        // Along G2: 5.5 / 5.0 = 1.1 in plan (the sloped panel would be 5.83 long).
        SkewCase{"along_past_next", 5.5, 0.0, 0.0, {"L_GL"}},
        SkewCase{"along_short_of_next", 4.5, 0.0, 0.0, {}},
        // At the grid points the girders stand |(10, -5) - (7.5, -2.5)| = 3.536
        // apart: 3.0 / 3.536 = 0.85.
        SkewCase{"across_at_grid_points", 0.0, 0.0, 3.0, {}},
        SkewCase{"across_past_skewed_spacing", 0.0, 0.0, 3.6, {"DIS"}},
        // L_GR -2.5 puts the load on G3 at (7.5, -5), right across from the
        // load on G2: 2.5 apart, so 3.0 / 2.5 = 1.2 and 2.4 / 2.5 = 0.96.
        SkewCase{"across_neighbour_moved_back", 0.0, -2.5, 3.0, {"DIS"}},
        SkewCase{"across_neighbour_moved_back_short", 0.0, -2.5, 2.4, {}},
        // L_GL 2.5 puts the load on G2 at (10, -2.5), right across from G3's
        // grid point (10, -5): again 2.5 apart.
        SkewCase{"across_load_moved_forward", 2.5, 0.0, 3.0, {"DIS"}}),
    [](const ::testing::TestParamInfo<SkewCase>& info) { return std::string(info.param.what); });

struct MergedCase {
    const char* what;
    std::vector<double> girder_y;
    std::int32_t girder;
    double dis;
    bool reported;
};

void PrintTo(const MergedCase& c, std::ostream* os) { *os << c.what; }

class MergedGirders : public PointLoadCheck, public ::testing::WithParamInterface<MergedCase> {};

TEST_P(MergedGirders, MeasureDisToTheNextGirderApart) {
    const MergedCase& c = GetParam();
    grid(c.girder_y);
    add_load("P1", 2, c.girder, 1.0, 0.0, 0.0, c.dis);
    EXPECT_EQ(check(), -1);
    EXPECT_EQ(reported(), c.reported ? std::vector<std::string>{"DIS"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(PointLoadCheck, MergedGirders,
                         ::testing::Values(
                             // G3 lies on G2: DIS from G2 is measured to G4, 2.5 away.
                             MergedCase{"next_beyond_merged", {0.0, -2.5, -2.5, -5.0, -7.5}, 2, 3.0, true},
                             MergedCase{"next_beyond_merged_short", {0.0, -2.5, -2.5, -5.0, -7.5}, 2, 2.0, false},
                             MergedCase{"merged_onto_last", {0.0, -2.5, -2.5, -5.0}, 2, 3.0, false},
                             // G5 lies on G4 and no girder is beyond: the other side, G3.
                             MergedCase{"mirror_when_none_beyond", {0.0, -2.5, -5.0, -7.5, -7.5}, 4, 3.0, true},
                             // Two girders on one line: no neighbour apart, the load is passed over.
                             MergedCase{"no_girder_apart", {-2.5, -2.5}, 1, 30.0, false},
                             // One girder: no neighbour at all.
                             MergedCase{"single_girder", {0.0}, 1, 30.0, false}),
                         [](const ::testing::TestParamInfo<MergedCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace ortelan::test
