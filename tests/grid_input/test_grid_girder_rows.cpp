// The girder self-weight and haunch rows of the deck-load block: one line
// load per girder of the range, on the girder line, named after the row and
// the girder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deck_load_fixture.h"
#include "grid_input/read_grid_girder_rows.h"
#include "runtime/program_end.h"

namespace ortelan::test {
namespace {

class GirderRows : public DeckLoadTest {
protected:
    // The sum of every intensity of load i (side 1) and of every position.
    double intensity_sum(std::int32_t i) const {
        double sum = 0.0;
        for (std::int32_t s = 1; s <= 5; ++s) sum += value(i, 1, s, 1) + value(i, 1, s, 2);
        return sum;
    }
    double position_sum(std::int32_t i) const {
        double sum = 0.0;
        for (std::int32_t s = 1; s <= 5; ++s) sum += std::abs(value(i, 2, s, 1)) + std::abs(value(i, 2, s, 2));
        return sum;
    }
};

TEST(PointLineDistance, DistanceOfAPointFromTheLineThroughTwoOthers) {
    const double a[2] = {1.0, 1.0}, b[2] = {4.0, 5.0}, c[2] = {5.0, 1.0};
    double distance = 0.0;
    compute_point_line_distance(5.0, distance, a, b, c);
    EXPECT_DOUBLE_EQ(distance, 16.0 / 5.0);
}

TEST_F(GirderRows, SelfWeightRowLoadsEveryGirderOfItsRange) {
    // Girders in reverse order, the same cross beam twice: G2 and G3 over the
    // interval S3-S4.
    ASSERT_EQ(read("[GRID_LOAD]\nGIRD W G3 G2 S3 S3 1.5 2.5\n[END]\n"), -1);
    ASSERT_EQ(model.NUMBER_DECK_LOAD, 2);
    for (std::int32_t i = 1; i <= 2; ++i) {
        const std::int32_t g = i + 1;
        SCOPED_TRACE(g);
        EXPECT_EQ(name(model.DECK_LOAD_CASE_NAME(i)), "W_G" + std::to_string(g));
        EXPECT_EQ(model.DECK_LOAD_KIND(i), 2);
        EXPECT_EQ(model.DECK_LOAD_LINES(i, 1), -g);
        EXPECT_EQ(model.DECK_LOAD_LINES(i, 2), -g);
        EXPECT_EQ(model.DECK_LOAD_VALUE(i), 0.0);
        EXPECT_EQ(value(i, 1, 3, 2), 1.5);
        EXPECT_EQ(value(i, 1, 4, 1), 2.5);
        EXPECT_EQ(intensity_sum(i), 4.0);
        EXPECT_EQ(position_sum(i), 0.0);
    }
}

TEST_F(GirderRows, LoadNamesAreCutToTwentyBytesOnACharacterBoundary) {
    ASSERT_EQ(read("[GRID_LOAD]\nGIRD ABCDEFGHIJKLMNOPQR G1 G1 S1 S2 1 1\nG_HA A自重自重自重自重自重 G1 G1 S1 S2 1 1\n"
                   "[END]\n"),
              -1);
    ASSERT_EQ(model.NUMBER_DECK_LOAD, 2);
    EXPECT_EQ(model.DECK_LOAD_CASE_NAME(1).padded(), "ABCDEFGHIJKLMNOPQR_G");
    // 1 + 10 double-byte characters: the "_" would be byte 22, and the tenth
    // character does not fit whole.
    EXPECT_EQ(from_cp932(model.DECK_LOAD_CASE_NAME(2).padded()), "A自重自重自重自重自 ");
}

TEST_F(GirderRows, RowsOfOneNameAndGirderFillOneLoad) {
    ASSERT_EQ(read("[GRID_LOAD]\nG_HA H G1 G1 S1 S2 1 2\ng_ha H G1 G1 S3 S5 3 4\nGIRD W G1 G1 S5 S5 9 9\n[END]\n"), -1);
    ASSERT_EQ(model.NUMBER_DECK_LOAD, 2);
    EXPECT_EQ(value(1, 1, 1, 2), 1.0);
    EXPECT_EQ(value(1, 1, 2, 1), 2.0);
    for (std::int32_t s : {3, 4}) {
        EXPECT_EQ(value(1, 1, s, 2), 3.0);
        EXPECT_EQ(value(1, 1, s + 1, 1), 4.0);
    }
    EXPECT_EQ(intensity_sum(1), 17.0);
    // The last cross beam twice covers nothing.
    EXPECT_EQ(name(model.DECK_LOAD_CASE_NAME(2)), "W_G1");
    EXPECT_EQ(intensity_sum(2), 0.0);
}

TEST_F(GirderRows, HaunchWidthGivenByADeckLineFollowsThatLine) {
    // L1 runs away from G1: 1.0 at S1, 1.5 at S2, 2.0 at S3.
    for (std::int32_t s = 1; s <= 5; ++s) give_line_point(1, s, 10.0 * (s - 1), 1.0 + 0.5 * (s - 1), 0.0);
    // The second line is read as it stands, though it begins like a row.
    ASSERT_EQ(read("[GRID_LOAD]\nA_HA H G1 G1 S3 S1 0.4 0.6 25\nL1 0 0.1 0.2 L1 0.5 0.1 0.2\n[END]\n"), -1);
    ASSERT_EQ(model.NUMBER_DECK_LOAD, 1);
    EXPECT_EQ(name(model.DECK_LOAD_CASE_NAME(1)), "H_G1");
    // q = 12.5 ((hL + hR) B + bR hR + bL hL), bL = distance - B / 2.
    EXPECT_DOUBLE_EQ(value(1, 1, 1, 2), 12.5 * (0.3 * 0.4 + 0.8 * 0.1));
    EXPECT_DOUBLE_EQ(value(1, 1, 2, 1), 12.5 * (0.3 * 0.6 + 0.5 * 0.2 + 1.2 * 0.1));
    EXPECT_DOUBLE_EQ(value(1, 1, 2, 2), 12.5 * (0.3 * 0.4 + 1.3 * 0.1));
    EXPECT_DOUBLE_EQ(value(1, 1, 3, 1), 12.5 * (0.3 * 0.6 + 0.5 * 0.2 + 1.7 * 0.1));
    EXPECT_EQ(position_sum(1), 0.0);
    EXPECT_EQ(value(1, 1, 3, 2), 0.0);
}

TEST_F(GirderRows, HaunchSecondLineBeginningWithAMinusIsNoVariationRow) {
    ASSERT_EQ(read("[GRID_LOAD]\nA_HA H G1 G1 S1 S2 0.4 0.6 25\n-0.1 0 0.1 0.2 0 0 0.1 0.2\n[END]\n"), -1);
    EXPECT_EQ(errors, 0);
    ASSERT_EQ(model.NUMBER_DECK_LOAD, 1);
    EXPECT_DOUBLE_EQ(value(1, 1, 1, 2), 12.5 * (0.3 * 0.4 - 0.1 * 0.1));
    EXPECT_DOUBLE_EQ(value(1, 1, 2, 1), 12.5 * (0.3 * 0.6));
}

TEST_F(GirderRows, HaunchWidthByNameOnlyOnTheOuterGirderOfItsSide) {
    EXPECT_EQ(read("[GRID_LOAD]\nA_HA H G1 G3 S1 S2 0.4 0.6 25\n0 0 0.1 0.2 L4 0 0.1 0.2\n"
                   "A_HA K G3 G3 S1 S2 0.4 0.6 25\n0 L4 0.1 0.2 0 0 0.1 0.2\n[END]\n"),
              EXIT_INPUT_ERROR);
    EXPECT_EQ(errors, 1);
    const std::string chk = chk_text();
    EXPECT_EQ(
        chk.rfind(" 122.橋面荷重[GRID_LOAD]: ハンチ左側幅(終端)入力エラー(G3左外桁ではないため，L4を入力してはいけま"
                  "せん.） \r\n A_HA H G1 G3 S1 S2 0.4 0.6 25\r\n 0 0 0.1 0.2 L4 0 0.1 0.2\r\n",
                  0),
        0u)
        << chk;
    // The right width of the right outer girder is measured (L4 lies 2.0 from
    // G3); the refused row stores nothing.
    ASSERT_EQ(model.NUMBER_DECK_LOAD, 1);
    EXPECT_EQ(name(model.DECK_LOAD_CASE_NAME(1)), "K_G3");
    EXPECT_DOUBLE_EQ(value(1, 1, 1, 2), 12.5 * (0.3 * 0.4 + 1.8 * 0.2));
}

TEST_F(GirderRows, HaunchWidthWithoutAGirderDirectionIsAnError) {
    for (std::int32_t s = 1; s <= 5; ++s) give_girder_point(1, s, 0.0, 0.0, 0.0);
    EXPECT_EQ(read("[GRID_LOAD]\nA_HA H G1 G1 S1 S2 0.4 0.6 25\nL1 0 0.1 0.2 0 0 0.1 0.2\n[END]\n"), EXIT_INPUT_ERROR);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(model.NUMBER_DECK_LOAD, 0);
    EXPECT_NE(chk_text().find("\r\n A_HA H G1 G1 S1 S2 0.4 0.6 25\r\n L1 0 0.1 0.2 0 0 0.1 0.2\r\n"),
              std::string::npos);
}

TEST_F(GirderRows, HaunchWidthTakesTheGirderDirectionFromItsOtherSideWhenNeeded) {
    // G1 stands still from S2 on: at S2 the girder's direction comes from S1.
    const double x[] = {0.0, 10.0, 10.0, 10.0, 10.0};
    for (std::int32_t s = 1; s <= 5; ++s) give_girder_point(1, s, x[s - 1], 0.0, 0.0);
    ASSERT_EQ(read("[GRID_LOAD]\nA_HA H G1 G1 S1 S2 0.4 0.6 25\nL1 0 0.1 0.2 L1 0 0.1 0.2\n[END]\n"), -1);
    EXPECT_EQ(errors, 0);
    ASSERT_EQ(model.NUMBER_DECK_LOAD, 1);
    // L1 lies 1.0 from G1: bL = 1.0 - 0.2 at the start, 1.0 - 0.3 at the end.
    EXPECT_DOUBLE_EQ(value(1, 1, 1, 2), 12.5 * (0.3 * 0.4 + 0.8 * 0.1));
    EXPECT_DOUBLE_EQ(value(1, 1, 2, 1), 12.5 * (0.3 * 0.6 + 0.7 * 0.1));
}

TEST_F(GirderRows, RowsThatDoNotReadAndNamesNotFound) {
    struct Case {
        const char* rows;
        const char* listed;  // a line of the check listing
    };
    const std::vector<Case> cases = {
        {"GIRD W G1 G2 S1 S2 1\n", "  INPUT is =  GIRD W G1 G2 S1 S2 1"},
        {"A_HA H G1 G1 S1 S2 0.4 0.6 25\n", "  INPUT is =  A_HA H G1 G1 S1 S2 0.4 0.6 25"},
        {"S_HA H G1 G2 0.1 S1 S2 1 1\n", "  INPUT is =  S_HA H G1 G2 0.1 S1 S2 1 1"},
        {"S_HA H G1 GX 0.1 S1 S2 1 1 1\n",
         "[GRID_LOAD]: ハンチ(主桁名)荷重入力エラー  入力した線(主桁,横桁)名 = GX は存在しない！"},
        {"GIRD W G1 G2 S1 SX 1 1\n",
         "[GRID_LOAD]:（横桁名）桁自重入力エラー: -GIRD   W  入力した線(主桁,横桁)名 = SX は存在しない！"},
        // Without its cross beams an A_HA row ends at its first line; the
        // next line is a row of its own.
        {"A_HA H G1 G1 S1 SX 0.4 0.6 25\nL1 0 0.1 0.2 0 0 0.1 0.2\n",
         " 122.橋面荷重[GRID_LOAD] ERROR :  Unknown type of your input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        files.close_all();
        errors = 0;
        EXPECT_EQ(read("[GRID_LOAD]\n" + std::string(c.rows)), EXIT_INPUT_ERROR);
        EXPECT_EQ(model.NUMBER_DECK_LOAD, 0);
        EXPECT_NE(chk_text().find(std::string(c.listed) + "\r\n"), std::string::npos) << chk_text();
    }
}

TEST_F(GirderRows, CheckedHaunchRowStoresNothing) {
    EXPECT_EQ(read("[GRID_LOAD]\nS_HA H G1 G2 0.1 S1 S2 1 1 1\n[END]\n"), -1);
    EXPECT_EQ(model.NUMBER_DECK_LOAD, 0);
    EXPECT_EQ(errors, 0);
}

}  // namespace
}  // namespace ortelan::test
